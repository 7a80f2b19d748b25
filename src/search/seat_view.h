// What one seat has seen of the game beyond the board itself: every card that came into its
// own hand, every card whose play showed on the board, and how long each seat's Japanese
// carriers may still rest. A card used out of sight (thrown away, put away without a target,
// an induced explosion of the opening pass) stays unseen; where it went is then as unknown to
// the seat as the other hands and the deck. After a kamikaze hit the rest is two turns or, on a
// draw nobody sees, three, its own seat's too: the seat knows it only as one of two counts until
// both run out. A game taken up from a save shows nothing of what came before it.
#pragma once

#include <array>
#include <bitset>

#include "game/observer.h"
#include "game/seat_decider.h"
#include "game/tables.h"

class SeatView : public GameObserver {
 public:
  explicit SeatView(int seat) : seat_(seat) {}

  void AfterOperation(const GameState& state, Operation operation) override;
  void OnAttack(const GameState& state, Attack attack, bool hit) override;
  // The game goes on from a save: no card has been seen, and every rest may be 0 to 3.
  void Resumed();
  // Whether the seat knows where `card` is: in its hand once, or seen played.
  bool Known(int card) const { return seen_[static_cast<std::size_t>(card)]; }
  int Seat() const { return seat_; }
  // The rest counts seat q's Japanese carriers may have, from `low` to `high`.
  struct Rest {
    int low = 0;
    int high = 0;
  };
  // As the last turn of seat q left them.
  Rest RestOf(int q) const { return rest_[static_cast<std::size_t>(q)]; }
  // At `point`: a decision of a turn comes after its seat's rest was counted down.
  Rest RestAt(int q, const DecisionPoint& point) const;
  // Of the air attack being flown: whether a kamikaze flew, and whether one hit.
  bool KamikazeFlown() const { return kamikaze_flown_; }
  bool KamikazeHit() const { return kamikaze_hit_; }

 private:
  void See(int card) { seen_.set(static_cast<std::size_t>(card)); }
  void AfterAttack(const GameState& state);
  void AfterTurn(const GameState& state);

  int seat_;
  std::bitset<kCardCount + 1> seen_;
  // A reinforcement shows as the ship it deals; banked for a full fleet, it shows nothing.
  bool last_was_deal_ = false;
  bool kamikaze_flown_ = false;
  bool kamikaze_hit_ = false;
  std::array<Rest, kMaxPlayers + 1> rest_{};
  // Whether the seat's rest was set by an attack of its turn, after the count-down of its start.
  std::array<bool, kMaxPlayers + 1> set_this_turn_{};
};
