/*
 * Deals ships and cards with chosen random numbers and checks the tables, the counters and the
 * board afterwards. Each pushed number selects one table row, so a test decides in advance which
 * ship or card is tried and in what order. DealShip and DrawCard serve CurrentPlayer, which must
 * be set first, while DealRound goes through the seats itself. CheckInvariants then compares the
 * state as a whole, so a holder changed without its counter shows up.
 */
#include "board/dealing.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "board/panels.h"
#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

// The random value that makes INT(r x rows) + 1 pick the given row.
double PickRow(int row, int rows) {
  // Aiming at the middle of the row keeps rounding from tipping the pick into a neighbour. Row 6
  // of 54 gives 5.5 / 54; times 54 that is 5.5, INT makes it 5, and adding 1 gives 6.
  return (row - 0.5) / rows;
}

class DealingTest : public testing::Test {
 protected:
  GameState& S() { return t_.state(); }
  void ExpectInvariants() {
    const std::vector<std::string> broken = CheckInvariants(S());
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
  }
  // Seat 2 has had mines of strength 3 laid on it by seat 4.
  void MineSeatTwo() {
    // The loop over ships calls this once per pass and expects the same points and grudge each
    // time, so it relies on the builder to reset what the previous loss left behind.
    StateBuilder(S(), 5);
    S().PlayerTable[2].Mines = 3;
    S().PlayerTable[2].MineLayer = 4;
    S().PlayerTable[4].Points = 10;
    S().CurrentPlayer = 2;
  }
  TestGame t_;
};

TEST_F(DealingTest, StrengthThreeShipsAreLostToMinesOfThree) {
  for (int s : {1, 2, 3, 51, 52, 53, 54}) {
    SCOPED_TRACE(s);
    MineSeatTwo();
    t_.random.Push(PickRow(s, 54));
    DealShip(t_.game);
    EXPECT_EQ(S().ShipTable[s].Holder, 9);
    EXPECT_EQ(S().PlayerTable[2].FleetSize, 0);
    EXPECT_EQ(S().PlayerTable[2].TypeCount[S().ShipTable[s].Type], 0);
    // The mine layer earns the strength of the lost ship: 10 + 3 = 13. The grudge of the same size
    // runs one way, from the victim to the layer.
    EXPECT_EQ(S().PlayerTable[4].Points, 13);
    EXPECT_EQ(S().GrudgeTable[2][4], 3);
    EXPECT_EQ(S().GrudgeTable[4][2], 0);
    EXPECT_EQ(t_.board().RowText(ValueRow(S(), 2)), "");  // gone from the band again
    EXPECT_EQ(S().ArrivingShip, 0);
    ExpectInvariants();
  }
}

TEST_F(DealingTest, ALostShipIsShownAtValueZeroDuringTheNotice) {
  MineSeatTwo();
  S().MessageTime = 9;  // the notice waits for a click, so the deal stops there
  t_.random.Push(PickRow(1, 54));
  // Run returns 3 because the notice waits for input and none was pushed. This freezes the deal
  // halfway, where the board can be inspected.
  EXPECT_EQ(t_.Run(DealShip), 3);
  EXPECT_EQ(S().PanelPlayer, 2);
  EXPECT_EQ(t_.board().TextAt(0, NameRow(S(), 2), 8), "GRAFSPEE");
  EXPECT_EQ(t_.board().TextAt(0, ValueRow(S(), 2), 7), "11  0/3");
  // The ship stands in the band uncounted, and the invariants hold at this wait too.
  EXPECT_EQ(S().ShipTable[1].Holder, 2);
  EXPECT_EQ(S().ArrivingShip, 1);
  ExpectInvariants();
}

TEST_F(DealingTest, AStrengthFourShipArrivesAtValueOne) {
  MineSeatTwo();
  t_.random.Push(PickRow(6, 54));
  DealShip(t_.game);
  EXPECT_EQ(S().ShipTable[6].Holder, 2);
  // The mines take 3 off the strength of 4. A ship left with at least 1 joins the fleet, and the
  // layer gets neither points nor a grudge.
  EXPECT_EQ(S().ShipTable[6].Value, 1);
  EXPECT_EQ(S().PlayerTable[2].FleetSize, 1);
  EXPECT_EQ(S().PlayerTable[2].TypeCount[2], 1);
  EXPECT_EQ(S().PlayerTable[4].Points, 10);
  EXPECT_EQ(S().GrudgeTable[2][4], 0);
  ExpectInvariants();
}

