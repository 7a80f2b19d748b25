// The whole game state as one line of JSON, for programs that play or watch the game: every
// field and table under its name in GameState, tables as arrays indexed as in the game (index
// 0 included), a "version" of the layout first and the game's "Seed" (or null) last.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "game/game_state.h"

inline constexpr int kStateJsonVersion = 1;

// The state as a JSON object whose members stand in the order of the line.
nlohmann::ordered_json StateJsonObject(const GameState& state);

// `json` as one line, without a newline: UTF-8 as it stands, quotes, backslashes and control
// characters escaped, every control character as \u00XX.
std::string JsonLine(const nlohmann::ordered_json& json);

// One line, without a newline.
std::string StateJson(const GameState& state);
