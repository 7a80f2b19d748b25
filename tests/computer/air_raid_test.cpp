#include "computer/air_raid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/panels.h"
#include "computer/plan_fixture.h"

namespace {

constexpr int kTexas = 10, kNevada = 11, kKirishima = 12, kYamato = 49, kMusashi = 50;
constexpr int kArkRoyal = 51, kHornet = 52, kAkagi = 53, kShokaku = 54;

// A type-3 raid hits below 1/6, a kamikaze below 2/6; after a kamikaze hit the rest count
// goes to 3 below 1/2.
constexpr double kRaidHit = 0.16, kRaidMiss = 0.17;
constexpr double kKamikazeHit = 0.33, kKamikazeMiss = 0.34;
constexpr double kRestThree = 0.49, kRestKept = 0.5;

class AirRaidTest : public PlanTest {
 protected:
  int Run() {
    return RunPlan([this](Game& g) { result_ = ComputerAirRaid(g); });
  }

  AirRaidResult result_ = AirRaidResult::kDrawOn;
};

struct ShipCase {
  std::vector<int> fleet;
  std::vector<int> values;
  int ship, slot;  // 0: no ship of Value 3 or more
};

TEST_F(AirRaidTest, TheStrongestShipByValueIsStruckOrNoneBelowThree) {
  const ShipCase cases[] = {
      {{kTexas, kYamato}, {3, 9}, kYamato, 2},
      {{kNevada, kKirishima, kYamato}, {5, 5, 4}, kNevada, 1},  // equal values: the lower row
      {{kNevada, kArkRoyal}, {2, 3}, kArkRoyal, 2},             // a carrier is not protected
      {{kTexas, kNevada}, {2, 1}, 0, 0},
  };
  for (const ShipCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "struck " << c.ship);
    Reset();
    StateBuilder b = Seats(4, 1).Ships(1, {kHornet});
    for (std::size_t i = 0; i < c.fleet.size(); ++i) {
      b.Ships(2, {c.fleet[i]});
      SetValue(c.fleet[i], c.values[i]);
    }
    Noise();
    if (c.ship != 0) Randoms({kRaidHit});
    ASSERT_EQ(Run(), -1);
    // After the last carrier the raid is over, whether or not it struck.
    EXPECT_EQ(result_, AirRaidResult::kFlown);
    if (c.ship != 0) {
      EXPECT_EQ(S().TargetPlayer, 2);
      EXPECT_EQ(S().TargetSlot, c.slot);
      EXPECT_EQ(S().ShipTable[c.ship].Holder, 9);
      EXPECT_EQ(S().PlayerTable[1].Points, S().ShipTable[c.ship].Strength);
      EXPECT_EQ(S().GrudgeTable[2][1], 4);  // 1 for the strike, 3 for the sinking
      EXPECT_EQ(S().AirAttackDone, 1);
    } else {
      // The strike is lost: nothing drawn, shown or counted.
      EXPECT_EQ(S().GrudgeTable[2][1], 0);
      EXPECT_EQ(S().AirAttackDone, 0);
      for (int row = 0; row < 24; ++row)
        EXPECT_EQ(Row(row), "") << "row " << row;
    }
    ExpectAllDrawsUsed();
    ExpectInvariants();
  }
}

struct LabelCase {
  int carrier;
  int waits_passed;
};

TEST_F(AirRaidTest, TheLabelTheHitNoticeAndTheirRemoval) {
  // 大和 in slot 2 of seat 2: the label at column 12 of the notice row, "命中!!" at column 12
  // of the mark row. Three waits for a hit: the label, the hit notice, the sunk notice.
  const LabelCase cases[] = {
      {kArkRoyal, 0}, {kAkagi, 0}, {kArkRoyal, 1}, {kArkRoyal, 2}, {kArkRoyal, 3}, {kAkagi, 3},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "carrier " << c.carrier << ", waits " << c.waits_passed);
    Reset();
    Seats(4, 1).Ships(1, {c.carrier}).Ships(2, {kNevada, kYamato});
    S().MessageTime = 9;
    T().backend.PushKeys(std::string(static_cast<std::size_t>(c.waits_passed), 'k'));
    Noise();
    Randoms({kRaidHit});
    if (c.carrier == kAkagi && c.waits_passed == 3) Randoms({kRestKept});
    const int notice_row = NoticeRow(S(), 2);
    const int mark_row = MarkRow(S(), 2);
    ASSERT_EQ(Run(), c.waits_passed == 3 ? -1 : 3);
    const std::string label = c.carrier == kAkagi ? "神風 !" : "空襲  ";
    switch (c.waits_passed) {
      case 0:
        EXPECT_EQ(Text(12, notice_row, 6), label);
        EXPECT_EQ(Colour(12, notice_row), '3');
        EXPECT_EQ(S().GrudgeTable[2][1], 1);  // counted before the label
        break;
      case 1:
        EXPECT_EQ(Text(12, mark_row, 6), "命中!!");
        EXPECT_EQ(Colour(12, mark_row), '2');
        break;
      case 2:
        EXPECT_EQ(Text(69, 14, 4), "大和");  // the sunk notice
        EXPECT_EQ(Text(12, mark_row, 6), "命中!!");
        break;
      default:
        EXPECT_EQ(Text(12, notice_row, 6), std::string(6, ' '));
        EXPECT_EQ(Text(12, mark_row, 6), std::string(6, ' '));  // the band is redrawn
        EXPECT_EQ(Text(9, ValueRow(S(), 2), 2), "  ");          // 大和 is gone
        EXPECT_EQ(result_, AirRaidResult::kFlown);
        ExpectAllDrawsUsed();
        ExpectInvariants();
    }
  }
}

