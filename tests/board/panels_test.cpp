/*
 * Draws the band of a seat, its fleet, hand, label and points, and compares the text cells and
 * their colours with the layout for each player count. The row functions work from the state
 * alone, and the drawing functions use them to place their text. DrawFleetPanel takes its seat
 * from PanelPlayer but DrawCardPanel from CurrentPlayer, so the fixture sets the right one before
 * each call. Drawing does not clear the screen first, which is why tests redraw a changed band in
 * place to see old text disappear, and clear the screen themselves between cases.
 */
#include "board/panels.h"

#include <gtest/gtest.h>

#include <string>

#include "support/state_builder.h"
#include "support/test_game.h"

namespace {

struct BandRowsCase {
  int players, p;
  int notice, mark, name, value, hand, code;
};

TEST(BandRows, FollowTheLayoutOfEveryPlayerCount) {
  // Fewer rows per seat make lines share a row. Four players have six rows each and share none;
  // from five on, notice and mark share one, as do hand and code; from seven on the name joins the
  // mark. Bands start 6, 5, 4, 3 and 3 rows apart for 4 to 8 players, so player 6 of 6 starts at 5
  // x 4 = 20.
  const BandRowsCase cases[] = {
      {4, 1, 0, 1, 2, 3, 4, 5}, {4, 4, 18, 19, 20, 21, 22, 23},
      {5, 1, 0, 0, 1, 2, 3, 3}, {5, 5, 20, 20, 21, 22, 23, 23},
      {6, 1, 0, 0, 1, 2, 3, 3}, {6, 6, 20, 20, 21, 22, 23, 23},
      {7, 1, 0, 0, 0, 1, 2, 2}, {7, 7, 18, 18, 18, 19, 20, 20},
      {8, 1, 0, 0, 0, 1, 2, 2}, {8, 8, 21, 21, 21, 22, 23, 23},
  };
  for (const BandRowsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.players << " players, player " << c.p);
    GameState state;
    StateBuilder(state, c.players);
    EXPECT_EQ(NoticeRow(state, c.p), c.notice);
    EXPECT_EQ(MarkRow(state, c.p), c.mark);
    EXPECT_EQ(NameRow(state, c.p), c.name);
    EXPECT_EQ(ValueRow(state, c.p), c.value);
    EXPECT_EQ(HandRow(state, c.p), c.hand);
    EXPECT_EQ(CodeRow(state, c.p), c.code);
  }
}

class PanelTest : public testing::Test {
 protected:
  StateBuilder Build(int players) { return StateBuilder(t_.state(), players); }
  void DrawFleet(int p) {
    t_.state().PanelPlayer = p;
    DrawFleetPanel(t_.game);
  }
  void DrawHand(int p) {
    t_.state().CurrentPlayer = p;
    DrawCardPanel(t_.game);
  }
  std::string Text(int col, int row, int cells) { return t_.board().TextAt(col, row, cells); }
  char Colour(int col, int row) { return t_.board().ColourAt(col, row); }

  TestGame t_;
};

TEST_F(PanelTest, FleetBandShowsGunShipsAndCarriersInRowOrder) {
  // The ships are given out of order on purpose: the band sorts them by table row, 1, 35, 49, 51,
  // 53. Slots are nine cells wide, so the fourth starts at column 27.
  Build(6).Ships(2, {53, 51, 35, 1, 49});
  DrawFleet(2);
  const int name = 5, value = 6;
  EXPECT_EQ(Text(0, name, 8), "GRAFSPEE");
  EXPECT_EQ(Text(0, value, 7), "11  3/3");
  EXPECT_EQ(Text(9, name, 8), "BISMARCK");
  EXPECT_EQ(Text(9, value, 7), "15  8/8");
  EXPECT_EQ(Text(18, name, 4), "大和");
  EXPECT_EQ(Text(18, value, 7), "18  9/9");
  EXPECT_EQ(Text(27, name, 8), "ARKROYAL");
  EXPECT_EQ(Text(27, value, 7), "CV  3/3");
  EXPECT_EQ(Text(36, name, 4), "赤城");
  EXPECT_EQ(Text(36, value, 7), "CV  3/3");  // named, so no "J"
  EXPECT_EQ(Text(45, value, 7), "       ");
  for (int col : {0, 9, 18, 27, 36}) {
    EXPECT_EQ(Colour(col, name), '5') << col;
    EXPECT_EQ(Colour(col + 6, value), '5') << col;
  }
  // Drawing leaves text colour 3 set, not the colour of the last cell printed.
  EXPECT_EQ(t_.screen.TextColour(), 3);
}

