// A person's draw and card choice: the drawn card, the forced cards, the hand buttons and the
// discard button, and the hand-over of the chosen card.
#pragma once

#include "game/close_entry.h"

struct Game;

// Draws one card for CurrentPlayer and lets the person play or throw away a card; returns the
// entry the turn closes by. Every back button leads back into this prompt's own loop.
CloseEntry ChooseCard(Game& g);
