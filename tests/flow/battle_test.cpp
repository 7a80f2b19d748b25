/*
 * Checks how a battle begins, settles its opening hands, cycles through turns and is scored and
 * cleared at its end. Each test lays out a state with StateBuilder and direct field writes, runs
 * one step of the battle and then reads back the state, and in some tests the board. Draws come
 * from a queue in the test game, so the values must be pushed before the run and in the order the
 * game will ask for them. BattleEnd is called directly, the other steps go through Run, whose
 * result tells how the flow stopped.
 */
#include "flow/battle.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "board/messages.h"
#include "board/panels.h"
#include "game/game_keeper.h"
#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

// The random value that makes INT(r x rows) + 1 pick the given row.
double PickRow(int row, int rows) {
  // The half puts the value in the middle of the row's slice, away from the rounding at its edges.
  // PickRow(100, 108) is 99.5 / 108; times 108 gives 99.5, INT makes it 99, and adding 1 gives row
  // 100.
  return (row - 0.5) / rows;
}

// Queues draws from a seeded generator for tests that need a repeatable deal but not particular
// cards. The count only has to cover what the deal uses, since these tests do not ask for an empty
// queue afterwards.
void PushSeeded(TestGame& t, int seed, int count) {
  SeededRandom seeded(seed);
  for (int i = 0; i < count; ++i)
    t.random.Push(seeded.Random());
}

void ExpectInvariants(const GameState& s) {
  const std::vector<std::string> broken = CheckInvariants(s);
  EXPECT_TRUE(broken.empty()) << testing::PrintToString(broken);
}

TEST(BattleStart, DealsAndDrawsTheFirstBoardAndSwitchesTheFunctionKeysOn) {
  TestGame t;
  StateBuilder(t.state(), 5).Control(5, 1);
  t.state().PlayerTable[2].Points = 42;
  t.state().OpenMode = 0;
  PushSeeded(t, 7, 400);
  // Starts as the opposite of the expected answer, so that a run stopped before the assignment
  // fails the test.
  bool goes_on = false;
  EXPECT_EQ(t.Run([&](Game& g) { goes_on = BattleStart(g); }), -1);
  EXPECT_TRUE(goes_on);
  const GameState& s = t.state();
  // 108 cards less five hands of five: 108 - 25 = 83.
  EXPECT_EQ(s.DeckCount, 83);
  ExpectInvariants(s);
  EXPECT_TRUE(t.screen.FunctionKeyEnabled(1));
  EXPECT_TRUE(t.screen.FunctionKeyEnabled(2));
  EXPECT_EQ(t.board().TextAt(68, 1, 10), "ザルバトス");
  EXPECT_EQ(t.board().ColourAt(68, 1), '2');
  // Seat 5 is the only person, so its number alone has colour '1'. Seat 2 alone has points, and
  // they are printed right-aligned in three cells.
  for (int p = 1; p <= 5; ++p) {
    const int hand = HandRow(s, p);
    EXPECT_EQ(t.board().TextAt(0, hand, 1), std::to_string(p));
    EXPECT_EQ(t.board().ColourAt(0, hand), p == 5 ? '1' : '2');
    EXPECT_EQ(t.board().TextAt(61, hand, 3), p == 2 ? " 42" : "  0");
    EXPECT_EQ(t.board().TextAt(29, hand, 3), " 4 ");  // face down: slot numbers
    EXPECT_EQ(t.board().TextAt(41, ValueRow(s, p), 1), "/");
  }
}

