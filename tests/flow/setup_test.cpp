/*
 * Puts scripted clicks and typed lines through the questions asked before a game and checks the
 * answers left in the game state, the returned status and the board. Input is queued first, since
 * Run consumes it: Run gives -1 when the question finished and 3 when the input ran out while it
 * still waited. Click tables build a fresh TestGame per case, so that no answer or pixel carries
 * over; other tests share the fixture's game, where Seats stands in for an answered player count.
 * The last two tests queue a whole setup's answers in the order its questions come, plus one
 * random value per seat.
 */
#include "flow/setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/messages.h"
#include "support/test_game.h"

namespace {

// A click and what the question should make of it, or kIgnored.
struct ClickCase {
  int x, y;
  int expected;
};
// Not an answer of the questions checked with it: player counts start at 4, temperament levels at
// 1 and notice times at 0, so 0 could not serve here.
constexpr int kIgnored = -1;

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadTables(t.state());
    InstallClickHandler(t.game);
  }
  // Sets the player count and the layout values that follow from it without asking, for tests that
  // begin at a later question.
  void Seats(int player_count) {
    t.state().PlayerCount = player_count;
    SetLayoutValues(t.state());
  }
  std::string Row(int row) const { return t.board().RowText(row); }

  TestGame t;
};

// Runs one question per case on a fresh game with the single click and checks the answer it
// leaves in `field` (untouched, and the wait still blocked, for an ignored click).
template <typename Question>
void CheckClicks(const std::vector<ClickCase>& cases, Question question, int GameState::*field) {
  for (const ClickCase& c : cases) {
    TestGame game;
    InstallClickHandler(game.game);
    // Preset before the run, so that an ignored click must leave exactly this value and one
    // comparison serves both kinds of case.
    game.state().*field = kIgnored;
    game.backend.PushClick(c.x, c.y);
    const int status = game.Run(question);
    const std::string where = "click " + std::to_string(c.x) + ", " + std::to_string(c.y);
    EXPECT_EQ(status, c.expected == kIgnored ? 3 : -1) << where;
    EXPECT_EQ(game.state().*field, c.expected) << where;
  }
}

// The buttons begin 60 pixels apart and the gaps between them are shared out. The button of 4
// spans x 184 to 232 and that of 5 begins at 244, so the answer changes half-way: 237 gives 4 and
// 238 gives 5. The outer edges have no such margin, which is why 183 and 473 are ignored.
TEST_F(SetupTest, PlayerCountClickEdges) {
  CheckClicks({{184, 250, 4},
               {472, 250, 8},
               {183, 250, kIgnored},
               {473, 250, kIgnored},
               {300, 224, 6},
               {300, 272, 6},
               {300, 223, kIgnored},
               {300, 273, kIgnored},
               {237, 224, 4},
               {238, 224, 5},
               {297, 272, 5},
               {298, 272, 6},
               {357, 250, 6},
               {358, 250, 7},
               {417, 250, 7},
               {418, 250, 8}},
              AskPlayerCount, &GameState::PlayerCount);
}

TEST_F(SetupTest, PlayerCountQuestionAndLayoutValues) {
  t.backend.PushClick(472, 250);
  ASSERT_EQ(t.Run(AskPlayerCount), -1);
  EXPECT_EQ(Row(8), std::string(27, ' ') + "プレイヤーは何人ですか ?");
  EXPECT_EQ(Row(10), std::string(23, ' ') + "（コンピュータプレイヤーも含めて）");
  // Columns count from 0: after 27 spaces the text begins in column 27.
  EXPECT_EQ(t.board().ColourAt(27, 8), '7');
  EXPECT_EQ(t.board().ColourAt(23, 10), '6');
  // The buttons of 4 and 8: white frame, grey face one pixel inside.
  for (const int x1 : {184, 424}) {
    EXPECT_EQ(t.board().PixelAt(x1, 224), 15);
    EXPECT_EQ(t.board().PixelAt(x1 + 48, 272), 15);
    EXPECT_EQ(t.board().PixelAt(x1 + 1, 225), 1);
  }
  // Eight seats give bands of 3 rows, and the six chosen next give 4. Both questions run on the
  // same state, so a value left over from the first would show.
  EXPECT_EQ(t.state().BandRows, 3);
  EXPECT_EQ(t.state().HandRowOffset, 1);
  // A second setup with fewer players lays the board out afresh.
  t.backend.PushClick(300, 250);
  ASSERT_EQ(t.Run(AskPlayerCount), -1);
  EXPECT_EQ(t.state().BandRows, 4);
  EXPECT_EQ(t.state().BandOffset, 1);
  EXPECT_EQ(t.state().HandRowOffset, 0);
}

