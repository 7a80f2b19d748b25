#include "effects/torpedo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/panels.h"
#include "board/text.h"
#include "effects/combat_fixture.h"

namespace {

constexpr int kTorpedoBoat = 91;
constexpr int kSubmarine = 93;
constexpr int kTexas = 10, kYamato = 49;

using Effect = void (*)(Game&);

class TorpedoTest : public CombatTest {
 protected:
  // Seat 1 attacks "大和", the second ship of seat 2.
  void Aim(int players, int card) {
    Build(players).Ships(2, {kTexas, kYamato}).Cards(1, {card});
    Play(1, card);
    S().TargetPlayer = 2;
    S().HitShip = kYamato;
    S().HitSlot = 2;
  }
};

// The largest r below k / 6, whose r x 6 is still below k.
double JustBelowSixths(int k) {
  return std::nextafter(k / 6.0, 0.0);
}

struct RollCase {
  Effect effect;
  int card;
  double r;
  bool hit;
};

TEST_F(TorpedoTest, OneSixthForATorpedoBoatAndOneThirdForASubmarine) {
  const RollCase cases[] = {
      {TorpedoBoatAttack, kTorpedoBoat, JustBelowSixths(1), true},
      {TorpedoBoatAttack, kTorpedoBoat, 1 / 6.0, false},
      {SubmarineAttack, kSubmarine, JustBelowSixths(2), true},
      {SubmarineAttack, kSubmarine, 2 / 6.0, false},
  };
  for (const RollCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "card " << c.card << ", r " << c.r);
    Reset();
    Aim(4, c.card);
    T().random.Push(c.r);
    ASSERT_EQ(Run(c.effect), -1);
    EXPECT_EQ(T().random.Remaining(), 0u);
    const Ship& yamato = S().ShipTable[kYamato];
    // A hit sinks a full-strength ship outright; Value and Hits are never looked at.
    EXPECT_EQ(yamato.Holder, c.hit ? 9 : 2);
    EXPECT_EQ(yamato.Value, 9);
    EXPECT_EQ(yamato.Hits, 0);
    EXPECT_EQ(S().PlayerTable[1].Points, c.hit ? 9 : 0);
    EXPECT_EQ(S().GrudgeTable[2][1], c.hit ? 4 : 1);
    EXPECT_EQ(S().PlayerTable[2].FleetSize, c.hit ? 1 : 2);
    EXPECT_EQ(Text(9, 8, 4), c.hit ? "    " : "大和");
    ExpectInvariantsAfterClose();
  }
}

struct LabelCase {
  Effect effect;
  int card;
  int players;
  int notice_row, mark_row;
  int label_col;
  const char* name;
  int grudge_during_wait;
  const char* label_during_hit;  // eight cells from the label column
};

TEST_F(TorpedoTest, TheLabelItsGrudgeOrderAndWhenItIsErased) {
  const LabelCase cases[] = {
      // With four players a torpedo boat's label stays through the roll.
      {TorpedoBoatAttack, kTorpedoBoat, 4, 6, 7, 10, "魚雷艇", 1, "魚雷艇  "},
      // With five its nine blanks follow the wait; "命中!!" then shares the row.
      {TorpedoBoatAttack, kTorpedoBoat, 5, 5, 5, 10, "魚雷艇", 1, "  命中!!"},
      // A submarine waits before the grudge and keeps its label to the end.
      {SubmarineAttack, kSubmarine, 4, 6, 7, 12, "潜水艦", 0, "潜水艦  "},
      {SubmarineAttack, kSubmarine, 5, 5, 5, 12, "潜水艦", 0, "命中!!  "},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "card " << c.card << ", " << c.players << " players");
    // Blocked in the wait on the label.
    Reset();
    Aim(c.players, c.card);
    S().MessageTime = 9;
    T().random.Push(0.0);
    ASSERT_EQ(Run(c.effect), 3);
    EXPECT_EQ(Text(c.label_col, c.notice_row, 6), c.name);
    EXPECT_EQ(Colour(c.label_col, c.notice_row), '3');
    EXPECT_EQ(S().GrudgeTable[2][1], c.grudge_during_wait);
    EXPECT_EQ(T().random.Remaining(), 1u);  // the roll comes after the wait

    // Blocked in the hit notice's wait.
    Reset();
    Aim(c.players, c.card);
    S().MessageTime = 9;
    T().random.Push(0.0);
    T().backend.PushKeys("a");
    ASSERT_EQ(Run(c.effect), 3);
    EXPECT_EQ(Text(c.label_col, c.notice_row, 8), c.label_during_hit);
    EXPECT_EQ(Text(12, c.mark_row, 6), "命中!!");
    EXPECT_EQ(Colour(12, c.mark_row), '2');

    // Through the sunk notice to the end: the label and "命中!!" are gone.
    Reset();
    Aim(c.players, c.card);
    S().MessageTime = 9;
    T().random.Push(0.0);
    T().backend.PushKeys("abc");
    ASSERT_EQ(Run(c.effect), -1);
    EXPECT_EQ(Row(c.notice_row), "");
    EXPECT_EQ(Row(c.mark_row), "");
  }
}

TEST_F(TorpedoTest, ALabelAtTheSeventhSlotLeavesAStandingSquadronsMarkerWhole) {
  // With eight players the notice row is the name row, whose column 63 holds "DD".
  for (Effect effect : {TorpedoBoatAttack, SubmarineAttack}) {
    const int card = effect == TorpedoBoatAttack ? kTorpedoBoat : kSubmarine;
    SCOPED_TRACE(testing::Message() << "card " << card);
    Reset();
    Build(8).Ships(2, {1, 2, 3, 4, 5, 6, 7}).Cards(1, {card});
    Play(1, card);
    S().TargetPlayer = 2;
    S().HitShip = 7;
    S().HitSlot = 7;
    S().PlayerTable[2].Squadron = 4;
    S().SquadronCount = 1;
    ASSERT_EQ(NoticeRow(S(), 2), NameRow(S(), 2));
    PrintAt(T().game, 63, NameRow(S(), 2), 5, "DD");
    T().random.Push(0.99);  // a miss: the band is not redrawn over the marker's row
    ASSERT_EQ(Run(effect), -1);
    EXPECT_EQ(Text(63, NameRow(S(), 2), 2), "DD");
    EXPECT_EQ(Text(55, NameRow(S(), 2), 6), std::string(6, ' '));
  }
}

TEST_F(TorpedoTest, NoTargetPlayerNoAttack) {
  for (Effect effect : {TorpedoBoatAttack, SubmarineAttack}) {
    Reset();
    Aim(4, kTorpedoBoat);
    S().TargetPlayer = 0;
    S().MessageTime = 9;
    ASSERT_EQ(Run(effect), -1);  // no wait, and no roll: the scripted source is empty
    EXPECT_EQ(S().GrudgeTable[2][1], 0);
    EXPECT_EQ(S().ShipTable[kYamato].Holder, 2);
    EXPECT_EQ(Row(6), "");
  }
}

}  // namespace
