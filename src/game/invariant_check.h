// The soak's watcher: every invariant of the state after every operation of one game, and a
// bound on its length, so that a game that breaks the model or never ends stops at once and
// says where.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/observer.h"

// Thrown at the first broken invariant; what() is the whole report: the seed, the operation,
// the invariants by name and the state as JSON, one line each.
class InvariantBroken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InvariantCheck : public GameObserver {
 public:
  // Far above any game seen: an 8-seat game plays about 700 turns.
  static constexpr int kDefaultTurnLimit = 100'000;

  explicit InvariantCheck(std::int64_t seed, int turn_limit = kDefaultTurnLimit)
      : seed_(seed), turn_limit_(turn_limit) {}

  void AfterOperation(const GameState& state, Operation operation) override;
  // A game loaded in the middle of a battle is checked from its first operation on.
  void BattleUnderWay() { in_battle_ = true; }
  std::int64_t Checks() const { return checks_; }

 private:
  [[noreturn]] void Fail(const GameState& state, Operation operation,
                         const std::string& problems) const;

  std::int64_t seed_;
  int turn_limit_;
  bool in_battle_ = false;
  int turns_ = 0;
  std::int64_t checks_ = 0;
};