constexpr int kFinishX = 500, kFinishY = 90;

// The middle height of seat p's button, which takes clicks from y 101 + 36 * p to 133 + 36 * p.
// For seat 2 that is 173 to 205 with the middle at 189; seat 1 ends at 169, which leaves 170 to
// 172 between the two.
int SeatY(int p) {
  return 117 + 36 * p;
}

TEST_F(SetupTest, ControlsDefaultToOnePersonInTheLastSeat) {
  Seats(4);
  t.backend.PushClick(kFinishX, kFinishY);
  ASSERT_EQ(t.Run(AskControls), -1);
  // Control is 1 for a person and 0 for a computer. ComputerCount follows from it: four seats less
  // the one person.
  for (int p = 1; p <= 4; ++p)
    EXPECT_EQ(t.state().PlayerTable[p].Control, p == 4 ? 1 : 0);
  EXPECT_EQ(t.state().ComputerCount, 3);
}

TEST_F(SetupTest, ControlsToggleRewritesTheSeatText) {
  Seats(5);
  t.backend.PushClick(470, 101 + 36 * 2);  // seat 2, top-left corner of its button
  // Without a click on the finish button the question goes on waiting, hence 3, but the toggle is
  // already in the state and on the board.
  EXPECT_EQ(t.Run(AskControls), 3);
  EXPECT_EQ(t.state().PlayerTable[2].Control, 1);
  // Seat p stands on row 2 * p + 6. A Japanese character takes two columns, so 16 spaces, 10
  // columns of プレイヤー, 3 for the number and 7 more spaces put 人間 at column 36, where the colour is
  // read.
  EXPECT_EQ(Row(10), std::string(16, ' ') + "プレイヤー  2" + std::string(7, ' ') + "人間");
  EXPECT_EQ(t.board().ColourAt(36, 10), '6');
  EXPECT_EQ(Row(16), std::string(16, ' ') + "プレイヤー  5" + std::string(7, ' ') + "人間");

  // The other direction needs a new game with the default seats. Seat 5 is clicked at the
  // bottom-right corner of its button, and the question accepts a table without a person.
  TestGame back;
  InstallClickHandler(back.game);
  back.state().PlayerCount = 5;
  back.backend.PushClick(560, 133 + 36 * 5);  // seat 5 back to the computer
  back.backend.PushClick(kFinishX, kFinishY);
  ASSERT_EQ(back.Run(AskControls), -1);
  EXPECT_EQ(back.state().PlayerTable[5].Control, 0);
  EXPECT_EQ(back.state().ComputerCount, 5);
}

TEST_F(SetupTest, ControlsIgnoreClicksBesideOrBetweenTheButtons) {
  Seats(4);
  const std::pair<int, int> ignored[] = {
      {469, SeatY(1)},  // left of the seat buttons
      {561, SeatY(1)},  // right of them
      {500, 170},       // between seat 1 and seat 2
      {500, 136},       // above seat 1
      {500, SeatY(5)},  // where a fifth seat would be
      {469, 90},        // left of the finish button
  };
  // The clicks share one run, which ends at 3 because none of them finishes the question; the
  // seats must then still hold their defaults.
  for (const auto& [x, y] : ignored)
    t.backend.PushClick(x, y);
  EXPECT_EQ(t.Run(AskControls), 3);
  for (int p = 1; p <= 4; ++p)
    EXPECT_EQ(t.state().PlayerTable[p].Control, p == 4 ? 1 : 0);
}

