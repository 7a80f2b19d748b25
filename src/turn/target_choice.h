// A person's target ship choice for a gunfire card or a forced torpedo boat, submarine or
// induced explosion, and the dispatch of a chosen card to its effect.
#pragma once

struct Game;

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