TEST_F(DealingTest, PicksSkipShipsAfloatOrSunk) {
  StateBuilder(S(), 4).Ships(1, {10});
  SetShipHolder(S(), 20, 9);
  S().CurrentPlayer = 3;
  // Row 10 is afloat and row 20 sunk, so each is refused, the repeated 10 as well, and 30 is
  // taken. A refused pick uses up one random number, which is why none remain.
  for (int row : {10, 20, 10, 30})
    t_.random.Push(PickRow(row, 54));
  DealShip(t_.game);
  EXPECT_EQ(S().ShipTable[30].Holder, 3);
  EXPECT_EQ(S().ShipTable[30].Value, 5);
  EXPECT_EQ(t_.random.Remaining(), 0u);
  ExpectInvariants();
}

TEST_F(DealingTest, AnEmptyPoolOrDeckFailsInsteadOfSpinning) {
  StateBuilder(S(), 8);
  for (int s = 1; s <= kShipCount; ++s)
    SetShipHolder(S(), s, 9);
  for (int c = 1; c <= kCardCount; ++c)
    SetCardHolder(S(), c, 9);
  S().CurrentPlayer = 1;
  EXPECT_THROW(DealShip(t_.game), std::logic_error);
  EXPECT_THROW(DrawCard(t_.game), std::logic_error);
  // DeckCount still shows a full deck although no card is free, so the refusal has to come from
  // the holders and not from this counter.
  EXPECT_EQ(S().DeckCount, kCardCount);  // nothing changed
}

TEST_F(DealingTest, AFullFleetTakesNoEighthShip) {
  StateBuilder(S(), 4).Ships(1, {1, 2, 3, 4, 5, 6, 7});
  S().CurrentPlayer = 1;
  // Ship 40 is free, so the throw can only come from the fleet already holding seven.
  t_.random.Push(PickRow(40, 54));
  EXPECT_THROW(DealShip(t_.game), std::logic_error);
  EXPECT_EQ(S().ShipTable[40].Holder, 0);
}

TEST_F(DealingTest, DrawCardTakesAFreeCardFromTheDeck) {
  StateBuilder(S(), 6).Cards(1, {50});
  S().CurrentPlayer = 4;
  for (int row : {50, 108})
    t_.random.Push(PickRow(row, 108));
  DrawCard(t_.game);
  EXPECT_EQ(S().CardTable[108].Holder, 4);
  EXPECT_EQ(S().DrawnCard, 108);
  // One card was in a hand and one is drawn now: 108 - 2 = 106. The refused card 50 does not
  // count.
  EXPECT_EQ(S().DeckCount, 106);
  ExpectInvariants();
}

TEST_F(DealingTest, DealRoundDealsShipCardShipCardInSeatOrder) {
  StateBuilder(S(), 4);
  S().LeadPlayer = 3;  // the deal ignores the lead player
  // Seat p gets ships 10p + 1 .. 10p + 5 and cards 10p + 1 .. 10p + 5, alternating.
  for (int p = 1; p <= 4; ++p) {
    for (int i = 1; i <= 5; ++i) {
      t_.random.Push(PickRow(10 * p + i, 54));
      // Ship and card picks scale differently, so a wrong order shows. The number for card 11,
      // read as a ship pick, gives 10.5 / 108 x 54 = 5.25 and so ship 6.
      t_.random.Push(PickRow(10 * p + i, 108));
    }
  }
  DealRound(t_.game);
  for (int p = 1; p <= 4; ++p) {
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(S().ShipTable[10 * p + i].Holder, p);
      EXPECT_EQ(S().CardTable[10 * p + i].Holder, p);
    }
  }
  EXPECT_EQ(S().DeckCount, 88);
  ExpectInvariants();
}

TEST_F(DealingTest, DealRoundLeavesTheDeckForEveryPlayerCount) {
  // Five cards go to each seat: 108 - 5 x 4 = 88, down to 108 - 5 x 8 = 68.
  const int left[] = {88, 83, 78, 73, 68};
  for (int players = 4; players <= 8; ++players) {
    SCOPED_TRACE(players);
    TestGame t;
    SeededRandom seeded(static_cast<std::int64_t>(players));
    // Far more numbers than the 80 picks of eight players, because picks that hit a taken row are
    // repeated. The seed is fixed per player count, so a failure can be reproduced.
    for (int i = 0; i < 2000; ++i)
      t.random.Push(seeded.Random());
    StateBuilder(t.state(), players);
    t.state().DeckCount = 108;
    t.state().ShipTable[7].Value = 2;  // every Value goes back to Strength, pool ships too
    DealRound(t.game);
    const GameState& s = t.state();
    EXPECT_EQ(s.DeckCount, left[players - 4]);
    for (int p = 1; p <= players; ++p) {
      EXPECT_EQ(s.PlayerTable[p].FleetSize, 5);
      EXPECT_EQ(HandSize(s, p), 5);
    }
    for (int r = 1; r <= kShipCount; ++r)
      EXPECT_EQ(s.ShipTable[r].Value, s.ShipTable[r].Strength);
    const std::vector<std::string> broken = CheckInvariants(s);
    EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
  }
}

}  // namespace