TEST_F(SetupTest, ControlsFinishButtonIsTestedFirst) {
  // The finish button reaches beyond the seat buttons' right edge and is taken there too.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{610, 110}, {470, 72}, {600, 100}}) {
    // A click that is taken ends the question, so each point gets its own game. The x values 610
    // and 600 lie right of the seat buttons, which end at 560.
    TestGame game;
    InstallClickHandler(game.game);
    game.state().PlayerCount = 4;
    game.backend.PushClick(x, y);
    EXPECT_EQ(game.Run(AskControls), -1) << x << ", " << y;
  }
}

TEST_F(SetupTest, ControlsClearTheQuestionWhenFinished) {
  // Eight seats use the board furthest down: the last button ends at y 133 + 36 * 8 = 421, which
  // is the second pixel read below.
  Seats(8);
  t.backend.PushClick(kFinishX, kFinishY);
  ASSERT_EQ(t.Run(AskControls), -1);
  for (int row = 4; row <= 23; ++row)
    EXPECT_EQ(Row(row), "") << row;
  EXPECT_EQ(t.board().PixelAt(470, 72), 0);
  EXPECT_EQ(t.board().PixelAt(560, 421), 0);
}

// The button of level n begins at x 60 * n + 4. Level 1 ends at 112 and level 2 begins at 124, so
// 118 is the first x that gives 2.
TEST_F(SetupTest, TemperamentLevelClickEdges) {
  CheckClicks({{64, 130, 1},
               {117, 130, 1},
               {118, 130, 2},
               {177, 114, 2},
               {178, 155, 3},
               {537, 130, 8},
               {538, 130, 9},
               {592, 130, 9},
               {63, 130, kIgnored},
               {593, 130, kIgnored},
               {300, 113, kIgnored},
               {300, 156, kIgnored}},
              AskTemperamentLevel, &GameState::TemperamentLevel);
}

// Answers begin at 0 here, and the button of n begins at x 60 * n + 34. The answer changes 6
// pixels before a button, so 567 gives 8 and 568 gives 9.
TEST_F(SetupTest, MessageTimeClickEdges) {
  CheckClicks({{34, 380, 0},
               {87, 380, 0},
               {88, 380, 1},
               {567, 354, 8},
               {568, 402, 9},
               {622, 380, 9},
               {33, 380, kIgnored},
               {623, 380, kIgnored},
               {300, 353, kIgnored},
               {300, 403, kIgnored}},
              AskMessageTime, &GameState::MessageTime);
}

TEST_F(SetupTest, OpenModeRegionsInOrder) {
  struct Case {
    int x, y;
    int status;  // -1 answered, 3 ignored
    OpenModeAnswer answer;
    int open_mode, ranking_display;
  };
  // Answered regions come as pairs of opposite corners: the strip that also turns on the ranking
  // display, the strip for the starting points, then NO and YES. The ignored points lie just
  // outside these or in the gaps between them.
  const Case cases[] = {
      {190, 411, -1, OpenModeAnswer::kDone, 1, 1},
      {470, 429, -1, OpenModeAnswer::kDone, 1, 1},
      {190, 281, -1, OpenModeAnswer::kStartingPoints, -1, 0},
      {470, 399, -1, OpenModeAnswer::kStartingPoints, -1, 0},
      {342, 214, -1, OpenModeAnswer::kDone, 0, 0},
      {470, 268, -1, OpenModeAnswer::kDone, 0, 0},
      {200, 219, -1, OpenModeAnswer::kDone, 1, 0},
      {308, 263, -1, OpenModeAnswer::kDone, 1, 0},
      {189, 420, 3, {}, -1, 0},
      {471, 300, 3, {}, -1, 0},
      {190, 405, 3, {}, -1, 0},
      {325, 240, 3, {}, -1, 0},
      {400, 275, 3, {}, -1, 0},
      {199, 240, 3, {}, -1, 0},
      {250, 218, 3, {}, -1, 0},
  };
  for (const Case& c : cases) {
    TestGame game;
    InstallClickHandler(game.game);
    // Neither answer is -1, so both an ignored click and the detour to the starting points show as
    // a mode not yet chosen.
    game.state().OpenMode = -1;
    game.backend.PushClick(c.x, c.y);
    OpenModeAnswer answer{};
    const std::string where = std::to_string(c.x) + ", " + std::to_string(c.y);
    EXPECT_EQ(game.Run([&answer](Game& g) { answer = AskOpenMode(g); }), c.status) << where;
    // An ignored click yields no answer to compare; the {} in those rows merely fills the column.
    if (c.status == -1) {
      EXPECT_EQ(answer, c.answer) << where;
    }
    EXPECT_EQ(game.state().OpenMode, c.open_mode) << where;
    EXPECT_EQ(game.state().RankingDisplay, c.ranking_display) << where;
  }
}

