// The whole game state as one line of JSON, for programs that play or watch the game: every
// field and table under its name in GameState, tables as arrays indexed as in the game (index
// 0 included), a "version" of the layout first and the game's "Seed" (or null) last.
#pragma once

#include <string>

#include "game/game_state.h"
#include "game/json_line_writer.h"

inline constexpr int kStateJsonVersion = 1;

// Writes the state's members, in the order of the line, into the object `writer` has open.
void WriteStateMembers(const GameState& state, JsonLineWriter& writer);

// One line, without a newline: UTF-8 as it stands, quotes, backslashes and control characters
// escaped, every control character as \u00XX.
std::string StateJson(const GameState& state);
