/*
 * Checks the waits and notices of board/messages.h by running them on a scripted game with a
 * simulated clock. Input is queued on the backend first, then Run plays one function: here it
 * gives -1 when the function came to its end and 3 when it was still waiting with no input left.
 * What happened is then read from the game state, the text board, the click arming and the clock.
 * Since nothing can be typed during a run, events must be pushed before Run, in the order the
 * player would make them.
 */
#include "board/messages.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "display/script.h"
#include "support/test_game.h"

namespace {

// A row of ShipTable. The expected name is read from the same row, so the notice tests do not
// depend on which ship stands there.
constexpr int kYamato = 1;

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadTables(t.state());
    InstallClickHandler(t.game);
  }
  std::string Text(int col, int row, int cells) const { return t.board().TextAt(col, row, cells); }

  // GoogleTest builds a new fixture for each test, so clock, board and event queue start afresh.
  TestGame t;
};

// A click wait as a prompt without areas for the keyboard makes it.
void ClickWaitOfferingNothing(Game& g) {
  ClickWait(g, {});
}

TEST_F(MessagesTest, ClickWaitStoresTheClickAndDisarms) {
  t.backend.PushClick(123, 45);
  EXPECT_EQ(t.Run(ClickWaitOfferingNothing), -1);
  EXPECT_EQ(t.state().ClickX, 123);
  EXPECT_EQ(t.state().ClickY, 45);
  EXPECT_EQ(t.state().ClickFlag, 1);
  EXPECT_FALSE(t.screen.ClickArmed());
}

TEST_F(MessagesTest, ClickWaitBlocksUntilAClickComes) {
  // A key is no click, so the wait outlasts the input: Run gives 3 and the click stays armed.
  t.backend.PushKeys("a");
  EXPECT_EQ(t.Run(ClickWaitOfferingNothing), 3);
  EXPECT_EQ(t.state().ClickFlag, 0);
  EXPECT_TRUE(t.screen.ClickArmed());
}

TEST_F(MessagesTest, MessageWaitPausesAsMessageTimeSays) {
  // Hundredths of a second per MessageTime: none, then doubling from 4.
  const int expected_hundredths[] = {0, 4, 8, 16, 32, 64, 128, 256, 512};
  for (int time = 0; time <= 8; ++time) {
    // A game of its own for each setting, so that no pause or state carries over to the next.
    TestGame game;
    game.state().MessageTime = time;
    const std::int64_t start = game.backend.NowMs();
    EXPECT_EQ(game.Run(MessageWait), -1) << "MessageTime " << time;
    // Hundredths to milliseconds: MessageTime 3 stands for 16 hundredths, a pause of 160 ms.
    EXPECT_EQ(game.backend.NowMs() - start, 10 * expected_hundredths[time])
        << "MessageTime " << time;
  }
}

TEST_F(MessagesTest, MessageWaitNineWaitsForAClickOrKeyShowingThePrompt) {
  t.state().MessageTime = 9;
  // With no input queued the wait cannot end, which leaves the prompt on the board to be read.
  EXPECT_EQ(t.Run(MessageWait), 3);
  EXPECT_EQ(Text(68, 23, 8), "左 Click");
  EXPECT_EQ(t.board().ColourAt(68, 23), '3');
  EXPECT_EQ(t.board().ColourAt(74, 23), '3');
}

TEST_F(MessagesTest, ClickOrKeyWaitEndedByAKeyLeavesTheClickArmed) {
  // Set beforehand to show that the wait clears an old click; otherwise the key's ending could
  // pass for a click's.
  t.state().ClickFlag = 1;
  t.backend.PushKeys("q");
  EXPECT_EQ(t.Run(ClickOrKeyWait), -1);
  EXPECT_EQ(t.state().KeyText, "q");
  EXPECT_EQ(t.state().ClickFlag, 0);
  EXPECT_TRUE(t.screen.ClickArmed());
  EXPECT_EQ(t.board().RowText(23), "");
}

TEST_F(MessagesTest, ClickOrKeyWaitEndedByAClick) {
  // A key left from before must not survive a wait that a click ends.
  t.state().KeyText = "old";
  t.backend.PushClick(300, 200);
  EXPECT_EQ(t.Run(ClickOrKeyWait), -1);
  EXPECT_EQ(t.state().KeyText, "");
  EXPECT_EQ(t.state().ClickFlag, 1);
  EXPECT_EQ(t.state().ClickX, 300);
  EXPECT_EQ(t.state().ClickY, 200);
  EXPECT_EQ(t.board().RowText(23), "");
}