TEST_F(SetupTest, GoOnQuestionTakesOnlyItsYesAndNo) {
  struct Case {
    int x, y;
    int status;  // -1 answered, 3 ignored
    bool yes;
  };
  // The edges of both buttons; beside them, and the open-mode question's unmarked areas,
  // which lead nowhere here.
  const Case cases[] = {
      {200, 219, -1, true}, {308, 263, -1, true}, {342, 214, -1, false}, {470, 268, -1, false},
      {199, 240, 3, false}, {309, 240, 3, false}, {250, 218, 3, false},  {250, 264, 3, false},
      {341, 240, 3, false}, {471, 240, 3, false}, {400, 213, 3, false},  {400, 269, 3, false},
      {300, 350, 3, false}, {300, 420, 3, false},
  };
  for (const Case& c : cases) {
    TestGame game;
    game.backend.PushClick(c.x, c.y);
    // Starts as the opposite of the expected answer, so a run that finished without delivering one
    // would fail.
    bool yes = !c.yes;
    const std::string where = std::to_string(c.x) + ", " + std::to_string(c.y);
    EXPECT_EQ(game.Run([&yes](Game& g) { yes = AskToGoOn(g); }), c.status) << where;
    if (c.status == -1) {
      EXPECT_EQ(yes, c.yes) << where;
    }
  }
}

TEST_F(SetupTest, GoOnQuestionStandsUnderTheTitleAndNoLeavesTheSetupItsBoard) {
  TestGame asked;
  asked.backend.PushClick(400, 240);  // NO
  asked.backend.PushClick(472, 250);  // eight players
  // NO finishes this run, and the second click stays queued for the player count question asked
  // later on the same board.
  asked.Run(AskToGoOn);
  EXPECT_EQ(asked.board().RowText(2), std::string(50, ' ') + "for WINDOWS 95");
  EXPECT_EQ(asked.board().RowText(8), "");
  // The rectangle spans both buttons with its corners included: 470 - 200 + 1 = 271 columns by 268
  // - 214 + 1 = 55 rows, back to colour 0.
  EXPECT_EQ(asked.CountColour(200, 214, 470, 268, 0), 271 * 55);
  // The setup then draws on that board what it draws on a fresh one.
  TestGame fresh;
  fresh.backend.PushClick(472, 250);
  for (TestGame* game : {&asked, &fresh}) {
    // Both games take the same StartUp with the same seed, so a difference between the boards
    // would have to come from the question asked earlier.
    ASSERT_EQ(game->Run([](Game& g) {
      StartUp(g, 1);
      AskPlayerCount(g);
    }),
              -1);
  }
  EXPECT_TRUE(std::ranges::equal(asked.board().GraphicsCopy(), fresh.board().GraphicsCopy()));
  for (int row = 0; row < 24; ++row)
    EXPECT_EQ(asked.board().RowText(row), fresh.board().RowText(row)) << "row " << row;

  // The question itself, before it is answered: in white, as the setup's first question.
  TestGame waiting;
  EXPECT_EQ(waiting.Run(AskToGoOn), 3);
  EXPECT_EQ(waiting.board().RowText(8), std::string(26, ' ') + "前回のゲームを続けますか ?");
  EXPECT_EQ(waiting.board().ColourAt(26, 8), '7');
  EXPECT_EQ(waiting.board().PixelAt(200, 219), 15);
  EXPECT_EQ(waiting.board().PixelAt(201, 220), 1);
  EXPECT_EQ(waiting.board().PixelAt(470, 268), 15);
}

