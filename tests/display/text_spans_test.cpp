// The quick paths of the text layer against the slow ways they replace: the glyph table
// against the font's own index, a blanked span against blanks written one by one, printed
// text against its characters written one by one.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/board_surface.h"
#include "display/font.h"
#include "display/font_table.h"
#include "headless_screen.h"

namespace display {
namespace {

// The first loop shows that each index entry is found; the second counts the characters with a
// glyph over the whole Unicode range. Equal counts mean that no character outside the index has
// one.
TEST(GlyphTableTest, EveryEntryOfTheIndexIsFoundAndNothingElse) {
  for (std::size_t i = 0; i < generated::kGlyphCount; ++i) {
    const std::uint32_t* entry = generated::kGlyphIndex[i];
    const auto code = static_cast<char32_t>(entry[0]);
    const Glyph glyph = FindGlyph(code);
    ASSERT_EQ(glyph.width, static_cast<int>(entry[1])) << std::hex << entry[0];
    // The addresses are compared, not the bits: a glyph must point into the font's own data, at
    // the offset in the entry's third field.
    ASSERT_EQ(glyph.rows.data(), generated::kGlyphBits + entry[2]) << std::hex << entry[0];
    ASSERT_EQ(GlyphWidth(code), glyph.width) << std::hex << entry[0];
  }
  std::size_t found = 0;
  const std::uint8_t* widths = GlyphWidths(0x10000);
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    const int width = GlyphWidth(code);
    ASSERT_EQ(width, FindGlyph(code).width) << std::hex << static_cast<std::uint32_t>(code);
    // GlyphWidths may return null, and then only the lookups are compared. The table asked for
    // ends at 0xFFFF, so higher codes must not index it.
    if (widths != nullptr && code < 0x10000) {
      ASSERT_EQ(widths[code], width) << std::hex << static_cast<std::uint32_t>(code);
    }
    if (width != 0) ++found;
  }
  EXPECT_EQ(found, generated::kGlyphCount);
}

// Row 0 holds "大和x大" from column 10, so spans can start or end on either half.
void WriteSample(BoardSurface& board) {
  // PutChar returns the cells it used, which puts 大 at columns 10 and 11, 和 at 12 and 13, x at 14
  // and the last 大 at 15 and 16.
  int col = 10;
  for (const char32_t code : std::u32string_view(U"大和x大"))
    col += board.PutChar(col, 0, code, 3);
}

TEST(BlankCellsTest, AgreesWithBlanksWrittenOneByOne) {
  // The spans cut full-width characters on either half, and some run off the row: {-3, 14} covers
  // columns 0 to 10 and {78, 5} only 78 and 79. A zero or negative length changes nothing.
  const struct {
    int col, cells;
  } kCases[] = {{10, 2},  {11, 1},  {11, 2}, {12, 3}, {13, 3}, {15, 2}, {9, 0},
                {-3, 14}, {16, -2}, {78, 5}, {0, 80}, {79, 1}, {80, 1}};
  for (const auto& c : kCases) {
    BoardSurface spans, single;
    WriteSample(spans);
    WriteSample(single);
    spans.BlankCells(c.col, 0, c.cells);
    for (int col = c.col; col < c.col + c.cells; ++col) {
      if (col >= 0 && col < kTextColumns) single.PutChar(col, 0, U' ', 0);
    }
    // The whole row is compared, not just the span. With {11, 1} the blank falls on the second
    // half of 大, so column 10, outside the span, has to agree as well.
    for (int col = 0; col < kTextColumns; ++col) {
      const TextCell& got = spans.CellAt(col, 0);
      const TextCell& want = single.CellAt(col, 0);
      EXPECT_TRUE(got.code == want.code && got.colour == want.colour && got.part == want.part)
          << "span " << c.col << "+" << c.cells << " at column " << col;
    }
  }
}

TEST(BlankCellsTest, BlanksExactlyItsSpanAtEveryLength) {
  for (const int first : {0, 1, 7, 33, 79}) {
    for (int cells = 1; first + cells <= kTextColumns; ++cells) {
      BoardSurface board;
      for (int row = 4; row <= 6; ++row) {
        for (int col = 0; col < kTextColumns; ++col)
          board.PutChar(col, row, U'x', 2);
      }
      board.BlankCells(first, 5, cells);
      for (int row = 3; row <= 7; ++row) {
        for (int col = 0; col < kTextColumns; ++col) {
          // Rows 3 and 7 were never written and rows 4 and 6 must stay full, so a span that spills
          // over either end of row 5 shows up.
          const bool blank =
              row < 4 || row > 6 || (row == 5 && col >= first && col < first + cells);
          ASSERT_EQ(board.CellAt(col, row).part == TextCell::Part::kBlank, blank)
              << "span " << first << "+" << cells << " at " << col << "," << row;
        }
      }
    }
  }
}

TEST(BlankCellsTest, OffTheRowsChangesNothing) {
  BoardSurface board;
  WriteSample(board);
  // Rows -1 and kTextRows are the nearest ones off the board. The generation must stay as it is,
  // so such a call does not count as a change.
  const std::uint64_t generation = board.Generation();
  board.BlankCells(10, -1, 5);
  board.BlankCells(10, kTextRows, 5);
  EXPECT_EQ(board.Generation(), generation);
  EXPECT_EQ(board.RowText(0), "          大和x大");
}

// Two screens, one of them written the slow way, must end alike.
struct TwoScreens {
  HeadlessScreen quick, slow;
  void ExpectAlike(const std::string& what) const {
    EXPECT_EQ(TextDump(quick.screen.Board()), TextDump(slow.screen.Board())) << what;
    EXPECT_EQ(ColourDump(quick.screen.Board()), ColourDump(slow.screen.Board())) << what;
    EXPECT_EQ(quick.screen.CursorColumn(), slow.screen.CursorColumn()) << what;
    EXPECT_EQ(quick.screen.CursorRow(), slow.screen.CursorRow()) << what;
  }
};

TEST(BlanksTest, AgreeWithPrintedBlanksAcrossRowsAndPastTheLastCell) {
  // {78, 3, 5} puts two blanks on row 3 and three on row 4, and {0, 5, 160} fills exactly two
  // rows. {78, 23, 5} and {0, 22, 300} ask for more cells than are left on the board.
  const struct {
    int col, row, n;
  } kCases[] = {{10, 0, 1},  {78, 3, 5},   {0, 5, 160}, {11, 0, 3},
                {78, 23, 5}, {0, 22, 300}, {5, 9, 0}};
  for (const auto& c : kCases) {
    TwoScreens s;
    // Both screens are prepared alike, so a difference at the end can only come from Blanks
    // against printed spaces.
    for (HeadlessScreen* h : {&s.quick, &s.slow}) {
      h->screen.SetTextColour(4);
      for (int row = 0; row < kTextRows; ++row) {
        h->screen.MoveTextCursor(0, row);
        h->screen.PrintText(std::string(30, 'o') + "大和" + std::string(46, 'o') + "大");
      }
      h->screen.MoveTextCursor(c.col, c.row);
    }
    s.quick.screen.Blanks(c.n);
    s.slow.screen.PrintText(std::string(static_cast<std::size_t>(c.n), ' '));
    // Text after them shows where the cursor went, or that it is past the last cell.
    s.quick.screen.PrintText("end");
    s.slow.screen.PrintText("end");
    s.ExpectAlike(std::to_string(c.col) + "," + std::to_string(c.row) + " n " +
                  std::to_string(c.n));
  }
}

// The text is joined from pieces because b and c are hex digits, which a \x escape before them
// would swallow.
TEST(PrintTextTest, AgreesWithItsDecodedCharactersWrittenOneByOne) {
  // A cut sequence, a stray byte, a control, a character the font lacks and a cut end.
  const std::string kText = std::string("a\xE3\x81z大\xFF\x7F") + "b\xF0\x9F\x98\x80" + "c\xE2\x82";
  TwoScreens s;
  // Column 75 leaves five cells, while a, z, 大, b and c alone need six, so the text has to cross
  // the end of the row.
  s.quick.screen.MoveTextCursor(75, 1);
  s.quick.screen.PrintText(kText);
  s.slow.screen.MoveTextCursor(75, 1);
  // Each decoded character is encoded again, so the slow screen gets only whole sequences, one per
  // call. A broken sequence must print as whatever DecodeUtf8 makes of it.
  for (const char32_t code : DecodeUtf8(kText))
    s.slow.screen.PrintText(EncodeUtf8(code));
  s.ExpectAlike("mixed text");
}

TEST(PrintNumberTest, AgreesWithItsNumberTextAndABlank) {
  // INT_MIN is included because its magnitude does not fit in an int, so plain negation would
  // overflow.
  for (const int value : {0, 7, -1, 1234, INT_MAX, INT_MIN}) {
    TwoScreens s;
    s.quick.screen.PrintNumber(value);
    s.slow.screen.PrintText(Runtime::NumberText(value) + " ");
    s.ExpectAlike(std::to_string(value));
  }
}

}  // namespace
}  // namespace display