TEST(ClickOrKeyWaitTest, AnyKeyEndsItAndAnEnabledFunctionKeyRunsItsDialogInstead) {
  struct Case {
    const char* line;  // as in a script
    bool function_keys_on;
    bool ends;
    const char* key_text;
    int dialogs;
  };
  // Only a character key leaves a KeyText. F1 and F2 end the wait like other keys while disabled;
  // enabled, each runs its dialog once and the wait goes on until the input is spent, hence 3. F3
  // has no handler here and ends it even with function keys on.
  const Case cases[] = {
      {"key escape", false, true, "", 0}, {"key tab", true, true, "", 0},
      {"key delete", false, true, "", 0}, {"key left", false, true, "", 0},
      {"key pageup", true, true, "", 0},  {"key f3", true, true, "", 0},
      {"key f12", false, true, "", 0},    {"key a", true, true, "a", 0},
      {"f1", false, true, "", 0},         {"f2", false, true, "", 0},
      {"f1", true, false, "", 1},         {"f2", true, false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line << (c.function_keys_on ? ", F-keys on" : ""));
    TestGame t;
    InstallClickHandler(t.game);
    int dialogs = 0;
    for (int key : {1, 2}) {
      t.screen.SetFunctionKeyHandler(key, [&dialogs] { ++dialogs; });
      t.screen.EnableFunctionKey(key, c.function_keys_on);
    }
    for (display::InputEvent& event : display::ParseScript(c.line).events)
      t.backend.Push(std::move(event));
    EXPECT_EQ(t.Run(ClickOrKeyWait), c.ends ? -1 : 3);
    EXPECT_EQ(t.state().KeyText, c.key_text);
    EXPECT_EQ(dialogs, c.dialogs);
    // One press ends one wait, and leaves no character for a dialog or the number input.
    EXPECT_EQ(t.Run(ClickOrKeyWait), 3);
    EXPECT_EQ(t.Run([](Game& g) { g.screen.PollKey(); }), 3);
  }
}

TEST(ClickOrKeyWaitTest, AKeyDuringAClickWaitEndsTheNextClickOrKeyWaitAtOnce) {
  struct Case {
    const char* line;
    const char* key_text;
  };
  for (const Case& c : {Case{"key x", "x"}, Case{"key escape", ""}}) {
    SCOPED_TRACE(c.line);
    TestGame t;
    InstallClickHandler(t.game);
    for (display::InputEvent& event : display::ParseScript(c.line).events)
      t.backend.Push(std::move(event));
    // Queued behind the key, so the click wait has to pass over the key before the click ends it.
    t.backend.PushClick(10, 10);
    ASSERT_EQ(t.Run(ClickWaitOfferingNothing), -1);
    EXPECT_EQ(t.backend.Remaining(), 0u);
    // No event is left: the wait can only end through the key pressed before it.
    EXPECT_EQ(t.Run(ClickOrKeyWait), -1);
    // Escape ends the wait with an empty KeyText, so an empty text alone does not mean that no key
    // came.
    EXPECT_EQ(t.state().KeyText, c.key_text);
    EXPECT_EQ(t.state().ClickFlag, 0);
  }
}

TEST_F(MessagesTest, SunkNoticeShowsTheShipAndTheWordDuringThePause) {
  t.screen.MoveTextCursor(60, 17);
  // Nineteen cells, columns 60 to 78, so the filler reaches under the notice's area, which starts
  // at column 67.
  t.screen.PrintText("xxxxxxxxxxxxxxxxxxx");
  t.screen.MoveTextCursor(60, 18);
  t.screen.PrintText("xxxxxxxxxxxxxxxxxxx");
  t.state().NoticeShip = kYamato;
  // The endless wait holds the notice on the board; a timed pause would have erased it before Run
  // returned.
  t.state().MessageTime = 9;
  EXPECT_EQ(t.Run(SunkNotice), 3);
  const std::string name(t.state().ShipTable[kYamato].ShipNames);
  EXPECT_EQ(t.board().RowText(14), std::string(69, ' ') + name);
  EXPECT_EQ(t.board().ColourAt(69, 14), '6');
  EXPECT_EQ(t.board().RowText(16), std::string(69, ' ') + "撃沈 !!");
  EXPECT_EQ(t.board().ColourAt(69, 16), '2');
  EXPECT_EQ(t.board().ColourAt(74, 16), '2');
  // Only the seven cells before column 67 keep what was there.
  EXPECT_EQ(t.board().RowText(17), std::string(60, ' ') + "xxxxxxx");
  EXPECT_EQ(t.board().RowText(18), std::string(60, ' ') + "xxxxxxx");
}

TEST_F(MessagesTest, SunkNoticeIsGoneAfterThePause) {
  t.state().NoticeShip = kYamato;
  t.state().MessageTime = 3;
  EXPECT_EQ(t.Run(SunkNotice), -1);
  EXPECT_EQ(t.board().RowText(14), "");
  EXPECT_EQ(t.board().RowText(16), "");
  // One pause of 16 hundredths at MessageTime 3.
  EXPECT_EQ(t.backend.NowMs(), 160);
}

TEST_F(MessagesTest, HitNoticeLeavesItsWordForTheBandRedraw) {
  // The hit word is printed at the text cursor, so the test chooses the place where it looks for
  // it.
  t.screen.MoveTextCursor(8, 3);
  t.state().NoticeShip = kYamato;
  t.state().MessageTime = 1;
  EXPECT_EQ(t.Run(HitNotice), -1);
  EXPECT_EQ(Text(8, 3, 6), "命中!!");
  EXPECT_EQ(t.board().ColourAt(8, 3), '2');
  EXPECT_EQ(t.board().RowText(14), "");
  // Two pauses: one after the hit, one after the sunk notice.
  EXPECT_EQ(t.backend.NowMs(), 80);
}

}  // namespace
