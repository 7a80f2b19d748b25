/*
 * Runs the discard dialog in a headless game and checks what it draws, which clicks it answers and
 * what it leaves in the game state. Build sets up the screen and hand that the dialog starts from,
 * and Discard runs it and checks how the run ended. Clicks must be queued before Discard is
 * called: the run ends with -1 when the dialog returned and with 3 when it was still waiting after
 * the last event. A chosen card is reported through CardSlot and PlayCard, while the card itself
 * stays in the seat's hand.
 */
#include "effects/discard.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "board/buttons.h"
#include "board/messages.h"
#include "board/text.h"
#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

// Seat 1 holds only TEXAS (gun type 4), so card 1 (gun type 1) is gunfire it cannot fire.
constexpr int kSeat = 1;
// Slot n of the list shows kHand[n - 1]; the tests rely on this order.
constexpr std::array<int, 6> kHand = {1, 20, 73, 77, 83, 85};
constexpr int kBackdrop = 5;

class DiscardTest : public testing::Test {
 protected:
  void SetUp() override { Build(t_); }

  // The board as the card choice leaves it when its "捨て札する" button is pressed, on a
  // coloured backdrop that shows what the dialog removes.
  static void Build(TestGame& t) {
    // Build is static and takes the game as an argument, so that a test can prepare a fresh one
    // for each case besides the fixture's own.
    StateBuilder(t.state(), 4)
        .Ships(kSeat, {10})
        .Cards(kSeat, {kHand[0], kHand[1], kHand[2], kHand[3], kHand[4], kHand[5]})
        .Control(kSeat, 1);
    t.state().CurrentPlayer = kSeat;
    t.state().MessageTime = 0;
    InstallClickHandler(t.game);
    Game& g = t.game;
    // The backdrop comes first, as it would cover the buttons. It reaches past the list on each
    // side, so the tests can see where the clearing stops.
    g.screen.DrawBox(520, 240, 635, 431, kBackdrop, true);
    DrawHandButtons(g, true);
    DrawButton(g, 526, 400, 630, 430, "捨て札する", 538, 406);
    PrintAt(g, 66, 12, 6, "どの札を使う ?");
    PrintAt(g, 65, 14, 7, std::string(15, 'X'));
  }

  static DiscardResult Discard(TestGame& t, int expected_status = -1) {
    // When the dialog is still waiting, nothing is assigned and this initial value is returned, so
    // the result means something only with status -1.
    DiscardResult result{};
    EXPECT_EQ(t.Run([&](Game& g) { result = DiscardDialog(g); }), expected_status);
    return result;
  }

  int Pixel(int x, int y) { return t_.board().PixelAt(x, y); }
  int CountColour(int x1, int y1, int x2, int y2, int colour) {
    return t_.CountColour(x1, y1, x2, y2, colour);
  }
  std::string Text(int col, int row, int cells) { return t_.board().TextAt(col, row, cells); }

  TestGame t_;
};

TEST_F(DiscardTest, EveryCardIsOfferedAlikeAndTheDiscardButtonTurnsIntoBack) {
  Discard(t_, 3);                  // waits for a click
  EXPECT_EQ(Pixel(526, 243), 15);  // the gunfire card seat 1 cannot fire is a full button
  EXPECT_EQ(Pixel(527, 244), 1);
  EXPECT_EQ(Pixel(630, 390), 15);  // the sixth card
  EXPECT_EQ(Pixel(526, 400), 15);  // the discard button's outline stays
  EXPECT_EQ(Pixel(630, 430), 15);
  EXPECT_EQ(Pixel(527, 401), 1);
  EXPECT_EQ(Pixel(629, 429), 1);
  EXPECT_GT(CountColour(562, 406, 594, 424, 13), 20);  // "戻る"
  // The old label began at x 538, left of the new one at 562. The strips on both sides of "戻る" are
  // therefore where remains of it would show.
  EXPECT_EQ(CountColour(527, 401, 561, 429, 13), 0);   // nothing left of "捨て札する"
  EXPECT_EQ(CountColour(595, 401, 629, 429, 13), 0);
  EXPECT_EQ(Text(66, 12, 14), "どの札捨てる ?");
  EXPECT_EQ(t_.board().ColourAt(66, 12), '6');
  EXPECT_EQ(Text(65, 14, 15), std::string(15, ' '));
}

