#include "search/seat_view.h"

#include <algorithm>
#include <utility>

void SeatView::OnAttack(const GameState&, Attack attack, bool hit) {
  if (attack != Attack::kKamikaze) return;
  kamikaze_flown_ = true;
  kamikaze_hit_ = kamikaze_hit_ || hit;
}

namespace {

constexpr int kLongestRest = 3;

// Both ends of the range fall by one: 2 or 3, then 1 or 2, 0 or 1, and then 0 for sure.
SeatView::Rest CountedDown(SeatView::Rest rest) {
  return {std::max(0, rest.low - 1), std::max(0, rest.high - 1)};
}

}  // namespace

void SeatView::Resumed() {
  seen_.reset();
  last_was_deal_ = false;
  kamikaze_flown_ = false;
  kamikaze_hit_ = false;
  rest_.fill(Rest{0, kLongestRest});
  set_this_turn_ = {};
}

SeatView::Rest SeatView::RestAt(int q, const DecisionPoint& point) const {
  const Rest rest = RestOf(q);
  const bool in_its_turn = q == point.seat && point.decision != Decision::kOpeningTarget;
  return in_its_turn ? CountedDown(rest) : rest;
}

// A kamikaze sets the rest to 2, or after a hit to 3 on an even draw: the seat saw whether one
// hit, not the draw.
void SeatView::AfterAttack(const GameState& state) {
  const auto q = static_cast<std::size_t>(state.CurrentPlayer);
  if (kamikaze_flown_) {
    rest_[q] = Rest{2, kamikaze_hit_ ? kLongestRest : 2};
    set_this_turn_[q] = true;
  }
  kamikaze_flown_ = false;
  kamikaze_hit_ = false;
}

// A turn played with ships counted the rest down at its start, before any attack of the turn;
// one that found a single seat in the battle, or the seat without ships, did not get that far.
void SeatView::AfterTurn(const GameState& state) {
  const auto q = static_cast<std::size_t>(state.CurrentPlayer);
  const bool counted = state.PlayersInBattle != 1 && state.PlayerTable[q].FleetSize >= 1;
  if (std::exchange(set_this_turn_[q], false) || !counted) return;
  rest_[q] = CountedDown(rest_[q]);
}

void SeatView::AfterOperation(const GameState& state, Operation operation) {
  const bool after_deal = last_was_deal_;
  last_was_deal_ = operation == Operation::kDealShip;
  const int card = state.PlayCard;
  switch (operation) {
    case Operation::kBattleStart:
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
    case Operation::kAirRaid:
    case Operation::kAirAttack:
      AfterAttack(state);
      break;
    case Operation::kTurn:
      AfterTurn(state);
      break;
    case Operation::kVictory:
      // The next game starts with every carrier ready.
      rest_ = {};
      break;
    default:
      break;
  }
}
