/*
 * Tests how a computer seat picks the seat for an opening card or a squadron strike, and the ship
 * for a torpedo or an explosion. A test builds a small battle, queues any random values the choice
 * will draw, then calls it and compares the result. The table tests also check that no queued
 * value is left, which pins down how often the code draws.
 */
#include "computer/choices.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <vector>

#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

constexpr int kMine = 89, kTorpedoBoat = 91, kSubmarine = 93;
constexpr int kGrafSpee = 1, kLutzow = 3, kNevada = 11, kBismarck = 35, kYamato = 49;
constexpr int kArkRoyal = 51;

class ChoicesTest : public testing::Test {
 protected:
  ChoicesTest() { Reset(); }
  // Destroys the old game and builds a new one in place, so references taken from T() or S()
  // before the call must not be used after it.
  void Reset() { game_.emplace(); }
  TestGame& T() { return *game_; }
  GameState& S() { return game_->state(); }
  void Draws(std::initializer_list<double> values) {
    for (double r : values)
      T().random.Push(r);
  }

 private:
  std::optional<TestGame> game_;
};

struct OpeningCase {
  const char* name;
  int card;
  std::vector<int> mined, fleetless, smoked;
  int target;
};

TEST_F(ChoicesTest, OpeningTargetTakesTheFirstRankedSeatTheCardMayGoTo) {
  // Ranked 1 (the computer itself), 2, 3, 4, 5 by points.
  const OpeningCase cases[] = {
      {"mine passes over mined seats", kMine, {2, 3}, {}, {}, 4},
      {"mine with every other seat mined", kMine, {2, 3, 4, 5}, {}, {}, 0},
      {"mine on a seat without ships", kMine, {}, {2}, {}, 2},
      {"torpedo boat ignores mines and smoke", kTorpedoBoat, {2}, {}, {2}, 2},
      {"torpedo boat passes over seats without ships", kTorpedoBoat, {}, {2, 3}, {}, 4},
      {"submarine passes over seats without ships", kSubmarine, {}, {2}, {}, 3},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    StateBuilder b(S(), 5);
    for (int p = 1; p <= 5; ++p) {
      bool fleetless = false;
      for (int q : c.fleetless)
        fleetless = fleetless || q == p;
      if (!fleetless) b.Ships(p, {2 * p, 2 * p + 1});
      // Seats 1 to 5 get 50, 40, 30, 20 and 10 points; with the five zero draws below, the ranking
      // follows the seat numbers.
      S().PlayerTable[p].Points = 60 - 10 * p;
    }
    for (int q : c.mined)
      S().PlayerTable[q].Mines = 1;
    for (int q : c.smoked)
      S().PlayerTable[q].Smoke = 1;
    b.Cards(1, {c.card});
    S().CurrentPlayer = 1;
    S().PlayCard = c.card;
    S().DeckCount = 103;
    Draws({0, 0, 0, 0, 0});
    EXPECT_EQ(OpeningTarget(T().game), c.target);
    EXPECT_EQ(S().TargetPlayer, c.target);
    // The computer stays at the head of the ranking and is passed over only when the target is
    // picked.
    EXPECT_EQ(S().RankOrder[1], 1);
    EXPECT_EQ(T().random.Remaining(), 0u);
  }
}

// Seat 2 leads seat 3 by 30 points to 20, but its smoke takes it out.
TEST_F(ChoicesTest, SquadronStrikeTargetIsTheRankingWithoutSmoke) {
  StateBuilder(S(), 4).Ships(2, {4}).Ships(3, {6}).Ships(4, {8});
  S().CurrentPlayer = 1;
  S().PlayerTable[2].Points = 30;
  S().PlayerTable[2].Smoke = 1;
  S().PlayerTable[3].Points = 20;
  Draws({0, 0, 0, 0});
  EXPECT_EQ(SquadronStrikeTarget(T().game), 3);
}

struct TorpedoCase {
  const char* name;
  int temperament, near_top, points;
  std::vector<double> draws;
  int ship, slot;
};

TEST_F(ChoicesTest, TorpedoShipChoiceBySearchAndTemperament) {
  // Seat 2's fleet: GRAFSPEE 3/3, NEVADA 5/5, BISMARCK 2/8 and 大和 4/9 (both damaged).
  const TorpedoCase cases[] = {
      {"passive, strong by Strength", 0, 0, 50, {}, kYamato, 4},
      {"aggressive, strong by Strength", 2, 0, 50, {}, kYamato, 4},
      {"middle, strong by Value, relaxed four times", 1, 0, 50, {}, kNevada, 2},
      {"passive near the top below 95: weak, relaxed twice", 0, 1, 94, {}, kGrafSpee, 1},
      {"passive near the top at 95: strong", 0, 1, 95, {}, kYamato, 4},
      // r x 100 = 90 beats 50 points for every ship: weak by Value, relaxed once.
      {"middle near the top, weak by Value", 1, 1, 50, {.9, .9, .9, .9, .9, .9, .9}, kBismarck, 3},
      // A fresh draw for each ship decides its search: weak, strong, strong, weak; then in the
      // second pass strong (3 > 7 no), weak (5 < 3 no), strong (8 > 7).
      {"aggressive near the top, a draw per ship",
       2,
       1,
       50,
       {.9, .1, .1, .9, .1, .9, .1},
       kBismarck,
       3},
  };
  for (const TorpedoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    StateBuilder(S(), 4).Ships(1, {4}).Ships(2, {kGrafSpee, kNevada, kBismarck, kYamato});
    // The damage makes the two measures disagree: 大和 is strongest by Strength, NEVADA by Value, so
    // the ship chosen shows which one was used.
    S().ShipTable[kBismarck].Value = 2;
    S().ShipTable[kBismarck].Hits = 2;
    S().ShipTable[kYamato].Value = 4;
    S().ShipTable[kYamato].Hits = 2;
    S().CurrentPlayer = 1;
    S().TargetPlayer = 2;
    S().NearTop = c.near_top;
    S().PlayerTable[1].Temperament = c.temperament;
    S().PlayerTable[1].Points = c.points;
    for (double r : c.draws)
      T().random.Push(r);
    TorpedoShipChoice(T().game);
    EXPECT_EQ(S().HitShip, c.ship);
    EXPECT_EQ(S().HitSlot, c.slot);
    EXPECT_EQ(S().TargetPlayer, 2);
    EXPECT_EQ(T().random.Remaining(), 0u);
  }
}

