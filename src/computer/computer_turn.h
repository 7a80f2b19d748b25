// A computer seat's own turn, from the hand-over of the turn frame to the entry it closes by:
// its standing, an air raid or the draw, the forced card, smoke, minesweeper, squadron and
// repair, then gunfire, and finally a card thrown away.
#pragma once

#include "game/close_entry.h"

struct Game;

CloseEntry ComputerTurn(Game& g);
// The same turn from the card of the turn drawn on: a person's turn the computer takes over
// after its draw (a server room's stand-in).
CloseEntry ComputerTurnFromDraw(Game& g);
