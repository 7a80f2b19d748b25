// A computer seat's own turn, from the hand-over of the turn frame to the entry it closes by.
#pragma once

#include "game/close_entry.h"

struct Game;

// For now a stand-in until the computer player is built: the seat draws a card, shows the
// draw, and throws that card away, which keeps its hand at five cards and free of forced
// cards like every turn's end requires.
CloseEntry ComputerTurn(Game& g);
