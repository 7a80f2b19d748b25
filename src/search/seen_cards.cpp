/*
 * Marks cards as seen after each operation, reading them from the state it left; operations must
 * arrive in order, since a reinforcement is judged by the one just before it.
 */
#include "search/seen_cards.h"

void SeenCards::AfterOperation(const GameState& state, Operation operation) {
  // Saved before being overwritten: a deal followed directly by a reinforcement gives true here,
  // and any operation in between makes it false.
  const bool after_deal = last_was_deal_;
  last_was_deal_ = operation == Operation::kDealShip;
  const int card = state.PlayCard;
  switch (operation) {
    case Operation::kBattleStart:
      // Marks last for one battle; the new one starts from the seat's own hand.
      seen_.reset();
      for (int c = 1; c <= kCardCount; ++c) {
        if (state.CardTable[c].Holder == seat_) See(c);
      }
      break;
    case Operation::kDrawCard:
      if (state.CurrentPlayer == seat_) See(state.DrawnCard);
      break;
    case Operation::kFireGun:
    case Operation::kSweepMines:
    case Operation::kLaySmoke:
    case Operation::kLaunchSquadron:
    case Operation::kRepairShip:
      See(card);
      break;
    case Operation::kTorpedoBoatAttack:
    case Operation::kSubmarineAttack:
      if (state.TargetPlayer >= 1) See(card);
      break;
    case Operation::kLayMines:
    case Operation::kInduceExplosion:
      // Both leave where they went on the card; without a target they did nothing.
      if (state.CardTable[card].PlayedOn != 0) See(card);
      break;
    case Operation::kReinforce:
      if (after_deal) See(card);
      break;
    default:
      break;
  }
}
