// What one seat has seen of the cards: every card that came into its own hand, and every card
// whose play showed on the board. A card used out of sight (thrown away, put away without a
// target, an induced explosion of the opening pass) stays unseen; where it went is then as
// unknown to the seat as the other hands and the deck.
#pragma once

#include <bitset>

#include "game/observer.h"
#include "game/tables.h"

class SeenCards : public GameObserver {
 public:
  explicit SeenCards(int seat) : seat_(seat) {}

  void AfterOperation(const GameState& state, Operation operation) override;
  // Whether the seat knows where `card` is: in its hand once, or seen played.
  bool Known(int card) const { return seen_[static_cast<std::size_t>(card)]; }
  int Seat() const { return seat_; }

 private:
  void See(int card) { seen_.set(static_cast<std::size_t>(card)); }
  // A reinforcement shows as the ship it deals; banked for a full fleet, it shows nothing.
  bool last_was_deal_ = false;
  int seat_;
  std::bitset<kCardCount + 1> seen_;
};
