/*
 * Runs the two function-key dialogs, one for seats and the open display, one for the message time,
 * against a scripted backend and checks the game state and the board afterwards. Keys are pushed
 * before a dialog runs, since it takes its answer from that queue. The result of Run tells how it
 * ended: -1 when the dialog returned, 3 when it was still waiting with no key left, 0 when the
 * window was closed. Game and board live on between runs within a test, so later steps build on
 * what earlier ones left.
 */
#include "flow/function_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/messages.h"
#include "board/panels.h"
#include "display/display_runtime.h"
#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

class FunctionKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    // Seat 2 starts with Control 1 and the other seats with 0, so a switch shows in either
    // direction. The message time of 4 is a value no test expects back from a key.
    StateBuilder(S(), 5).Control(2, 1);
    S().OpenMode = 0;
    S().MessageTime = 4;
    InstallClickHandler(t_.game);
  }
  GameState& S() { return t_.state(); }
  std::string Text(int col, int row, int cells) const { return t_.board().TextAt(col, row, cells); }
  TestGame t_;
};

TEST_F(FunctionKeysTest, ChangePlayerKeyNineSwitchesTheOpenDisplay) {
  // 1 becomes 0; 0, 2 and 3 become 1.
  for (auto [before, after] : {std::pair{0, 1}, {1, 0}, {2, 1}, {3, 1}}) {
    // Set afresh on each pass, as the previous pass left its own result in the same game.
    S().OpenMode = before;
    t_.backend.PushKeys("9");
    EXPECT_EQ(t_.Run(ChangePlayerKey), -1);
    EXPECT_EQ(S().OpenMode, after) << "from " << before;
  }
}

TEST_F(FunctionKeysTest, ChangePlayerKeySwitchesASeatAndReprintsItsNumber) {
  t_.backend.PushKeys("2");
  EXPECT_EQ(t_.Run(ChangePlayerKey), -1);
  EXPECT_EQ(S().PlayerTable[2].Control, 0);
  EXPECT_EQ(Text(0, HandRow(S(), 2), 1), "2");
  // The digit's colour follows Control: '2' for 0, '1' for 1.
  EXPECT_EQ(t_.board().ColourAt(0, HandRow(S(), 2)), '2');
  t_.backend.PushKeys("2");
  EXPECT_EQ(t_.Run(ChangePlayerKey), -1);
  EXPECT_EQ(S().PlayerTable[2].Control, 1);
  EXPECT_EQ(t_.board().ColourAt(0, HandRow(S(), 2)), '1');
}

TEST_F(FunctionKeysTest, TheDialogsBlankTheGraphicsBehindTheirWordsAndPutThemBackExactly) {
  // The first hand button and a frame around the status column, part of them under the
  // dialog's cells (65-79, 13-14: x 520-639, y 234-269).
  const auto draw_buttons = [](Game& g) {
    // The black fill comes first and wipes what the previous pass left, the cells blanked by a
    // dialog still open included.
    g.screen.DrawBox(500, 200, 639, 300, 0, true);
    g.screen.DrawBox(500, 200, 639, 300, 15, false);
    g.screen.DrawBox(526, 243, 630, 265, 15, false);
    g.screen.DrawBox(527, 244, 629, 264, 1, true);
  };
  const auto pixels = [this] { return t_.board().GraphicsCopy(); };
  for (void (*dialog)(Game&) : {ChangePlayerKey, MessageTimeKey}) {
    ASSERT_EQ(t_.Run(draw_buttons), -1);
    const std::vector<std::uint8_t> before = pixels();
    // Answered: every pixel as it was.
    t_.backend.PushKeys("0");
    ASSERT_EQ(t_.Run(dialog), -1);
    EXPECT_EQ(pixels(), before);
    // While the dialog waits for its key: black behind its cells, the rest as it was.
    ASSERT_EQ(t_.Run(dialog), 3);
    // The last run stopped inside the dialog, so its words are still up. `before` remains a valid
    // reference because the answered run put every pixel back.
    const std::vector<std::uint8_t> waiting = pixels();
    int changed_outside = 0, lit_inside = 0;
    for (int y = 0; y < display::kBoardHeight; ++y) {
      for (int x = 0; x < display::kBoardWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * display::kBoardWidth + x);
        // Cells are 8 by 18 pixels: column 65 starts at x 520, row 13 at y 234, and row 14 ends at
        // 269.
        const bool inside = x >= 520 && y >= 234 && y <= 269;
        lit_inside += inside && waiting[i] != 0 ? 1 : 0;
        changed_outside += !inside && waiting[i] != before[i] ? 1 : 0;
      }
    }
    EXPECT_EQ(lit_inside, 0);
    EXPECT_EQ(changed_outside, 0);
  }
}

