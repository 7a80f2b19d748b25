// What one seat has seen of the game beyond the board itself: every card that came into its
// own hand, every card whose play showed on the board, and how long another seat's Japanese
// carriers may still rest. A card used out of sight (thrown away, put away without a target,
// an induced explosion of the opening pass) stays unseen; where it went is then as unknown to
// the seat as the other hands and the deck. After a kamikaze hit the rest is two turns or, on a
// draw nobody sees, three: the seat knows it only as one of two counts until both run out.
#pragma once

#include <array>
#include <bitset>

#include "game/observer.h"
#include "game/tables.h"

class SeatView : public GameObserver {
 public:
  explicit SeatView(int seat) : seat_(seat) {}

  void AfterOperation(const GameState& state, Operation operation) override;
  void OnAttack(const GameState& state, Attack attack, bool hit) override;
  // Whether the seat knows where `card` is: in its hand once, or seen played.
  bool Known(int card) const { return seen_[static_cast<std::size_t>(card)]; }
  int Seat() const { return seat_; }
  // The rest counts of seat q's Japanese carriers the seat cannot tell apart: one and one
  // more, or none when it knows the count from the board.
  struct Rest {
    bool unsure = false;
    int fewer = 0;
  };
  Rest RestOf(int q) const { return rest_[static_cast<std::size_t>(q)]; }

 private:
  void See(int card) { seen_.set(static_cast<std::size_t>(card)); }
  void AfterAttack(const GameState& state);
  void AfterTurn(const GameState& state);

  int seat_;
  std::bitset<kCardCount + 1> seen_;
  // A reinforcement shows as the ship it deals; banked for a full fleet, it shows nothing.
  bool last_was_deal_ = false;
  // Of the attack being flown: whether a kamikaze flew, and whether one hit.
  bool kamikaze_flown_ = false;
  bool kamikaze_hit_ = false;
  std::array<Rest, kMaxPlayers + 1> rest_{};
  // Whether the seat's rest was set by an attack of its turn, after the count-down of its start.
  std::array<bool, kMaxPlayers + 1> set_this_turn_{};
};