TEST_F(PanelTest, SevenOrEightPlayersShowNoNamesAndARedJapaneseMark) {
  for (int players : {7, 8}) {
    SCOPED_TRACE(players);
    Build(players).Ships(3, {51, 53, 54, 12});
    t_.state().ShipTable[53].Hits = 1;
    DrawFleet(3);
    const int name = 6, value = 7;  // the mark row is the name row
    // Ship 53 is third by row, so its mark stands at 2 x 9 = 18. With no names shown, it is alone
    // on the shared row.
    EXPECT_EQ(t_.board().RowText(name), std::string(18, ' ') + "F");
    EXPECT_EQ(Colour(18, name), '3');
    EXPECT_EQ(Text(0, value, 7), "14  5/5");
    EXPECT_EQ(Text(9, value, 7), "CV  3/3");
    EXPECT_EQ(Text(18, value, 7), "CVJ 3/3");
    EXPECT_EQ(Text(27, value, 7), "CVJ 3/3");
    // Only the J, two cells into the slot, has colour 2; the value in the same slot keeps the
    // usual 5.
    EXPECT_EQ(Colour(20, value), '2');
    EXPECT_EQ(Colour(29, value), '2');
    EXPECT_EQ(Colour(22, value), '5');
    // Seat 3 has the same rows with seven and eight players, so text from the first pass would
    // otherwise remain under the second.
    t_.screen.ClearScreen();
  }
}

TEST_F(PanelTest, SmokeHitsAndAValueOfZero) {
  Build(4).Ships(1, {10, 20});
  GameState& state = t_.state();
  state.PlayerTable[1].Smoke = 1;
  state.ShipTable[20].Hits = 2;
  state.ShipTable[20].Value = 0;
  DrawFleet(1);
  EXPECT_EQ(t_.board().RowText(1), "         F");
  EXPECT_EQ(Colour(9, 1), '3');
  EXPECT_EQ(Colour(0, 2), '4');
  EXPECT_EQ(Colour(9, 3), '4');
  EXPECT_EQ(Text(9, 3, 7), "14  0/5");

  // The smoke lifts and the hits are repaired: the same cells go cyan and the mark goes.
  state.PlayerTable[1].Smoke = 0;
  state.ShipTable[20].Hits = 0;
  // No clearing in between: the redraw itself has to overwrite the old mark with a blank and
  // recolour the names.
  DrawFleet(1);
  EXPECT_EQ(t_.board().RowText(1), "");
  EXPECT_EQ(Colour(0, 2), '5');
}

TEST_F(PanelTest, AShipBelowZeroShowsZeroWithoutSpilling) {
  Build(5).Ships(1, {51});
  t_.state().ShipTable[51].Value = -2;
  DrawFleet(1);
  EXPECT_EQ(Text(0, 2, 7), "CV  0/3");
}

TEST_F(PanelTest, AValueTooWideForItsCellIsOverwrittenByTheStrength) {
  // As a loaded game may hold: the "/" and the strength are printed over the overflow.
  Build(5).Ships(1, {1, 51});
  t_.state().ShipTable[1].Value = 12;
  t_.state().ShipTable[51].Value = 999;
  DrawFleet(1);
  // The value has one cell, and a number too wide for it gets a leading "%". 12 becomes "%12", and
  // "/3" then covers its digits. 999 becomes "%999", one cell longer, so its last 9 stays visible
  // after the strength.
  EXPECT_EQ(Text(0, 2, 9), "11  %/3  ");
  EXPECT_EQ(Text(9, 2, 9), "CV  %/39 ");
}

TEST_F(PanelTest, TheCursorEndsWhereTheLastSlotLeavesIt) {
  Build(4).Ships(1, {10, 20}).Cards(1, {40, 73}).Cards(2, {41, 42});
  DrawFleet(1);
  // Slot 2 starts at column 9 and its mark takes one cell, so the cursor stops at 10.
  EXPECT_EQ(t_.screen.CursorColumn(), 10);  // after the second ship's mark
  EXPECT_EQ(t_.screen.CursorRow(), 1);
  GameState& state = t_.state();
  state.OpenMode = 1;
  state.PlayerCount = 5;  // the labels on the hand row
  // PlayerCount is changed in place to keep the hands given above, so the layout has to be brought
  // in line with it before the next drawing.
  SetLayoutValues(state);
  DrawHand(1);  // ends with a name of six cells
  // The name in slot 2 starts at column 11 and is six cells wide: 11 + 6 = 17. A label starts one
  // column earlier and takes eight cells, which gives 18.
  EXPECT_EQ(t_.screen.CursorColumn(), 17);
  DrawHand(2);  // ends with a label
  EXPECT_EQ(t_.screen.CursorColumn(), 18);
  EXPECT_EQ(t_.screen.CursorRow(), HandRow(state, 2));
  state.OpenMode = 0;
  DrawHand(2);  // ends with a slot number
  EXPECT_EQ(t_.screen.CursorColumn(), 14);
}

