// The end of a game: the winner, "REPLAY ?" and the choice between the same and new
// conditions. Answering NO to "REPLAY ?" ends the program.
#pragma once

struct Game;
struct GameState;

enum class ReplayAnswer {
  kSameConditions,  // tables reloaded, points back to the start; temperaments drawn next
  kNewConditions,   // the title and the whole setup again
};

ReplayAnswer Victory(Game& g);
// The player with the most points above 99, the lowest-numbered one on a tie; 0 for none.
int Winner(const GameState& state);