TEST_F(FunctionKeysTest, ChangePlayerKeyZeroOrALetterChangesNothing) {
  for (const char* key : {"0", "a", "\r"}) {
    t_.backend.PushKeys(key);
    EXPECT_EQ(t_.Run(ChangePlayerKey), -1);
    EXPECT_EQ(S().OpenMode, 0) << key;
    EXPECT_EQ(S().PlayerTable[2].Control, 1) << key;
    EXPECT_EQ(t_.board().RowText(13), "") << key;
    EXPECT_EQ(t_.board().RowText(14), "") << key;
  }
}

TEST_F(FunctionKeysTest, ChangePlayerKeyAsksAgainForASeatAbovePlayerCount) {
  // With five seats, 7 is neither a seat nor the 9 that switches the display.
  t_.backend.PushKeys("7");
  EXPECT_EQ(t_.Run(ChangePlayerKey), 3);  // asked again, waiting for the next key
  // Full-width characters take two cells: four of them, a space and the question mark make 10.
  EXPECT_EQ(Text(67, 13, 10), "誰を変更 ?");
  EXPECT_EQ(Text(66, 14, 14), "Hit 1 - 5  Key");
  EXPECT_EQ(t_.board().ColourAt(66, 14), '7');
  for (int p = 1; p <= 5; ++p)
    EXPECT_EQ(S().PlayerTable[p].Control, p == 2 ? 1 : 0);
}

TEST_F(FunctionKeysTest, MessageTimeKeyTakesTheDigitAndALetterAsZeroKeepingTheKey) {
  t_.backend.PushKeys("7");
  EXPECT_EQ(t_.Run(MessageTimeKey), -1);
  EXPECT_EQ(S().MessageTime, 7);
  EXPECT_EQ(S().KeyText, "7");
  // The 7 stored just before makes the 0 below a value written by this key.
  t_.backend.PushKeys("a");
  EXPECT_EQ(t_.Run(MessageTimeKey), -1);
  EXPECT_EQ(S().MessageTime, 0);
  EXPECT_EQ(S().KeyText, "a");
  EXPECT_EQ(t_.board().RowText(13), "");
}

TEST_F(FunctionKeysTest, MessageTimeKeyShowsItsPromptUntilAKeyComes) {
  EXPECT_EQ(t_.Run(MessageTimeKey), 3);
  EXPECT_EQ(Text(67, 13, 12), "表示時間は ?");
  EXPECT_EQ(Text(66, 14, 13), "Hit 0 - 9 Key");
}

TEST_F(FunctionKeysTest, AWindowClosedInEitherDialogEndsTheProgram) {
  for (auto dialog : {ChangePlayerKey, MessageTimeKey}) {
    t_.backend.PushClose();
    EXPECT_EQ(t_.Run(dialog), 0);
  }
}

// Pressed during a wait, the dialog runs at the pump and the interrupted drawing goes on where
// and in the colour it was going to.
TEST_F(FunctionKeysTest, F1DuringAClickWaitRunsTheDialogAndKeepsTheCursor) {
  t_.screen.SetFunctionKeyHandler(1, [this] { ChangePlayerKey(t_.game); });
  t_.screen.EnableFunctionKey(1, true);
  t_.screen.MoveTextCursor(3, 4);
  t_.screen.SetTextColour(5);
  // The order matters: F1 opens the dialog within the wait, the dialog takes the 4, and the click
  // is left to end the wait.
  t_.backend.PushFunctionKey(1);
  t_.backend.PushKeys("4");
  t_.backend.PushClick(100, 100);
  EXPECT_EQ(t_.Run([](Game& g) { ClickWait(g, {}); }), -1);
  EXPECT_EQ(S().PlayerTable[4].Control, 1);
  EXPECT_EQ(t_.screen.CursorColumn(), 3);
  EXPECT_EQ(t_.screen.CursorRow(), 4);
  EXPECT_EQ(t_.screen.TextColour(), 5);
  EXPECT_EQ(S().ClickX, 100);
}

}  // namespace
