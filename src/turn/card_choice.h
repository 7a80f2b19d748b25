// A person's draw and card choice: the drawn card, the forced cards, the hand buttons and the
// discard button, and the hand-over of the chosen card.
#pragma once

#include "game/close_entry.h"
#include "game/seat_decider.h"

struct Game;

// Draws one card for CurrentPlayer and lets the person play or throw away a card; returns the
// entry the turn closes by. Every back button leads back into this prompt's own loop.
CloseEntry ChooseCard(Game& g);
// The draw and the card of a seat whose decisions come from the game's decider, by the rules
// a person plays by and drawn as a computer's turn is, with no prompt: the drawn forced card's
// target, or a card of the hand to play, with its target, or to throw away.
CloseEntry DecidedCardTurn(Game& g);
// The same once the card of the turn is drawn.
CloseEntry DecideDrawnCard(Game& g);
// The same part of the turn taken up again at its decision `point` (kForcedTarget or kCard)
// with `choice`.
CloseEntry ResumeDecidedCardTurn(Game& g, const DecisionPoint& point, const Choice& choice);
