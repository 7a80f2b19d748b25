#include "search/lookahead.h"

#include <algorithm>
#include <stdexcept>

#include "flow/battle.h"
#include "flow/victory.h"
#include "game/game.h"
#include "search/quick_policy.h"

int BattleResult(const GameState& state, int seat, int win_bonus) {
  int best_other = -1'000'000;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (q != seat) best_other = std::max(best_other, state.PlayerTable[q].Points);
  }
  const int result = state.PlayerTable[seat].Points - best_other;
  const int winner = Winner(state);
  if (winner == 0) return result;
  // With 104 points against a best other of 90 and a bonus of 50, a winning seat gets 14 + 50 =
  // 64.
  return result + (winner == seat ? win_bonus : -win_bonus);
}

namespace {

// The most battles a look-ahead plays past its own: each costs as much as a whole battle.
constexpr int kMostBattlesPast = 2;

// Whether the next battle may decide the game: no winner yet, and some seat near the end.
bool NextBattleMatters(const GameState& state, int past_points) {
  if (past_points <= 0 || Winner(state) != 0) return false;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (state.PlayerTable[q].Points >= past_points) return true;
  }
  return false;
}

void PlayNextBattle(Game& g) {
  if (!BattleStart(g)) return;
  OpeningPass(g);
  TurnCycles(g);
  BattleEnd(g);
}

}  // namespace

int Lookahead::PlayOut(const GameState& start, const DecisionPoint& point, const Choice& choice,
                       SeededRandom random, OwnSeatPlay own_seat, int win_bonus, int past_points) {
  Game g{start, screen_, random};
  QuickPolicy quick(point.seat);
  g.decider = &quick;
  try {
    PlayDecisionOut(g, point, choice);
    g.decider = own_seat == OwnSeatPlay::kQuick ? &quick : nullptr;
    PlayBattleOnAfter(g, point);
    for (int past = 0; past < kMostBattlesPast && NextBattleMatters(g.state, past_points); ++past)
      PlayNextBattle(g);
  } catch (const display::ProgramEnd&) {
    // Every seat of a look-ahead is a computer and no notice waits: nothing may wait here.
    throw std::logic_error("a look-ahead waited for input");
  }
  return BattleResult(g.state, point.seat, win_bonus);
}