TEST_F(AirRaidTest, EachCarrierRanksAgainAndAMissStillCounts) {
  // The three rankings put seats 2, 4 and 3 on top. Seat 4's ships are all below Value 3, so
  // the second carrier's strike is lost and the third still flies; both strikes miss.
  Seats(4, 1)
      .Ships(1, {kArkRoyal, kHornet, kAkagi})
      .Ships(2, {kNevada})
      .Ships(3, {kKirishima})
      .Ships(4, {kTexas});
  SetValue(kTexas, 2);
  Noise({2});
  Randoms({kRaidMiss});
  Noise({4});
  Noise({3});
  Randoms({kKamikazeMiss});
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(result_, AirRaidResult::kFlown);
  EXPECT_EQ(S().GrudgeTable[2][1], 1);
  EXPECT_EQ(S().GrudgeTable[4][1], 0);
  EXPECT_EQ(S().GrudgeTable[3][1], 1);
  EXPECT_EQ(S().AirAttackDone, 1);
  EXPECT_EQ(S().TargetPlayer, 3);
  for (int p = 2; p <= 4; ++p)
    EXPECT_EQ(S().PlayerTable[p].FleetSize, 1);
  ExpectAllDrawsUsed();
  ExpectInvariants();
}

struct RestCase {
  std::vector<int> carriers;
  std::vector<double> strikes;  // the draws after each ranking, in carrier order
  int rest;
};

TEST_F(AirRaidTest, TheRestCountAfterTheRaid) {
  const RestCase cases[] = {
      {{kArkRoyal}, {kRaidHit}, 0},  // no rest draw after a type-3 hit
      {{kAkagi}, {kKamikazeMiss}, 2},
      {{kAkagi}, {kKamikazeHit, kRestKept}, 2},
      {{kAkagi}, {kKamikazeHit, kRestThree}, 3},
      {{kAkagi, kShokaku}, {kKamikazeHit, kRestThree, kKamikazeMiss}, 3},  // a later one keeps 3
      {{kAkagi, kShokaku}, {kKamikazeMiss, kKamikazeHit, kRestThree}, 3},
      {{kArkRoyal, kAkagi}, {kRaidHit, kKamikazeHit, kRestKept}, 2},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.carriers.size() << " carriers, " << c.strikes.size()
                                    << " draws, rest " << c.rest);
    Reset();
    StateBuilder b = Seats(4, 1).Ships(2, {kNevada, kYamato, kMusashi});
    for (int carrier : c.carriers)
      b.Ships(1, {carrier});
    // Each carrier ranks, then draws for its hit and, after a kamikaze hit, for the rest.
    std::size_t next = 0;
    for (std::size_t k = 0; k < c.carriers.size(); ++k) {
      Noise();
      const double hit = c.strikes[next++];
      T().random.Push(hit);
      if (c.carriers[k] != kArkRoyal && hit == kKamikazeHit) T().random.Push(c.strikes[next++]);
    }
    ASSERT_EQ(Run(), -1);
    EXPECT_EQ(S().CarrierRest[1], c.rest);
    EXPECT_EQ(result_, AirRaidResult::kFlown);
    ExpectAllDrawsUsed();
    ExpectInvariants();
  }
}

TEST_F(AirRaidTest, ARankingThatFindsNobodyEndsTheRaid) {
  // Seat 3 is under smoke and seat 4 has no fleet. The first carrier finding nobody (seat 2
  // under smoke as well) lets the turn go on with the draw; a later one, after the first has
  // sunk seat 2's last ship, ends the raid as flown.
  for (bool first : {true, false}) {
    SCOPED_TRACE(first);
    Reset();
    Seats(4, 1).Ships(1, {kArkRoyal, kHornet}).Ships(2, {kNevada}).Ships(3, {kKirishima});
    Smoke(3);
    if (first) Smoke(2);
    Noise();
    if (!first) {
      Randoms({kRaidHit});
      Noise();
    }
    ASSERT_EQ(Run(), -1);
    EXPECT_EQ(result_, first ? AirRaidResult::kDrawOn : AirRaidResult::kFlown);
    EXPECT_EQ(S().AirAttackDone, first ? 0 : 1);
    EXPECT_EQ(S().ShipTable[kNevada].Holder, first ? 2 : 9);
    ExpectAllDrawsUsed();
    ExpectInvariants();
  }
}

}  // namespace
