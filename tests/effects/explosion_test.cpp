/*
 * Runs InduceExplosion on a four-player state, then checks the ship, grudge, score and board.
 * Prepare sets up the target and plays the card; Strike runs the effect and returns its status, -1
 * when it ran to the end and 3 when it stopped in a wait that no key ended. The tests choose
 * MessageTime between those two calls.
 */
#include "effects/explosion.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/combat_fixture.h"

namespace {

constexpr int kExplosion1 = 103, kExplosion2 = 107;
constexpr int kEarlierHit = 19;  // the 14-1 that damaged the target
constexpr int kTexas = 10, kKingGeorge = 22;

class ExplosionTest : public CombatTest {
 protected:
  // Seat 1 holds `card`; "KING G.V", second in seat 2's fleet, carries one gunfire hit, and
  // seat 2 is under smoke, which does not protect against an explosion.
  void Prepare(int card, int value) {
    Build(4).Ships(2, {kTexas, kKingGeorge}).Cards(1, {card, kEarlierHit});
    SetCardHolder(S(), kEarlierHit, 9);
    S().CardTable[kEarlierHit].PlayedOn = kKingGeorge;
    S().ShipTable[kKingGeorge].Hits = 1;
    S().ShipTable[kKingGeorge].Value = value;
    S().PlayerTable[2].Smoke = 1;
    Play(1, card);
  }
  int Strike(int ship) {
    return T().Run([ship](Game& g) { InduceExplosion(g, ship); });
  }
};

struct StrikeCase {
  int card;
  int value_before, value_after;
  bool sunk;
};

TEST_F(ExplosionTest, LowersTheValueWithoutAMarkAndSinksBelowOne) {
  // Card 107 takes 2 and card 103 takes 1, so 2 - 2 = 0 sinks the ship while 3 - 2 = 1 leaves it
  // afloat.
  const StrikeCase cases[] = {
      {kExplosion2, 2, 0, true}, {kExplosion2, 3, 1, false}, {kExplosion1, 3, 2, false}};
  for (const StrikeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "card " << c.card << ", Value " << c.value_before);
    Reset();
    Prepare(c.card, c.value_before);
    S().MessageTime = 1;
    ASSERT_EQ(Strike(kKingGeorge), -1);
    const Ship& ship = S().ShipTable[kKingGeorge];
    EXPECT_EQ(ship.Value, c.value_after);
    EXPECT_EQ(ship.Hits, 1);
    EXPECT_EQ(ship.Holder, c.sunk ? 9 : 2);
    EXPECT_EQ(S().CardTable[c.card].PlayedOn, kKingGeorge);
    EXPECT_EQ(S().HitSlot, 2);
    // The explosion adds 1 to the grudge and a sinking 3 more; seat 1 scores the ship's full
    // Strength, 6, when it sinks.
    EXPECT_EQ(S().GrudgeTable[2][1], c.sunk ? 4 : 1);
    EXPECT_EQ(S().PlayerTable[1].Points, c.sunk ? 6 : 0);
    EXPECT_EQ(T().backend.NowMs(), c.sunk ? 80 : 40);  // the sunk notice waits as well
    EXPECT_EQ(Row(6), "");                             // the label is gone
    if (!c.sunk) {
      EXPECT_EQ(Text(9, 9, 7), "14  " + std::to_string(c.value_after) + "/6");
    }
    ExpectInvariantsAfterClose();
  }
}

TEST_F(ExplosionTest, TheLabelStandsOverTheShipDuringTheWaitBeforeTheGrudge) {
  Prepare(kExplosion2, 3);
  S().MessageTime = 9;
  // No key is queued, so the run stops in the wait; the unchanged grudge and Value below show that
  // both are altered after it.
  ASSERT_EQ(Strike(kKingGeorge), 3);
  EXPECT_EQ(Text(10, 6, 6), "誘爆-2");
  EXPECT_EQ(Colour(10, 6), '3');
  EXPECT_EQ(S().GrudgeTable[2][1], 0);
  EXPECT_EQ(S().ShipTable[kKingGeorge].Value, 3);
}

TEST_F(ExplosionTest, NoShipChosenDoesNothing) {
  Prepare(kExplosion2, 2);
  S().MessageTime = 9;
  // Ship 0 stands for no choice. Ending with -1 although no key is queued shows that no wait was
  // reached.
  ASSERT_EQ(Strike(0), -1);
  EXPECT_EQ(S().CardTable[kExplosion2].PlayedOn, 0);
  EXPECT_EQ(S().GrudgeTable[2][1], 0);
  EXPECT_EQ(S().ShipTable[kKingGeorge].Value, 2);
  EXPECT_EQ(Row(6), "");
}

}  // namespace
