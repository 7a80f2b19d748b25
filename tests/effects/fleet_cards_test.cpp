/*
 * Applies the mine, sweeper, smoke, squadron and reinforcement effects to built fleets and
 * compares the game state and seat 2's band with the expected result. Mines lower ship values and
 * leave a running total on the player, which later changes what a newly dealt ship starts with and
 * what a sweep returns. PlayAt chains several effects in one test, while Run is used where a wait
 * may stop the effect.
 */
#include "effects/fleet_cards.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/combat_fixture.h"
#include "effects/gunfire.h"

namespace {

constexpr int kMine1 = 87, kMine2 = 89;
constexpr int kGunfire14x2 = 29;
constexpr int kSweeper = 73, kSquadron = 75, kSquadron2 = 76, kSmoke = 77, kReinforcement = 95;

constexpr int kTexas = 10, kNevada = 11, kKirishima = 12;
constexpr int kKingGeorge = 22, kBismarck = 35, kYamato = 49;

// Rows of seat 2 with four players.
constexpr int kNameRow = 8, kValueRow = 9, kHandRow = 10;

using Effect = void (*)(Game&);

// The random value that makes a deal pick the given ship row.
double PickShip(int row) {
  // The midpoint of the row's 1/54 share stays clear of rounding at either edge: row 49 gives 48.5
  // / 54, about 0.898.
  return (row - 0.5) / 54;
}

class FleetCardsTest : public CombatTest {
 protected:
  // Seat p plays `card` (already in its hand) at seat `target`, and the close puts it away.
  void PlayAt(int p, int card, int target, Effect effect) {
    Play(p, card);
    S().TargetPlayer = target;
    effect(T().game);
    // The card goes to holder 9 after the effect has run, so the next PlayAt starts with this one
    // already put away.
    SetCardHolder(S(), card, 9);
  }
};

TEST_F(FleetCardsTest, MinesOfTwoSinkAShipOfValueTwoAsTheyAreLaid) {
  for (int keys : {0, 1}) {
    SCOPED_TRACE(keys);
    Reset();
    Build(4).Ships(2, {kTexas, kNevada, kKirishima}).Cards(1, {kMine2});
    S().ShipTable[kTexas].Value = 2;
    S().ShipTable[kNevada].Value = 3;
    S().MessageTime = 9;
    T().backend.PushKeys(std::string(static_cast<std::size_t>(keys), 'k'));
    Play(1, kMine2);
    S().TargetPlayer = 2;
    // The sunk notice for TEXAS is the one wait: without a key the run stops there, and with one
    // key it goes on to the other ships.
    ASSERT_EQ(Run(LayMines), keys == 0 ? 3 : -1);
    // The attacker gains the Strength; the grudge rises by 2 for the mine and 3 for the loss.
    EXPECT_EQ(S().ShipTable[kTexas].Holder, 9);
    EXPECT_EQ(S().PlayerTable[1].Points, 4);
    EXPECT_EQ(S().GrudgeTable[2][1], 5);
    EXPECT_EQ(Text(55, kHandRow, 6), "機雷-2");
    EXPECT_EQ(Colour(55, kHandRow), '3');
    EXPECT_EQ(Colour(60, kHandRow), '3');
    // The band was redrawn without the ship before its sunk notice.
    EXPECT_EQ(Text(0, kNameRow, 8), "NEVADA  ");
    if (keys == 0) {
      EXPECT_EQ(Text(69, 14, 5), "TEXAS");
      continue;
    }
    // Each surviving ship loses the same 2: NEVADA goes from 3 to 1 and the undamaged KIRISHIMA
    // from 5 to 3.
    EXPECT_EQ(S().ShipTable[kNevada].Value, 1);
    EXPECT_EQ(S().ShipTable[kKirishima].Value, 3);
    EXPECT_EQ(S().PlayerTable[2].Mines, 2);
    EXPECT_EQ(S().PlayerTable[2].MineLayer, 1);
    EXPECT_EQ(Text(0, kValueRow, 16), "14  1/5  14  3/5");
    ExpectInvariantsAfterClose();
  }
}

TEST_F(FleetCardsTest, ASweepGivesBackExactlyTheMinesOfEveryLayingAndOfALaterShip) {
  Build(4)
      .Ships(2, {kKingGeorge, kBismarck})
      .Cards(1, {kMine2, kGunfire14x2})
      .Cards(3, {kMine1})
      .Cards(2, {kSweeper, kReinforcement});
  PlayAt(1, kMine2, 2, LayMines);
  PlayAt(3, kMine1, 2, LayMines);
  EXPECT_EQ(Text(55, kHandRow, 6), "機雷-3");
  // The layings add up, 2 + 1 = 3, while MineLayer keeps just the latest layer, seat 3.
  EXPECT_EQ(S().PlayerTable[2].Mines, 3);
  EXPECT_EQ(S().PlayerTable[2].MineLayer, 3);
  EXPECT_EQ(S().GrudgeTable[2][3], 1);

  // A ship dealt now starts short by the total so far.
  T().random.Push(PickShip(kYamato));
  PlayAt(2, kReinforcement, 0, Reinforce);
  // 大和 has Strength 9 and enters with 9 - 3 = 6.
  EXPECT_EQ(S().ShipTable[kYamato].Value, 6);

  // Gunfire damage is not the sweep's to give back.
  S().TargetSlot = 1;
  S().TargetShip = kKingGeorge;
  PlayAt(1, kGunfire14x2, 2, FireGun);
  // 6 less 3 for the mines and 2 for the shell leaves 1.
  EXPECT_EQ(S().ShipTable[kKingGeorge].Value, 1);

  PlayAt(2, kSweeper, 0, SweepMines);
  // The sweep returns the total of 3 to each ship: 1 + 3 = 4 here, still 2 short of full Strength
  // because of the gunfire, while the other two are whole again.
  EXPECT_EQ(S().ShipTable[kKingGeorge].Value, 4);
  EXPECT_EQ(S().ShipTable[kBismarck].Value, 8);
  EXPECT_EQ(S().ShipTable[kYamato].Value, 9);
  EXPECT_EQ(S().PlayerTable[2].Mines, 0);
  EXPECT_EQ(S().PlayerTable[2].MineLayer, 0);
  EXPECT_EQ(Text(55, kHandRow, 6), "      ");
  EXPECT_EQ(Text(0, kValueRow, 25), "14  4/6  15  8/8  18  9/9");
  ExpectInvariantsAfterClose();
}

TEST_F(FleetCardsTest, SmokeDrawsTheFleetGreen) {
  Build(4).Ships(2, {kTexas}).Cards(2, {kSmoke});
  Play(2, kSmoke);
  LaySmoke(T().game);
  EXPECT_EQ(S().PlayerTable[2].Smoke, 1);
  EXPECT_EQ(Text(0, kNameRow, 5), "TEXAS");
  EXPECT_EQ(Colour(0, kNameRow), '4');
  EXPECT_EQ(Colour(6, kValueRow), '4');
}

TEST_F(FleetCardsTest, TwoSquadronsLaunchedStandSideBySide) {
  Build(4).Ships(2, {kTexas}).Ships(3, {kNevada}).Cards(2, {kSquadron}).Cards(3, {kSquadron2});
  Play(2, kSquadron);
  LaunchSquadron(T().game);
  Play(3, kSquadron2);
  LaunchSquadron(T().game);
  EXPECT_EQ(S().SquadronCount, 2);
  for (int p : {2, 3}) {
    SCOPED_TRACE(p);
    // With four players each seat's band is six rows below the last: seat 2 has rows 8 and 9, seat
    // 3 has rows 14 and 15.
    const int name_row = 6 * p - 4, value_row = 6 * p - 3;
    EXPECT_EQ(S().PlayerTable[p].Squadron, 4);
    EXPECT_EQ(Text(63, name_row, 2), "DD");
    EXPECT_EQ(Colour(63, name_row), '2');
    EXPECT_EQ(Text(63, value_row, 2), " 4");
    EXPECT_EQ(Colour(64, value_row), '5');
  }
  ExpectInvariantsAfterClose();
}

TEST_F(FleetCardsTest, AReinforcementDealsTheSeventhShipAndBanksAnEighth) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    Reset();
    StateBuilder builder = Build(4);
    builder.Ships(2, {1, 2, 3, 4, 5, 6}).Cards(2, {kReinforcement});
    if (full) {
      builder.Ships(2, {7});
    } else {
      T().random.Push(PickShip(kYamato));
    }
    Play(2, kReinforcement);
    Reinforce(T().game);
    // The dealt ship uses up the one scripted value; with a full fleet none was pushed, so banking
    // must not draw a random number.
    EXPECT_EQ(T().random.Remaining(), 0u);
    EXPECT_EQ(S().PlayerTable[2].FleetSize, 7);
    EXPECT_EQ(S().PlayerTable[2].Reinforcements, full ? 1 : 0);
    EXPECT_EQ(S().ShipTable[kYamato].Holder, full ? 0 : 2);
    // Column 54 is slot 7, at nine columns a slot. In the full case ship 7 already holds that
    // slot, so blanks here show that banking does not redraw the band.
    EXPECT_EQ(Text(54, kNameRow, 4), full ? "    " : "大和");
    ExpectInvariantsAfterClose();
  }
}

}  // namespace
