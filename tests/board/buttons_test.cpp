/*
 * Draws buttons, seat choices, hand lists and ship frames on a test game's board and reads the
 * pixels back, then feeds coordinates to the matching hit tests. Drawing and hit testing are
 * separate calls that must agree on one layout, so the cases sit on the border pixels of an area
 * and just outside them. State comes first: StateBuilder sets the player count, fleets and hands,
 * and CurrentPlayer is set before a hand is drawn or clicked, because those calls take no seat.
 */
#include "board/buttons.h"

#include <gtest/gtest.h>

#include "board/panels.h"
#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

class ButtonsTest : public testing::Test {
 protected:
  int Pixel(int x, int y) { return t_.board().PixelAt(x, y); }
  int CountColour(int x1, int y1, int x2, int y2, int colour) {
    return t_.CountColour(x1, y1, x2, y2, colour);
  }
  TestGame t_;
};

TEST_F(ButtonsTest, TheCommonLookAndItsRemoval) {
  DrawButton(t_.game, 100, 50, 160, 80, "AB", 110, 55, 2, 1);
  EXPECT_EQ(Pixel(100, 50), 15);
  EXPECT_EQ(Pixel(160, 80), 15);
  EXPECT_EQ(Pixel(130, 80), 15);
  EXPECT_EQ(Pixel(101, 51), 1);
  EXPECT_EQ(Pixel(159, 79), 1);
  EXPECT_EQ(Pixel(99, 50), 0);
  EXPECT_EQ(Pixel(100, 81), 0);
  EXPECT_GT(CountColour(110, 55, 141, 72, 13), 20);  // the label, 16 x 18 cells
  RemoveButton(t_.game, 100, 50, 160, 80);
  // Both corners belong to the button: 100 to 160 is 61 columns and 50 to 80 is 31 rows. Removal
  // has to blank the border as well as the face.
  EXPECT_EQ(CountColour(100, 50, 160, 80, 0), 61 * 31);
}

TEST_F(ButtonsTest, AnUnusableChoiceIsAnOutlineWithoutFace) {
  DrawUnusableOutline(t_.game, 10, 10, 30, 20);
  EXPECT_EQ(Pixel(10, 10), 14);
  EXPECT_EQ(Pixel(30, 20), 14);
  // Only the inside is counted: 11 to 29 is 19 columns and 11 to 19 is 9 rows.
  EXPECT_EQ(CountColour(11, 11, 29, 19, 0), 19 * 9);
}

TEST_F(ButtonsTest, PlayerButtonsStandInTwoColumnsAndSkipSeatsNotOffered) {
  StateBuilder(t_.state(), 8);
  PlayerOffer offer;
  for (int q : {1, 3, 4, 5, 8})
    offer.offered[q] = true;
  DrawPlayerButtons(t_.game, offer);
  // Seats 1 to 4 go down the left column and 5 to 8 down the right, 42 pixels apart. Seat 8 is
  // fourth on the right, so its top is 260 + 3 x 42 = 386 and its bottom, 40 lower, is 426.
  EXPECT_EQ(Pixel(530, 260), 15);  // 1
  EXPECT_EQ(Pixel(570, 300), 15);
  EXPECT_EQ(Pixel(531, 261), 1);
  EXPECT_EQ(Pixel(530, 302), 0);  // 2 is not offered
  EXPECT_EQ(Pixel(531, 303), 0);
  EXPECT_EQ(Pixel(530, 344), 15);  // 3 keeps its place
  EXPECT_EQ(Pixel(580, 260), 15);  // 5
  EXPECT_EQ(Pixel(620, 426), 15);  // 8
  EXPECT_EQ(Pixel(619, 425), 1);
  EXPECT_GT(CountColour(536, 263, 567, 298, 13), 40);  // the digit 1, magnified 4 x 2
  RemovePlayerButtons(t_.game);
  EXPECT_EQ(CountColour(530, 260, 620, 426, 0), 91 * 167);
}

TEST_F(ButtonsTest, PlayerButtonClicksAtTheEdges) {
  StateBuilder(t_.state(), 6);
  PlayerOffer offer;
  for (int q = 1; q <= 8; ++q)
    offer.offered[q] = q != 3;
  struct Case {
    int x, y, picked;
  };
  const Case cases[] = {
      {530, 260, 1}, {529, 280, 0}, {575, 280, 1}, {576, 280, 5},
      {620, 280, 5}, {621, 280, 0}, {550, 259, 0}, {550, 300, 1},
      {550, 301, 1}, {550, 302, 2}, {550, 343, 2}, {550, 344, 0},  // 3 is not offered
      {550, 426, 4}, {550, 427, 0}, {600, 343, 6}, {600, 344, 0},  // 7 > PlayerCount
      {600, 426, 0},                                               // 8 > PlayerCount
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerButtonAt(t_.game, offer, c.x, c.y), c.picked) << c.x << ", " << c.y;
  }
}

TEST_F(ButtonsTest, HandButtonClicksAtTheEdgesAndGaps) {
  StateBuilder(t_.state(), 4).Cards(2, {1, 20, 40, 73, 80, 95});
  t_.state().CurrentPlayer = 2;
  struct Case {
    int x, y, picked;
  };
  // Buttons are 25 pixels apart and 23 high, so slot k covers 243 + 25 x (k - 1) and the 22 lines
  // below it. Slot 2 is 268 to 290. Unlike the player buttons, the two lines between slots, such
  // as 266 and 267, pick nothing.
  const Case cases[] = {
      {526, 243, 1}, {525, 250, 0}, {630, 265, 1}, {631, 250, 0}, {560, 242, 0}, {560, 266, 0},
      {560, 267, 0}, {560, 268, 2}, {560, 390, 6}, {560, 391, 0}, {560, 365, 5}, {560, 366, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HandButtonAt(t_.game, c.x, c.y), c.picked) << c.x << ", " << c.y;
  }
  // Four cards remain, so slot 4 (318 to 340) still answers, but y 345, where slot 5 would be,
  // does not.
  SetCardHolder(t_.state(), 80, 0);
  SetCardHolder(t_.state(), 95, 0);
  EXPECT_EQ(HandButtonAt(t_.game, 560, 315), 3);
  EXPECT_EQ(HandButtonAt(t_.game, 560, 320), 4);
  EXPECT_EQ(HandButtonAt(t_.game, 560, 345), 0);  // beyond the hand
}

