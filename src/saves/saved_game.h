// A game as it stands at the start of a turn, and its file: the state JSON of the state dump
// with two members more, the random generator's state and the seed of the next setup, so that
// a game loaded from it goes on exactly as the game it was saved from would have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/game_state.h"

struct Game;

struct SavedGame {
  GameState state;
  std::uint64_t random_state = 0;               // "RandomState", as 16 hex digits
  std::optional<std::int64_t> next_setup_seed;  // "NextSetupSeed"; null: a FreshSeed
};

// A file longer than this is refused before it is read as JSON.
inline constexpr std::size_t kSavedGameSizeLimit = 1 << 20;

// The game at the start of the current turn.
SavedGame SaveOf(const Game& g, std::optional<std::int64_t> next_setup_seed);

// One line, without a newline.
std::string SavedGameJson(const SavedGame& saved);
// The line of SavedGameJson(SaveOf(g, next_setup_seed)) appended to `line`: a string cleared
// and kept from one save to the next makes a save without an allocation, once it has grown.
void AppendSavedGameJson(const Game& g, std::optional<std::int64_t> next_setup_seed,
                         std::string& line);

// The saved game that `text` describes; false with a one-line `error` naming the first problem
// when the text is not JSON, has another version, misses a field, has one it does not know,
// holds a value out of its range or describes no turn start whose invariants hold. `saved` is
// changed only when the whole text is good.
bool ParseSavedGame(std::string_view text, SavedGame& saved, std::string& error);