TEST_F(PanelTest, ASunkShipLeavesTheBand) {
  Build(6).Ships(2, {1, 2, 3});
  DrawFleet(2);
  SetShipHolder(t_.state(), 2, 9);
  DrawFleet(2);
  // The ship after the sunk one moves up from slot 3 to slot 2, and the slot it left must be
  // blanked.
  EXPECT_EQ(Text(9, NameRow(t_.state(), 2), 6), "LUTZOW");
  EXPECT_EQ(t_.board().RowText(ValueRow(t_.state(), 2)), "11  3/3  11  3/3");
}

// A row as RowText shows it: each text starts at its column; the Japanese texts here are all
// full-width, two cells for each three-byte character.
std::string Spaced(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string row;
  int cells = 0;
  for (const auto& [col, text] : parts) {
    row.append(static_cast<std::size_t>(col - cells), ' ');
    row += text;
    cells = col;
    // Cells are counted from the UTF-8 bytes: ASCII is one, a lead byte (0xC0 and up) two, a
    // continuation byte none. Two full-width characters from column 2 thus end at 6, and a next
    // part at 11 gets five spaces.
    for (unsigned char ch : text)
      cells += ch < 0x80 ? 1 : (ch >= 0xC0 ? 2 : 0);
  }
  return row;
}

TEST_F(PanelTest, FaceDownHandsShowSlotNumbersOnly) {
  for (int players : {4, 5, 8}) {
    SCOPED_TRACE(players);
    Build(players).Cards(1, {91, 40, 73});
    DrawHand(1);
    const int hand = HandRow(t_.state(), 1);
    EXPECT_EQ(t_.board().RowText(hand), Spaced({{3, "1"}, {12, "2"}, {21, "3"}}));
    EXPECT_EQ(Colour(3, hand), '6');
    // Only with four players is the code row separate. For the other counts it is the hand row and
    // holds the numbers.
    if (players == 4) {
      EXPECT_EQ(t_.board().RowText(CodeRow(t_.state(), 1)), "");
    }
    t_.screen.ClearScreen();
  }
}

TEST_F(PanelTest, FourPlayersPutGunfireLabelsUnderTheNames) {
  Build(4).Cards(2, {91, 40, 73, 72});
  t_.state().OpenMode = 1;
  DrawHand(2);
  EXPECT_EQ(t_.board().RowText(10),
            Spaced({{2, "砲撃"}, {11, "砲撃"}, {20, "掃海艇"}, {29, "魚雷艇"}}));
  // Cards are sorted by number, so 40 and 72 take the first two slots. The other two cards are not
  // gunfire and leave the code row blank below their names.
  EXPECT_EQ(t_.board().RowText(11), Spaced({{2, "15 - 1"}, {11, "18 - 4"}}));
  EXPECT_EQ(Colour(5, 11), '6');

  // Closing the hand again takes the labels off the code row.
  t_.state().OpenMode = 0;
  DrawHand(2);
  EXPECT_EQ(t_.board().RowText(11), "");
  EXPECT_EQ(t_.board().RowText(10), Spaced({{3, "1"}, {12, "2"}, {21, "3"}, {30, "4"}}));
}

TEST_F(PanelTest, AGunfireLabelIsItsClassAndDamageAsNumbersAreShown) {
  // Every code of the deck has three digits; any other still shows as the numbers it makes.
  const struct {
    int code;
    const char* label;
  } cases[] = {{111, " 11 - 1 "},   {189, " 18 - 9 "}, {100, " 10 - 0 "}, {999, " 99 - 9 "},
               {1234, " 123 - 4 "}, {57, " 5 - 7 "},   {-12, "-1 --2 "}};
  // The last digit is the damage and the rest the class, each printed with a sign cell in front
  // and a space behind. Division cuts toward zero, so -12 splits into -1 and -2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    t_.screen.ClearScreen();
    PrintGunfireLabel(t_.game, 3, 7, c.code);
    const std::string label = c.label;
    // One extra cell is compared, to show that the label writes nothing past its trailing space.
    EXPECT_EQ(Text(3, 7, static_cast<int>(label.size()) + 1), label + " ");
  }
}