TEST_F(SetupTest, StartingPointsDetourReturnsToTheOpenModeQuestion) {
  Seats(4);
  // AskControls is not run here, so the count is set by hand. It must stay below the number of
  // seats, or the open-mode question would be skipped.
  t.state().ComputerCount = 3;
  t.backend.PushClick(250, 130);  // temperament 4
  ASSERT_EQ(t.Run(AskTemperamentLevel), -1);
  t.backend.PushClick(300, 300);  // the unmarked area below the buttons
  t.backend.PushLine("100");      // out of range: asked again
  t.backend.PushLine("-1");       // out of range: asked again
  t.backend.PushLine("99");
  // Ends at 3 because accepting 99 leads back to the open-mode question, and no click is left to
  // answer that.
  EXPECT_EQ(t.Run(AskOpenModeAndPoints), 3);
  EXPECT_EQ(t.state().StartingPoints, 99);
  for (int p = 1; p <= 4; ++p)
    EXPECT_EQ(t.state().PlayerTable[p].Points, 99);
  // Back at the open-mode question, the points question erased.
  EXPECT_EQ(Row(10), std::string(23, ' ') + " ＯＰＥＮ　ＭＯＤＥ にしますか ?");
  for (int row = 11; row <= 15; ++row)
    EXPECT_EQ(Row(row), "") << row;
  EXPECT_EQ(t.board().PixelAt(200, 219), 15);
  // Only the chosen temperament button is left.
  EXPECT_EQ(t.board().PixelAt(60 * 4 + 4, 114), 15);
  EXPECT_EQ(t.board().PixelAt(60 * 3 + 4, 114), 0);
  EXPECT_EQ(t.board().PixelAt(60 * 9 + 52, 155), 0);
}

TEST_F(SetupTest, StartingPointsQuestionRepeatsOutOfRange) {
  Seats(4);
  t.backend.PushLine("100");
  EXPECT_EQ(t.Run(AskStartingPoints), 3);
  // The run stopped while waiting for another line, so the question and its range are still on the
  // board.
  EXPECT_EQ(Row(10), std::string(20, ' ') + "何ポイントからゲームを開始しますか ?");
  EXPECT_EQ(Row(15), std::string(33, ' ') + "Input 0 - 99");
  EXPECT_EQ(t.state().StartingPoints, 0);
  t.backend.PushLine("0");
  // StartingPoints is 0 before and after this answer, so the status is what shows that 0 was
  // accepted.
  EXPECT_EQ(t.Run(AskStartingPoints), -1);
  EXPECT_EQ(t.state().StartingPoints, 0);
}

TEST_F(SetupTest, NoPersonMeansOpenModeWithoutAQuestion) {
  Seats(5);
  t.state().ComputerCount = 5;
  // No click is queued, so a question put here would end the run at 3.
  EXPECT_EQ(t.Run(AskOpenModeAndPoints), -1);
  EXPECT_EQ(t.state().OpenMode, 1);
  EXPECT_EQ(Row(10), "");
}