TEST(BattleStart, AWinnerLeavesTheFunctionKeysOffAndTheTitleOut) {
  TestGame t;
  StateBuilder(t.state(), 4);
  // 100 points already decide the game, so BattleStart returns false instead of opening another
  // battle.
  t.state().PlayerTable[3].Points = 100;
  PushSeeded(t, 3, 400);
  // Both keys are switched on first, so that finding them off afterwards shows that BattleStart
  // did it.
  t.screen.EnableFunctionKey(1, true);
  t.screen.EnableFunctionKey(2, true);
  bool goes_on = true;
  EXPECT_EQ(t.Run([&](Game& g) { goes_on = BattleStart(g); }), -1);
  EXPECT_FALSE(goes_on);
  EXPECT_FALSE(t.screen.FunctionKeyEnabled(1));
  EXPECT_FALSE(t.screen.FunctionKeyEnabled(2));
  EXPECT_EQ(t.board().TextAt(61, 16, 3), "100");  // the board was shown first
  EXPECT_EQ(t.board().RowText(1), "");            // no title
}

// Four players; seat 1, a person, opens with the forced cards 90, 95 and 104. The other
// three seats already carry mines, so the mine 90 is thrown away without a prompt.
class OpeningPassTest : public testing::Test {
 protected:
  void SetUp() override {
    StateBuilder(S(), 4)
        .Control(1, 1)
        .Ships(1, {1, 2, 3, 4, 5})
        .Cards(1, {1, 2, 90, 95, 104})
        .Ships(2, {6})
        .Cards(2, {11, 12, 13, 14, 15})
        .Ships(3, {7})
        .Cards(3, {16, 17, 18, 19, 20})
        .Ships(4, {8})
        .Cards(4, {21, 22, 23, 24, 25});
    // Each mine is entered in three places: the seat's count, the seat that laid it, and one point
    // off the ship the seat holds. Ships 6, 7 and 8 belong to seats 2, 3 and 4, so the inner loop
    // finds one ship for each seat.
    for (int q = 2; q <= 4; ++q) {
      S().PlayerTable[q].Mines = 1;
      S().PlayerTable[q].MineLayer = 1;
      for (int s : {6, 7, 8})
        if (S().ShipTable[s].Holder == q) S().ShipTable[s].Value -= 1;
    }
    S().LeadPlayer = 1;
    S().OpenMode = 0;
    InstallClickHandler(t_.game);
  }
  GameState& S() { return t_.state(); }
  TestGame t_;
};

// The queue is read in order, so the pushes spell out the sequence expected: 104, 100, 95, 90.
// Draws over 108 rows pick cards and draws over 54 pick ships. Replacements 3, 4 and 5 need no
// resolving and stay in the hand.
TEST_F(OpeningPassTest, ResolvesTheHighestRowFirstAndAReplacementAtItsOwnRow) {
  // 104 is thrown away and replaced by 100, a reinforcement above 95: it goes before 95.
  t_.random.Push(PickRow(100, 108));  // replacement of 104
  t_.random.Push(PickRow(10, 54));    // 100 deals TEXAS
  t_.random.Push(PickRow(3, 108));    // replacement of 100
  t_.random.Push(PickRow(11, 54));    // 95 deals NEVADA
  t_.random.Push(PickRow(4, 108));    // replacement of 95
  t_.random.Push(PickRow(5, 108));    // replacement of 90, thrown away without a prompt
  EXPECT_EQ(t_.Run(OpeningPass), -1);
  const GameState& s = S();
  // A value left over would mean that a replacement or a ship deal did not take place.
  EXPECT_EQ(t_.random.Remaining(), 0u);
  // Holder 9 marks cards that are spent; seats use their own numbers, and 0 means held by nobody.
  for (int card : {90, 95, 100, 104})
    EXPECT_EQ(s.CardTable[card].Holder, 9) << card;
  for (int card : {1, 2, 3, 4, 5})
    EXPECT_EQ(s.CardTable[card].Holder, 1) << card;
  EXPECT_EQ(s.ShipTable[10].Holder, 1);
  EXPECT_EQ(s.ShipTable[11].Holder, 1);
  // Five ships from the setup plus rows 10 and 11, one from each reinforcement card.
  EXPECT_EQ(s.PlayerTable[1].FleetSize, 7);
  EXPECT_EQ(s.PlayerTable[2].Mines, 1);  // the mine went nowhere
  // Four hands of five are held and four cards are spent, which leaves 84.
  EXPECT_EQ(s.DeckCount, 108 - 20 - 4);
  ExpectInvariants(s);
  EXPECT_EQ(CheckInvariants(s, InvariantMoment::kBetweenTurns), std::vector<std::string>{});
}