TEST_F(PanelTest, FiveOrMorePlayersShowLabelsOnlyOnTheHandRow) {
  for (int players : {5, 6, 7}) {
    SCOPED_TRACE(players);
    Build(players).Cards(2, {91, 40, 73});
    t_.state().OpenMode = 2;
    DrawHand(2);
    const int hand = HandRow(t_.state(), 2);
    // With hand and code on one row, a gunfire card shows its label in place of the name, while
    // other cards keep their names.
    EXPECT_EQ(t_.board().RowText(hand), Spaced({{2, "15 - 1"}, {11, "掃海艇"}, {20, "魚雷艇"}}));
    EXPECT_EQ(t_.board().RowText(hand + 1), "");
    t_.screen.ClearScreen();
  }
}

TEST_F(PanelTest, LabelsAndPoints) {
  Build(5).Control(3, 1);
  struct PointsCase {
    int points;
    std::string shown;
  };
  // Points are right-aligned in three cells from column 61. -99 just fits, sign included; 1000 and
  // -100 need four and so get the "%" in front, running past the field.
  const PointsCase cases[] = {{0, "  0"},   {7, "  7"},      {-99, "-99"},
                              {999, "999"}, {1000, "%1000"}, {-100, "%-100"}};
  for (const PointsCase& c : cases) {
    t_.screen.ClearScreen();
    t_.state().PlayerTable[3].Points = c.points;
    DrawPoints(t_.game, 3);
    EXPECT_EQ(t_.board().RowText(13), std::string(61, ' ') + c.shown) << c.points;
    EXPECT_EQ(Colour(61 + static_cast<int>(c.shown.size()) - 1, 13), '7');
  }
  DrawPlayerLabel(t_.game, 3);
  DrawPlayerLabel(t_.game, 4);
  EXPECT_EQ(Text(0, 13, 1), "3");
  // Seat 3 was given control 1 above and seat 4 was not, and the label colour tells them apart.
  EXPECT_EQ(Colour(0, 13), '1');
  EXPECT_EQ(Text(0, 18, 1), "4");
  EXPECT_EQ(Colour(0, 18), '2');
}

// Fills every text cell, redraws one band and checks that only the cells the band owns
// changed: its fleet rows up to column 62 and its hand line from column 1 to 54.
class BandIsolationTest : public PanelTest, public testing::WithParamInterface<int> {
 protected:
  void FillTextLayer() {
    // Filler in a visible character and colour reveals stray blanks as well as stray text.
    t_.screen.SetTextColour(7);
    for (int row = 0; row < 24; ++row) {
      t_.screen.MoveTextCursor(0, row);
      t_.screen.PrintText(std::string(80, 'x'));
    }
  }
  bool BandOwns(int p, int col, int row) {
    const GameState& s = t_.state();
    // Seven ship slots of nine cells fill columns 0 to 62. Six card slots take 54 cells but start
    // at column 1, hence 1 to 54.
    const bool fleet = row >= MarkRow(s, p) && row <= ValueRow(s, p) && col <= 62;
    const bool hand = (row == HandRow(s, p) || row == CodeRow(s, p)) && col >= 1 && col <= 54;
    return fleet || hand;
  }
};

TEST_P(BandIsolationTest, RedrawingOneBandTouchesNothingElse) {
  const int players = GetParam();
  for (int p = 1; p <= players; ++p) {
    SCOPED_TRACE(p);
    // The fullest band there is: seven ships and six cards, with smoke, a hit and open labels, so
    // that each part of the drawing reaches its furthest cell.
    Build(players).Ships(p, {1, 12, 35, 49, 51, 53, 54}).Cards(p, {5, 40, 72, 73, 82, 95});
    t_.state().OpenMode = 1;
    t_.state().PlayerTable[p].Smoke = 1;
    t_.state().ShipTable[12].Hits = 1;
    FillTextLayer();
    // A copy, not a reference, so that it keeps the filler while the live board is drawn on.
    const display::BoardSurface before = t_.board();
    DrawFleet(p);
    DrawHand(p);
    for (int row = 0; row < 24; ++row) {
      for (int col = 0; col < 80; ++col) {
        if (BandOwns(p, col, row)) continue;
        const display::TextCell& was = before.CellAt(col, row);
        const display::TextCell& is = t_.board().CellAt(col, row);
        ASSERT_TRUE(was.code == is.code && was.colour == is.colour && was.part == is.part)
            << "cell (" << col << ", " << row << ")";
      }
    }
    // The band itself was redrawn: the seventh slot ends at column 62, the sixth card at 54.
    EXPECT_EQ(Text(59, ValueRow(t_.state(), p), 4), "/3  ");
    EXPECT_NE(Text(47, HandRow(t_.state(), p), 8), "xxxxxxxx");
  }
}

// The upper end of Range is left out, so this runs 4 to 8 players.
INSTANTIATE_TEST_SUITE_P(EveryPlayerCount, BandIsolationTest, testing::Range(4, 9));

}  // namespace
