#include "board/messages.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/test_game.h"

namespace {

constexpr int kYamato = 1;

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadTables(t.state());
    InstallClickHandler(t.game);
  }
  std::string Text(int col, int row, int cells) const { return t.board().TextAt(col, row, cells); }

  TestGame t;
};

TEST_F(MessagesTest, ClickWaitStoresTheClickAndDisarms) {
  t.backend.PushClick(123, 45);
  EXPECT_EQ(t.Run(ClickWait), -1);
  EXPECT_EQ(t.state().ClickX, 123);
  EXPECT_EQ(t.state().ClickY, 45);
  EXPECT_EQ(t.state().ClickFlag, 1);
  EXPECT_FALSE(t.screen.ClickArmed());
}

TEST_F(MessagesTest, ClickWaitBlocksUntilAClickComes) {
  t.backend.PushKeys("a");
  EXPECT_EQ(t.Run(ClickWait), 3);
  EXPECT_EQ(t.state().ClickFlag, 0);
  EXPECT_TRUE(t.screen.ClickArmed());
}

TEST_F(MessagesTest, MessageWaitPausesAsMessageTimeSays) {
  // Hundredths of a second per MessageTime: none, then doubling from 4.
  const int expected_hundredths[] = {0, 4, 8, 16, 32, 64, 128, 256, 512};
  for (int time = 0; time <= 8; ++time) {
    TestGame game;
    game.state().MessageTime = time;
    const std::int64_t start = game.backend.NowMs();
    EXPECT_EQ(game.Run(MessageWait), -1) << "MessageTime " << time;
    EXPECT_EQ(game.backend.NowMs() - start, 10 * expected_hundredths[time])
        << "MessageTime " << time;
  }
}

TEST_F(MessagesTest, MessageWaitNineWaitsForAClickOrKeyShowingThePrompt) {
  t.state().MessageTime = 9;
  EXPECT_EQ(t.Run(MessageWait), 3);
  EXPECT_EQ(Text(68, 23, 8), "左 Click");
  EXPECT_EQ(t.board().ColourAt(68, 23), '3');
  EXPECT_EQ(t.board().ColourAt(74, 23), '3');
}

TEST_F(MessagesTest, ClickOrKeyWaitEndedByAKeyLeavesTheClickArmed) {
  t.state().ClickFlag = 1;
  t.backend.PushKeys("q");
  EXPECT_EQ(t.Run(ClickOrKeyWait), -1);
  EXPECT_EQ(t.state().KeyText, "q");
  EXPECT_EQ(t.state().ClickFlag, 0);
  EXPECT_TRUE(t.screen.ClickArmed());
  EXPECT_EQ(t.board().RowText(23), "");
}

TEST_F(MessagesTest, ClickOrKeyWaitEndedByAClick) {
  t.state().KeyText = "old";
  t.backend.PushClick(300, 200);
  EXPECT_EQ(t.Run(ClickOrKeyWait), -1);
  EXPECT_EQ(t.state().KeyText, "");
  EXPECT_EQ(t.state().ClickFlag, 1);
  EXPECT_EQ(t.state().ClickX, 300);
  EXPECT_EQ(t.state().ClickY, 200);
  EXPECT_EQ(t.board().RowText(23), "");
}

TEST_F(MessagesTest, AKeyDuringAClickWaitEndsTheNextClickOrKeyWaitAtOnce) {
  t.backend.PushKeys("x");
  t.backend.PushClick(10, 10);
  ASSERT_EQ(t.Run(ClickWait), -1);
  EXPECT_EQ(t.backend.Remaining(), 0u);
  // No event is left: the wait can only end through the buffered key.
  EXPECT_EQ(t.Run(ClickOrKeyWait), -1);
  EXPECT_EQ(t.state().KeyText, "x");
}

TEST_F(MessagesTest, SunkNoticeShowsTheShipAndTheWordDuringThePause) {
  t.screen.MoveTextCursor(60, 17);
  t.screen.PrintText("xxxxxxxxxxxxxxxxxxx");
  t.screen.MoveTextCursor(60, 18);
  t.screen.PrintText("xxxxxxxxxxxxxxxxxxx");
  t.state().NoticeShip = kYamato;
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
  EXPECT_EQ(t.backend.NowMs(), 160);
}

TEST_F(MessagesTest, HitNoticeLeavesItsWordForTheBandRedraw) {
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
