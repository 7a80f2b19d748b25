/*
 * Plays the end of a game won at the prepared table: it checks who wins, the two questions that
 * follow and what is cleared or reloaded after each answer. Status 3 means a question is still
 * waiting, -1 that Victory returned an answer, and 0 that the program ended. Stopping at the
 * second question lets a test see the state between the clearing and the reload.
 */
#include "flow/victory.h"

#include <gtest/gtest.h>

#include "board/messages.h"
#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

// The middles of the two buttons, YES from 550 to 620 by 290 to 324 and NO beneath it. Both
// questions use the same places.
constexpr int kYesX = 585, kYesY = 307;
constexpr int kNoX = 585, kNoY = 357;

class VictoryTest : public testing::Test {
 protected:
  // Seats 2 and 6 tie at 104 while seat 4 stops at 99, just short of winning. The other values are
  // unlike their cleared state, so a reset shows.
  void SetUp() override {
    StateBuilder(S(), 6).Ships(2, {35}).Control(3, 1).Control(6, 1);
    S().PlayerTable[2].Points = 104;
    S().PlayerTable[6].Points = 104;
    S().PlayerTable[4].Points = 99;
    S().StartingPoints = 12;
    S().CarrierRest[3] = 2;
    S().GrudgeTable[1][2] = 7;
    S().LeadPlayer = 4;
    S().MessageTime = 6;
    InstallClickHandler(t_.game);
  }
  GameState& S() { return t_.state(); }
  int RunVictory() {
    return t_.Run([&](Game& g) { answer_ = Victory(g); });
  }
  TestGame t_;
  // Means something only after status -1; otherwise Victory has not returned and this keeps its
  // initial value.
  ReplayAnswer answer_{};
};

TEST_F(VictoryTest, TheWinnerHasTheMostPointsAboveNinetyNineTheLowerSeatOnATie) {
  EXPECT_EQ(Winner(S()), 2);
  S().PlayerTable[2].Points = 100;
  // Seat 2 still qualifies with 100, but 104 is more: the lower seat counts only on a tie.
  EXPECT_EQ(Winner(S()), 6);
  S().PlayerTable[2].Points = S().PlayerTable[6].Points = 99;
  EXPECT_EQ(Winner(S()), 0);
}

TEST_F(VictoryTest, ShowsTheWinnerAndAsksForAReplayIgnoringClicksBesideTheButtons) {
  for (auto [x, y] : {std::pair{549, 307}, {621, 307}, {585, 289}, {585, 325}, {585, 330}})
    t_.backend.PushClick(x, y);
  EXPECT_EQ(RunVictory(), 3);
  EXPECT_EQ(t_.board().TextAt(67, 6, 11), " 2  VICTORY");
  EXPECT_EQ(t_.board().ColourAt(68, 6), '5');
  EXPECT_EQ(t_.board().TextAt(69, 12, 8), "REPLAY ?");
  EXPECT_EQ(t_.board().ColourAt(69, 12), '7');
  EXPECT_EQ(t_.board().PixelAt(550, 290), 15);  // YES outline
  EXPECT_EQ(t_.board().PixelAt(551, 341), 1);   // NO face
  EXPECT_EQ(S().PlayerTable[2].Points, 104);    // nothing cleared yet
}

TEST_F(VictoryTest, NoClearsTheScreenAndEndsTheProgram) {
  t_.backend.PushClick(550, 374);
  // 0 and not -1: the program ends inside Victory, so no answer reaches the caller.
  EXPECT_EQ(RunVictory(), 0);
  EXPECT_EQ(t_.board().RowText(6), "");
  EXPECT_EQ(t_.board().PixelAt(560, 350), 0);
}

TEST_F(VictoryTest, YesClearsTheGameAndAsksWhetherTheConditionsStay) {
  t_.backend.PushClick(kYesX, kYesY);
  // The second question waits with the game cleared and the tables not yet loaded again.
  EXPECT_EQ(RunVictory(), 3);
  EXPECT_EQ(t_.board().TextAt(67, 12, 12), "条件は同じ ?");
  EXPECT_EQ(t_.board().ColourAt(67, 12), '7');
  const GameState& s = S();
  EXPECT_EQ(s.PlayerTable[2].Points, 0);
  EXPECT_EQ(s.PlayerTable[2].FleetSize, 0);
  EXPECT_EQ(s.PlayerTable[3].Control, 1);
  EXPECT_EQ(s.ShipTable[35].Holder, 0);
  EXPECT_EQ(s.ShipTable[35].Strength, 0);  // the static columns too, until they are reloaded
  EXPECT_EQ(s.GunfireOrder[1], 0);
  EXPECT_EQ(s.CarrierRest[3], 0);
  EXPECT_EQ(s.GrudgeTable[1][2], 0);
}

TEST_F(VictoryTest, YesThenYesReplaysUnderTheSameConditions) {
  t_.backend.PushClick(kYesX, kYesY);
  t_.backend.PushClick(10, 10);  // ignored
  t_.backend.PushClick(kYesX, kYesY);
  EXPECT_EQ(RunVictory(), -1);
  EXPECT_EQ(answer_, ReplayAnswer::kSameConditions);
  const GameState& s = S();
  EXPECT_EQ(s.LeadPlayer, 1);
  // Each seat gets StartingPoints, which outlives the clearing as Control and MessageTime do.
  for (int p = 1; p <= 6; ++p)
    EXPECT_EQ(s.PlayerTable[p].Points, 12) << p;
  EXPECT_EQ(s.ShipTable[35].Strength, 8);
  EXPECT_EQ(s.GunfireOrder[14], 40);
  EXPECT_EQ(s.PlayerTable[6].Control, 1);
  EXPECT_EQ(s.PlayerCount, 6);
  EXPECT_EQ(s.MessageTime, 6);
  EXPECT_EQ(t_.board().RowText(12), "");
}

TEST_F(VictoryTest, YesThenNoAsksForNewConditions) {
  t_.backend.PushClick(kYesX, kYesY);
  t_.backend.PushClick(kNoX, kNoY);
  // Here NO returns to the caller, whereas NO to the first question ends the program.
  EXPECT_EQ(RunVictory(), -1);
  EXPECT_EQ(answer_, ReplayAnswer::kNewConditions);
  EXPECT_EQ(t_.board().RowText(6), "");
}

}  // namespace
