// A person's target ship choice for a gunfire card or a forced torpedo boat, submarine or
// induced explosion, and the dispatch of a chosen card to its effect.
#pragma once

#include "game/seat_decider.h"

struct Game;
struct GameState;

enum class TargetChoice {
  kPlayed,    // the card took effect: close the turn by the card entry
  kBack,      // gunfire only: back to the card choice, the card still in the hand
  kNoTarget,  // a forced card with nothing it could be aimed at: put away without effect
};
TargetChoice ChooseTargetShip(Game& g);

enum class PlayResult {
  kPlayed,  // the effect ran: close the turn by the card entry
  kBack,    // the repair dialog's back button: back to the card choice
};
// Hands PlayCard to its effect with TargetPlayer, TargetSlot and TargetShip as chosen.
PlayResult PlayChosenCard(Game& g);
// Removes the target choice's texts and buttons and withdraws the frames it drew.
void ClearTargeting(Game& g);
// Every target the target choice offers `card` of CurrentPlayer, whatever PlayCard is: each
// framed ship, then, for gunfire, each framed squadron marker (ship 0), as choices for it.
void AddTargetChoices(const GameState& state, int card, ChoiceList& choices);
