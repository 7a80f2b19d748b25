// A seat whose decisions come from a decider instead of the mouse or the rules' computer. It
// plays by the rules a person plays by, decision for decision, and each decision hands the
// decider every choice the rules allow there. With no decider (every normal game) each
// decision costs one test of a null pointer and the game plays as ever.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "game/game.h"

enum class Decision {
  kOpeningTarget,   // the forced card PlayCard of the opening pass: a seat for a mine, a ship
                    // for a torpedo boat or a submarine
  kSquadronVictim,  // the seat the seat's torpedo squadron strikes
  kAirAttack,       // whether to fly an air attack instead of drawing
  kAirStrike,       // the ship the carrier `carrier` strikes
  kForcedTarget,    // the forced card just drawn (PlayCard): a seat for a mine, a ship otherwise
  kCard,            // a card of the hand to play, with its target, or to throw away
};

// One choice the rules allow at a decision.
struct Choice {
  int card = 0;          // kCard: the card played or thrown away
  int player = 0;        // the seat aimed at
  int ship = 0;          // the ship aimed at, or repaired; 0 with a seat: the seat itself (a mine,
                         // the squadron's victim) or, for gunfire, its torpedo squadron
  bool discard = false;  // kCard: the card is thrown away
  bool fly = false;      // kAirAttack: the air attack is flown
  friend bool operator==(const Choice&, const Choice&) = default;
};

// Where a decision falls: its kind, the seat, and what the course of the turn holds there
// outside the state, so that a turn can be taken up again at this very point.
struct DecisionPoint {
  Decision decision = Decision::kCard;
  int seat = 0;
  int carrier = 0;            // kAirStrike: the carrier about to strike
  int carrier_rest_next = 0;  // kAirStrike: the rest count the attack has reached so far
};

// The choices of one decision, kept on the stack: a decision has a few hundred at most (six
// cards, each aimed at any ship or squadron of seven other fleets).
class ChoiceList {
 public:
  static constexpr std::size_t kCapacity = 512;
  // Throws std::logic_error beyond the capacity, which the rules never reach.
  void Add(const Choice& choice);
  std::span<const Choice> View() const { return {items_.data(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Choice& operator[](std::size_t i) const { return items_[i]; }

 private:
  std::array<Choice, kCapacity> items_;
  std::size_t size_ = 0;
};

class SeatDecider {
 public:
  virtual ~SeatDecider() = default;
  // Whether this decider makes the decisions of `seat` (a computer seat: a seat switched to a
  // person is the person's).
  virtual bool Decides(const Game& g, int seat) = 0;
  // The index in `choices` (never empty) of the choice taken at `point`.
  virtual std::size_t Choose(const Game& g, const DecisionPoint& point,
                             std::span<const Choice> choices) = 0;
  // The game now goes on from a save, `g.state` as it was saved: whatever the decider watched
  // before is not this game's.
  virtual void Resumed(const Game& /*g*/) {}
};

// The choice the game's decider takes among `choices` (not empty) at `point`; a decider that
// answers with no choice of the list is a fault (std::logic_error).
const Choice& Decide(Game& g, const DecisionPoint& point, const ChoiceList& choices);

// Whether the decisions of `seat` are a decider's: a computer seat the game's decider takes.
inline bool DecidedSeat(const Game& g, int seat) {
  return g.decider != nullptr && g.state.PlayerTable[seat].Control == 0 &&
         g.decider->Decides(g, seat);
}