TEST_F(OpeningPassTest, APersonSeesTheHandFaceUpOnlyWhileResolvingIt) {
  // The same six draws as in the test before: 10 and 11 are ships out of 54, the rest cards out of
  // 108.
  for (int row : {100, 10, 3, 11, 4, 5})
    t_.random.Push(PickRow(row, row == 10 || row == 11 ? 54 : 108));
  EXPECT_EQ(t_.Run(OpeningPass), -1);
  EXPECT_EQ(S().OpenMode, 0);
  EXPECT_EQ(t_.board().TextAt(2, HandRow(S(), 1), 3), " 1 ");  // face down again
}

// A seat without ships loses 10, a lone survivor gains 10, and the lead goes to the highest score
// after that. In the tie case seat 3 drops from 40 to 30 and meets seats 2 and 4 there, so seat 2
// leads as the lowest of them.
TEST(BattleEnd, ScoresSurvivorsAndMakesTheLeaderOpenTheNextBattle) {
  struct Case {
    const char* name;
    std::vector<int> fleets;         // ships afloat per seat 1..4
    std::vector<int> points_before;  // per seat
    std::vector<int> points_after;
    int lead;
  };
  const Case cases[] = {
      {"no survivor: everybody loses 10, nobody gains",
       {0, 0, 0, 0},
       {5, 0, 7, 1},
       {-5, -10, -3, -9},
       3},
      {"a sole survivor gains 10", {0, 2, 0, 0}, {5, 0, 7, 1}, {-5, 10, -3, -9}, 2},
      {"two survivors gain nothing", {1, 2, 0, 0}, {5, 0, 7, 1}, {5, 0, -3, -9}, 1},
      {"a tie for the lead goes to the lower seat",
       {1, 1, 0, 1},
       {20, 30, 40, 30},
       {20, 30, 30, 30},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    StateBuilder builder(t.state(), 4);
    // Runs on across the seats, so that no ship is given to two of them.
    int ship = 1;
    for (int p = 1; p <= 4; ++p) {
      for (int i = 0; i < c.fleets[p - 1]; ++i)
        builder.Ships(p, {ship++});
      t.state().PlayerTable[p].Points = c.points_before[p - 1];
    }
    // Seat 3 has no ship afloat in any of the cases, so it must lose its 10 points every time.
    t.state().PlayerTable[3].Reinforcements = 2;  // owed ships do not save a seat
    BattleEnd(t.game);
    for (int p = 1; p <= 4; ++p)
      EXPECT_EQ(t.state().PlayerTable[p].Points, c.points_after[p - 1]) << "seat " << p;
    EXPECT_EQ(t.state().LeadPlayer, c.lead);
  }
}

TEST(BattleEnd, ClearsTheBattleAndDividesGrudgesByFive) {
  TestGame t;
  StateBuilder(t.state(), 5).Ships(2, {35, 51}).Cards(2, {40, 91});
  GameState& s = t.state();
  s.ShipTable[35].Hits = 1;
  SetCardHolder(s, 30, 9);
  s.CardTable[30].PlayedOn = 35;
  // A reference into the live state, so the expectations below read what BattleEnd left there.
  Player& two = s.PlayerTable[2];
  two.Mines = 3;
  two.MineLayer = 4;
  two.Smoke = 1;
  two.Squadron = 4;
  two.Reinforcements = 1;
  two.Temperament = 2;
  two.Control = 1;
  s.SquadronCount = 1;
  // Integer division drops the remainder: 14 / 5 leaves 2, and 4 / 5 leaves 0, so small grudges
  // are forgotten after one battle.
  s.GrudgeTable[2][4] = 14;
  s.GrudgeTable[5][1] = 4;
  s.CarrierRest[2] = 3;
  s.OpenMode = 3;
  BattleEnd(t.game);
  EXPECT_EQ(two.FleetSize, 0);
  EXPECT_EQ(two.TypeCount, (std::array<int, 9>{}));
  EXPECT_EQ(two.Mines + two.MineLayer + two.Smoke + two.Squadron + two.Reinforcements, 0);
  EXPECT_EQ(two.Temperament, 2);
  EXPECT_EQ(two.Control, 1);
  EXPECT_EQ(s.ShipTable[35].Holder, 0);
  EXPECT_EQ(s.ShipTable[35].Hits, 0);
  EXPECT_EQ(s.CardTable[30].Holder, 0);
  EXPECT_EQ(s.CardTable[30].PlayedOn, 0);
  EXPECT_EQ(s.CardTable[91].Holder, 0);
  EXPECT_EQ(s.GrudgeTable[2][4], 2);
  EXPECT_EQ(s.GrudgeTable[5][1], 0);
  EXPECT_EQ(s.CarrierRest[2], 3);  // kept into the next battle
  EXPECT_EQ(s.OpenMode, 0);
  EXPECT_EQ(s.SquadronCount, 0);
}

// Mode 1 survives the end of a battle, while mode 3 in the test above falls back to 0.
TEST(BattleEnd, KeepsAnOpenGameOpen) {
  TestGame t;
  StateBuilder(t.state(), 4);
  t.state().OpenMode = 1;
  BattleEnd(t.game);
  EXPECT_EQ(t.state().OpenMode, 1);
}

TEST(TurnCycles, AnEmptyDeckEndsTheBattleBeforeTheNextTurn) {
  TestGame t;
  StateBuilder(t.state(), 6);
  t.state().LeadPlayer = 3;
  t.state().DeckCount = 0;
  EXPECT_EQ(t.Run(TurnCycles), -1);
  // The lead seat has become the current one by the time the empty deck stops the cycle.
  EXPECT_EQ(t.state().CurrentPlayer, 3);
  EXPECT_EQ(t.board().RowText(3), "");  // nothing was shown for the turn
}

// Counts the turn starts and stops the game after `limit` of them, so that a battle that
// never ends fails the test instead of hanging it.
class TurnLimit : public GameKeeper {
 public:
  explicit TurnLimit(int limit) : limit_(limit) {}
  void NextSetupSeed(std::optional<std::int64_t>) override {}
  void AtTurnStart(const Game&) override {
    // The count goes up before the comparison, so a limit of 100 throws at the hundredth turn
    // start, not after it.
    if (++turns >= limit_) throw std::runtime_error("the battle did not end");
  }
  void AtGameEnd() override {}
  int turns = 0;

 private:
  int limit_;
};

TEST(TurnCycles, ABattleWithoutAnySeatInItEndsAtTheFirstTurn) {
  TestGame t;
  StateBuilder(t.state(), 5).Cards(2, {1, 2, 3, 4, 5});
  t.state().LeadPlayer = 2;
  TurnLimit limit(100);
  t.game.keeper = &limit;
  EXPECT_EQ(t.Run(TurnCycles), -1);
  EXPECT_EQ(limit.turns, 1);
  EXPECT_EQ(t.state().PlayersInBattle, 0);
  EXPECT_EQ(t.state().CurrentPlayer, 2);
  // Nobody has ships: everybody loses 10 and nobody gains, and the next battle deals anew.
  BattleEnd(t.game);
  for (int p = 1; p <= 5; ++p)
    EXPECT_EQ(t.state().PlayerTable[p].Points, -10) << "seat " << p;
  // All five seats tie at -10, so the lead passes from seat 2 to the lowest seat.
  EXPECT_EQ(t.state().LeadPlayer, 1);
}

}  // namespace
