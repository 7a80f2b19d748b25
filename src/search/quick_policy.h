// The searching player's judgement at a glance: how promising each choice looks without
// looking ahead (the points a shot or a strike may take, the threat it takes away, how much
// the seat it hurts leads), and a decider that takes the most promising choice. The search
// uses it to pick the choices worth looking ahead from, and to play its own seat to the end
// of a decision's turn inside a look-ahead.
#pragma once

#include "game/seat_decider.h"

// Higher is better; comparable among the choices of one decision.
int ChoiceScore(const GameState& state, const DecisionPoint& point, const Choice& choice);
// The index of the best-scored choice; of equal scores the first.
std::size_t BestScored(const GameState& state, const DecisionPoint& point,
                       std::span<const Choice> choices);

class QuickPolicy : public SeatDecider {
 public:
  explicit QuickPolicy(int seat) : seat_(seat) {}
  bool Decides(const Game&, int seat) override { return seat == seat_; }
  std::size_t Choose(const Game& g, const DecisionPoint& point,
                     std::span<const Choice> choices) override;

 private:
  int seat_;
};