TEST_F(ButtonsTest, HandButtonsShowGunfireTheFleetCannotFireAsOutlines) {
  // Gun type 4 afloat, none of type 5: card 20 (14-1) can be fired, card 40 (15-1) not.
  StateBuilder(t_.state(), 4).Ships(1, {12}).Cards(1, {20, 40, 73});
  t_.state().CurrentPlayer = 1;
  DrawHandButtons(t_.game, true);
  EXPECT_EQ(Pixel(526, 243), 15);
  EXPECT_EQ(Pixel(527, 244), 1);
  EXPECT_EQ(Pixel(526, 268), 14);
  EXPECT_EQ(Pixel(527, 269), 0);
  EXPECT_EQ(Pixel(526, 293), 15);
  // The unusable card keeps its name and label: " 15 - 1" from x 567.
  EXPECT_GT(CountColour(535, 271, 566, 288, 13), 20);
  EXPECT_GT(CountColour(575, 271, 630, 288, 13), 20);
  // The fourth slot would start at 243 + 3 x 25 = 318; its full area of 105 by 23 pixels must stay
  // blank.
  EXPECT_EQ(CountColour(526, 318, 630, 340, 0), 105 * 23);  // no fourth button

  DrawHandButtons(t_.game, false);  // a discard offers every card
  EXPECT_EQ(Pixel(526, 268), 15);
  EXPECT_EQ(Pixel(527, 269), 1);
}

struct FrameCase {
  int players, q, top;
};
const FrameCase kFrameCases[] = {{4, 1, 36},  {4, 4, 360}, {5, 3, 198},
                                 {6, 6, 378}, {7, 1, 0},   {8, 8, 378}};

TEST_F(ButtonsTest, ShipFramesEncloseTheNameAndValueRows) {
  for (const FrameCase& c : kFrameCases) {
    SCOPED_TRACE(testing::Message() << c.players << " players, player " << c.q);
    StateBuilder(t_.state(), c.players);
    EXPECT_EQ(FrameTop(t_.game, c.q), c.top);
    // A text row is 18 pixels high, so a frame starts at its name row: player 3 of 5 has name row
    // 11, and 11 x 18 = 198. The frame's 36 pixels then span the name and value rows.
    EXPECT_EQ(FrameTop(t_.game, c.q), 18 * NameRow(t_.state(), c.q));
    OfferShipFrame(t_.game, c.q, 3);
    EXPECT_EQ(Pixel(144, c.top), 14);
    EXPECT_EQ(Pixel(208, c.top + 36), 14);
    EXPECT_EQ(Pixel(145, c.top + 1), 0);
    OfferMarkerFrame(t_.game, c.q);
    EXPECT_EQ(Pixel(503, c.top), 14);
    EXPECT_EQ(Pixel(521, c.top + 36), 14);
    WithdrawShipFrame(t_.game, c.q, 3);
    WithdrawMarkerFrame(t_.game, c.q);
    // One screen serves all the cases, so the search covers the whole of it: a line left anywhere
    // by withdrawing would be found here.
    EXPECT_EQ(CountColour(0, 0, 639, 431, 14), 0);
  }
}

TEST_F(ButtonsTest, StrictAndWideRowTestsAtTheFrameLines) {
  for (const FrameCase& c : kFrameCases) {
    SCOPED_TRACE(testing::Message() << c.players << " players, player " << c.q);
    StateBuilder(t_.state(), c.players);
    const int t = c.top;
    // The strict test leaves out both frame lines and the wide one includes them. With top 36,
    // strict accepts 37 to 71 and wide 36 to 72.
    EXPECT_FALSE(InFrameRowsStrict(t_.game, c.q, t));
    EXPECT_TRUE(InFrameRowsStrict(t_.game, c.q, t + 1));
    EXPECT_TRUE(InFrameRowsStrict(t_.game, c.q, t + 35));
    EXPECT_FALSE(InFrameRowsStrict(t_.game, c.q, t + 36));
    EXPECT_FALSE(InFrameRowsWide(t_.game, c.q, t - 1));
    EXPECT_TRUE(InFrameRowsWide(t_.game, c.q, t));
    EXPECT_TRUE(InFrameRowsWide(t_.game, c.q, t + 36));
    EXPECT_FALSE(InFrameRowsWide(t_.game, c.q, t + 37));
  }
}

TEST_F(ButtonsTest, ColumnTestStopsAtTheFleetSize) {
  StateBuilder(t_.state(), 4).Ships(2, {1, 2, 3});
  struct Case {
    int x, slot;
  };
  // Frames start 72 pixels apart and are 64 wide, and their side lines do not count: slot 2
  // answers from 73 to 135. At x 217 a fourth frame would begin its inside, but the fleet has
  // three ships.
  const Case cases[] = {{0, 0},   {1, 1},   {63, 1},  {64, 0},  {72, 0},  {73, 2}, {135, 2},
                        {145, 3}, {207, 3}, {208, 0}, {217, 0}, {220, 0}, {600, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(FrameSlotAt(t_.game, 2, c.x), c.slot) << c.x;
}

}  // namespace