TEST_F(DiscardTest, ClicksOnTheSlotsTheirGapsAndTheBackButton) {
  // Real slots count from 1, so 0 and -1 are free to stand for the other two answers.
  constexpr int kIgnored = 0;
  constexpr int kBack = -1;
  struct Case {
    int x, y, answer;  // a hand slot, kIgnored or kBack
  };
  // The points lie on both sides of each edge. Slot 1 covers y 243 to 265, two pixels of gap
  // follow, and slot 2 starts at 268; at 25 pixels a slot, the sixth covers 368 to 390.
  const Case cases[] = {
      {560, 243, 1},        {560, 265, 1},        {560, 266, kIgnored}, {560, 267, kIgnored},
      {560, 268, 2},        {560, 242, kIgnored}, {526, 300, 3},        {525, 300, kIgnored},
      {630, 300, 3},        {631, 300, kIgnored}, {560, 390, 6},        {560, 391, kIgnored},
      {526, 400, kBack},    {525, 415, kIgnored}, {630, 430, kBack},    {631, 415, kIgnored},
      {560, 399, kIgnored}, {560, 431, kIgnored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "click at " << c.x << ", " << c.y);
    TestGame t;
    Build(t);
    t.backend.PushClick(c.x, c.y);
    // An ignored click leaves the dialog waiting, so the run ends with status 3 and no card is
    // chosen.
    if (c.answer == kIgnored) {
      Discard(t, 3);
      EXPECT_EQ(t.state().PlayCard, 0);
      continue;
    }
    const DiscardResult result = Discard(t);
    for (int card : kHand)
      EXPECT_EQ(t.state().CardTable[card].Holder, kSeat);  // the turn's close puts it away
    if (c.answer == kBack) {
      EXPECT_EQ(result, DiscardResult::kBack);
      EXPECT_EQ(t.state().PlayCard, 0);
      EXPECT_EQ(t.state().CardSlot, 0);
    } else {
      EXPECT_EQ(result, DiscardResult::kDiscarded);
      EXPECT_EQ(t.state().CardSlot, c.answer);
      EXPECT_EQ(t.state().PlayCard, kHand[static_cast<std::size_t>(c.answer - 1)]);
    }
  }
}

TEST_F(DiscardTest, ASlotBelowTheLastCardIsIgnored) {
  // The sixth card goes back to the deck, and DeckCount is raised by hand to match.
  SetCardHolder(t_.state(), kHand[5], 0);
  ++t_.state().DeckCount;
  // y 380 is in the empty sixth slot and must be passed over; y 350 is in the fifth, which covers
  // 343 to 365, and ends the dialog.
  t_.backend.PushClick(560, 380);
  t_.backend.PushClick(560, 350);
  EXPECT_EQ(Discard(t_), DiscardResult::kDiscarded);
  EXPECT_EQ(t_.state().CardSlot, 5);
  EXPECT_EQ(t_.state().PlayCard, kHand[4]);
}

TEST_F(DiscardTest, TheUnusableGunfireCardIsThrownAwayAndTheListAndTextsGo) {
  t_.backend.PushClick(600, 250);
  EXPECT_EQ(Discard(t_), DiscardResult::kDiscarded);
  EXPECT_EQ(t_.state().PlayCard, kHand[0]);
  // Both corners are included: 630 - 526 + 1 = 105 columns and 430 - 243 + 1 = 188 rows, every
  // pixel of them colour 0. The four checks below look one pixel outside each edge.
  EXPECT_EQ(CountColour(526, 243, 630, 430, 0), 105 * 188);
  EXPECT_EQ(Pixel(525, 300), kBackdrop);
  EXPECT_EQ(Pixel(631, 300), kBackdrop);
  EXPECT_EQ(Pixel(560, 242), kBackdrop);
  EXPECT_EQ(Pixel(560, 431), kBackdrop);
  EXPECT_EQ(Text(65, 12, 15), std::string(15, ' '));
  EXPECT_TRUE(CheckInvariants(t_.state()).empty());
}

}  // namespace
