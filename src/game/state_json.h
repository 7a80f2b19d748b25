// The whole game state as one line of JSON, for programs that play or watch the game: every
// field and table under its name in GameState, tables as arrays indexed as in the game (index
// 0 included), a "version" of the layout first and the game's "Seed" (or null) last.
#pragma once

#include <string>

#include "game/game_state.h"

inline constexpr int kStateJsonVersion = 1;

// One line, without a newline.
std::string StateJson(const GameState& state);
