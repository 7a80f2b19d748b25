// The turn frame: what every turn does before the player acts, the fork between a computer
// seat and a person, and the common close of every turn.
#pragma once

#include "game/close_entry.h"
#include "game/seat_decider.h"

struct Game;

// Plays the turn of CurrentPlayer. Returns false when the battle ends at the turn's end check
// (at most one player left with ships or ships owed), true when the turn was played out.
bool PlayTurn(Game& g);
// The turn of CurrentPlayer taken up again at a decision of its seat's decider (any but an
// opening target) with `choice`, and played to its close.
void ResumeTurn(Game& g, const DecisionPoint& point, const Choice& choice);
// The board of a turn drawn afresh after a person's prompt in it was left (prompt_left.h):
// the battle's board and the turn's status column.
void RedrawTurnBoard(Game& g);
// Closes the turn of CurrentPlayer by one of its three entries.
void CloseTurn(Game& g, CloseEntry entry);
