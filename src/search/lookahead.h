// One look-ahead: the battle played on from a decision of the searching seat with one of its
// choices, on a runtime that draws nothing, to the battle's end, and what the seat made of it.
#pragma once

#include <cstdint>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/seat_decider.h"

// How the searching seat is played in a look-ahead once the turn of its decision is over:
// by the rules' computer at its temperament, or by its own quick judgement.
enum class OwnSeatPlay { kComputer, kQuick };

// The seat's result of a battle that has ended: its points less the best of the other seats'
// and, when some seat has passed 99 points (the game ends at the next battle's start),
// `win_bonus` more for the seat's victory or less for another's.
int BattleResult(const GameState& state, int seat, int win_bonus);

// A runtime for look-aheads, used by one thread at a time.
class Lookahead {
 public:
  Lookahead() = default;
  Lookahead(const Lookahead&) = delete;
  Lookahead& operator=(const Lookahead&) = delete;

  // Plays the battle on from `start` (the state at `point`, as LookaheadState deals it) with
  // `choice`, the game's chances drawn from `random`; the seat plays the rest of its decision's
  // turn by its quick judgement, and after it as `own_seat` says. Returns BattleResult.
  // When the battle's end leaves a seat at `past_points` or more and no winner yet, the
  // battles go on until one decides the game (0: the battle's end is the last).
  int PlayOut(const GameState& start, const DecisionPoint& point, const Choice& choice,
              SeededRandom random, OwnSeatPlay own_seat, int win_bonus, int past_points);

 private:
  display::HeadlessBackend backend_;
  display::Runtime screen_{backend_, display::Drawing::kUndrawn};
};
