// A fixture for the computer's attacks: seat 1 is the computer, the deck is used up when the
// plan runs (so the ranking counts points and noise alone), and every random value is queued.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "effects/combat_fixture.h"

class PlanTest : public CombatTest {
 protected:
  static constexpr int kComputer = 1;

  // `players` seats, seat 1 the computer of the given temperament on its turn.
  StateBuilder Seats(int players, int temperament) {
    StateBuilder builder = Build(players);
    S().CurrentPlayer = kComputer;
    S().PlayerTable[kComputer].Temperament = temperament;
    return builder;
  }
  void Randoms(std::initializer_list<double> values) {
    for (double r : values)
      T().random.Push(r);
  }
  // One ranking's noise: a draw for each seat in seat order, `high` seats at the top of the
  // scale and every other at 0.
  void Noise(std::initializer_list<int> high = {}) {
    for (int p = 1; p <= S().PlayerCount; ++p) {
      bool top = false;
      for (int h : high)
        top = top || h == p;
      T().random.Push(top ? 0.9999 : 0.0);
    }
  }
  // The draw that picks ship row `row` out of 54.
  static double RowDraw(int row) { return (row - 0.5) / 54.0; }
  void SetValue(int ship, int value) { S().ShipTable[ship].Value = value; }
  void Smoke(int p) { S().PlayerTable[p].Smoke = 1; }

  // Runs the plan after putting every card still in the deck out of play.
  int RunPlan(const std::function<void(Game&)>& plan) {
    for (int row = 1; row <= kCardCount; ++row) {
      if (S().CardTable[row].Holder == 0) SetCardHolder(S(), row, 9);
    }
    S().DeckCount = 0;
    return T().Run(plan);
  }
  void ExpectAllDrawsUsed() { EXPECT_EQ(T().random.Remaining(), 0u); }
  void ExpectInvariants() {
    const std::vector<std::string> broken = CheckInvariants(S());
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
  }
};