TEST_F(SetupTest, DrawTemperamentsPerLevel) {
  struct Case {
    int level;
    std::vector<double> randoms;
    std::vector<int> temperaments;
  };
  // A lower draw gives a higher temperament. Level 5 turns 0.2 into 2, 0.5 into 1 and 0.9 into 0;
  // level 2 passes from 1 to 0 between 0.29 and 0.3; level 9 gives 2 even for 0.999999.
  const Case cases[] = {
      {1, {1e-9, 0.5, 0.999999}, {0, 0, 0}},
      // Exactly 0 is not above level 1's upper bound of 0: the comparison is strict.
      {1, {0.0}, {1}},
      {2, {0.0, 0.29, 0.3}, {1, 1, 0}},
      {5, {0.2, 0.5, 0.9}, {2, 1, 0}},
      {8, {0.0, 0.77, 0.78, 0.999999}, {2, 2, 1, 1}},
      {9, {0.0, 0.5, 0.999999}, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    TestGame game;
    // As many seats as random values: they are drawn in seat order, so randoms[p - 1] belongs to
    // seat p.
    game.state().PlayerCount = static_cast<int>(c.randoms.size());
    game.state().TemperamentLevel = c.level;
    for (const double r : c.randoms)
      game.random.Push(r);
    DrawTemperaments(game.game);
    for (int p = 1; p <= game.state().PlayerCount; ++p) {
      EXPECT_EQ(game.state().PlayerTable[p].Temperament, c.temperaments[p - 1])
          << "level " << c.level << ", random " << c.randoms[p - 1];
    }
  }
}

TEST_F(SetupTest, WholeSetupWithPersonsOnly) {
  // Points left by an earlier game: no starting points are entered below, so the setup has to
  // bring them back to 0 itself.
  t.state().StartingPoints = 40;
  for (Player& player : t.state().PlayerTable)
    player.Points = 40;
  t.backend.PushClick(200, 250);  // four players
  // Seat 4 is a person by default, and a click on it would turn it into a computer.
  for (int p = 1; p <= 3; ++p)
    t.backend.PushClick(500, SeatY(p));
  t.backend.PushClick(kFinishX, kFinishY);
  // With no computer at the table the temperament question is not asked, so this click already
  // belongs to the open-mode question, and the level ends as 5.
  t.backend.PushClick(400, 240);  // NO
  t.backend.PushClick(40, 380);   // notice time 0
  for (int p = 1; p <= 4; ++p)
    t.random.Push(0.5);
  // The :: is needed: inside a test body a plain Setup would find the private member that
  // testing::Test declares to catch a misspelt SetUp.
  EXPECT_EQ(t.Run([](Game& g) { ::Setup(g, 17); }), -1);
  EXPECT_EQ(t.random.LastSeed(), 17);
  const GameState& s = t.state();
  EXPECT_EQ(s.ComputerCount, 0);
  EXPECT_EQ(s.TemperamentLevel, 5);
  EXPECT_EQ(s.OpenMode, 0);
  EXPECT_EQ(s.MessageTime, 0);
  EXPECT_EQ(s.StartingPoints, 0);
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(s.PlayerTable[p].Points, 0);
    EXPECT_EQ(s.PlayerTable[p].Temperament, 1);  // r = 15 at level 5
  }
  EXPECT_EQ(t.random.Remaining(), 0u);
  EXPECT_FALSE(t.screen.FunctionKeyEnabled(1));
  EXPECT_FALSE(t.screen.FunctionKeyEnabled(2));
}

TEST_F(SetupTest, WholeSetupWithComputersOnly) {
  t.backend.PushClick(420, 250);           // eight players
  // Seats 1 to 7 are computers by default, so this leaves no person. The open-mode question then
  // falls away, and the clicks after the finish button go to temperament and notice time.
  t.backend.PushClick(500, 133 + 36 * 8);  // seat 8 to the computer
  t.backend.PushClick(kFinishX, kFinishY);
  t.backend.PushClick(540, 130);  // temperament 9
  t.backend.PushClick(600, 380);  // notice time 9
  for (int p = 1; p <= 8; ++p)
    t.random.Push(0.1);
  EXPECT_EQ(t.Run([](Game& g) { ::Setup(g, 3); }), -1);
  const GameState& s = t.state();
  EXPECT_EQ(s.ComputerCount, 8);
  EXPECT_EQ(s.TemperamentLevel, 9);
  EXPECT_EQ(s.OpenMode, 1);
  EXPECT_EQ(s.RankingDisplay, 0);
  EXPECT_EQ(s.MessageTime, 9);
  for (int p = 1; p <= 8; ++p)
    EXPECT_EQ(s.PlayerTable[p].Temperament, 2);
  // What stays on the board until the battle start: the chosen temperament button and the
  // notice-time row.
  EXPECT_EQ(t.board().PixelAt(544, 114), 15);
  EXPECT_EQ(t.board().PixelAt(484, 114), 0);
  EXPECT_EQ(t.board().PixelAt(34, 354), 15);
  EXPECT_EQ(t.board().PixelAt(622, 402), 15);
}

}  // namespace