TEST_F(ChoicesTest, TorpedoShipChoiceCallsTheAttackOffForASeatWithoutShips) {
  // Seat 2 exists but has no fleet; 0 stands for no target at all.
  for (int target : {2, 0}) {
    SCOPED_TRACE(target);
    Reset();
    StateBuilder(S(), 4).Ships(1, {4}).Ships(3, {6});
    S().CurrentPlayer = 1;
    S().TargetPlayer = target;
    // Left over from an earlier attack, so that the zeros below prove the choice clears them.
    S().HitShip = 6;
    S().HitSlot = 1;
    TorpedoShipChoice(T().game);
    EXPECT_EQ(S().HitShip, 0);
    EXPECT_EQ(S().HitSlot, 0);
    EXPECT_EQ(S().TargetPlayer, 0);
  }
}

struct ExplosionCase {
  const char* name;
  int temperament, points, strength;
  std::vector<double> draws;
  int ship;
};

TEST_F(ChoicesTest, ExplosionTargetFinishesOffFirstOrTakesTheLastDamagedInShipOrder) {
  // Strength 2 is enough for BISMARCK's Value of 2; strength 1 is not, which leaves the fallback,
  // GRAFSPEE. The draw is scaled by 150 for passive (.5 gives 75, .3 gives 45) and by 100 for
  // middle, and finishing off is tried only if the points reach that number.
  const ExplosionCase cases[] = {
      {"aggressive finishes off, no draw", 2, 0, 2, {}, kBismarck},
      {"aggressive, nothing to finish off", 2, 0, 1, {}, kGrafSpee},
      {"passive skips: 50 < 75", 0, 50, 2, {.5}, kGrafSpee},
      {"passive tries: 50 >= 45", 0, 50, 2, {.3}, kBismarck},
      {"middle skips: 50 < 60", 1, 50, 2, {.6}, kGrafSpee},
      {"middle tries: 50 >= 40", 1, 50, 2, {.4}, kBismarck},
  };
  for (const ExplosionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // The computer's own damaged TEXAS is never struck; seat 2 is under smoke all the same.
    // LUTZOW went down with its hit; ARKROYAL is low from mines but carries no hit. BISMARCK
    // stands first in ShipOrder, GRAFSPEE late, after ARKROYAL and LUTZOW.
    StateBuilder(S(), 4).Ships(1, {10}).Ships(2, {kBismarck, kArkRoyal}).Ships(3, {kGrafSpee});
    S().CurrentPlayer = 1;
    S().PlayerTable[1].Temperament = c.temperament;
    S().PlayerTable[1].Points = c.points;
    S().PlayerTable[2].Smoke = 1;
    S().ShipTable[10].Value = 1;
    S().ShipTable[10].Hits = 1;
    S().ShipTable[kBismarck].Value = 2;
    S().ShipTable[kBismarck].Hits = 1;
    S().ShipTable[kArkRoyal].Value = 1;
    // Only Hits is set: GRAFSPEE keeps its Value of 3, out of reach of strength 2, yet counts as
    // damaged.
    S().ShipTable[kGrafSpee].Hits = 1;
    SetShipHolder(S(), kLutzow, 9);
    S().ShipTable[kLutzow].Hits = 1;
    for (double r : c.draws)
      T().random.Push(r);
    EXPECT_EQ(ExplosionTarget(T().game, c.strength), c.ship);
    EXPECT_EQ(T().random.Remaining(), 0u);
  }
}

// BISMARCK's Value of 1 is within reach of strength 2, but without a hit it does not count as
// damaged, and the ship that has one is the computer's own.
TEST_F(ChoicesTest, ExplosionTargetWithoutADamagedEnemyShipIsNone) {
  StateBuilder(S(), 4).Ships(1, {10}).Ships(2, {kBismarck});
  S().CurrentPlayer = 1;
  S().PlayerTable[1].Temperament = 2;
  S().ShipTable[10].Hits = 1;
  S().ShipTable[kBismarck].Value = 1;
  EXPECT_EQ(ExplosionTarget(T().game, 2), 0);
}

}  // namespace
