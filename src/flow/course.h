// The course of a whole run of games: setup, the battles, the victory and its replay, over and
// over until the program ends.
#pragma once

#include <cstdint>
#include <optional>

struct Game;
struct SavedGame;

// Setup, then the battles. A replay enters the title again, so this is a loop, not a call
// back into itself; it leaves only by a ProgramEnd.
[[noreturn]] void ProgramFlow(Game& g, std::optional<std::int64_t> seed);
// The flow from a game saved at the start of a turn: the state and the random sequence as
// saved, the rest of that battle and game, and then the program's flow as it would have gone
// on, the next setup taking the saved seed.
[[noreturn]] void ResumeFlow(Game& g, const SavedGame& saved);
