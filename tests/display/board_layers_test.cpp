// The cheap ways of the board layers against eager references written out plainly here:
// clearing only what was drawn, graphic text filled as runs, text written as runs, UTF-8
// decoded on a short path, pictures formatted on the stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/board_surface.h"
#include "display/display_runtime.h"
#include "display/font.h"
#include "headless_screen.h"

namespace display {
namespace {

// Counts mismatches over the whole board, so 0 means the two surfaces agree at every pixel and a
// failure shows how far apart they are.
int PixelsDiffering(const BoardSurface& a, const BoardSurface& b) {
  int differing = 0;
  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      if (a.PixelAt(x, y) != b.PixelAt(x, y)) ++differing;
    }
  }
  return differing;
}

// The part is compared as well as code and colour, so the two halves of one full-width character
// never pass for each other.
bool SameCell(const TextCell& a, const TextCell& b) {
  return a.code == b.code && a.colour == b.colour && a.part == b.part;
}

// Boxes, outlines, single pixels and graphic text at random, partly off the board.
void DrawAtRandom(BoardSurface& board, std::mt19937& random, int operations) {
  // Corners may lie up to 40 pixels beyond each edge and come in either order, so clipping and
  // swapped corners are both met. The distributions are local, so what is drawn depends only on
  // the generator passed in.
  std::uniform_int_distribution<int> x(-40, kBoardWidth + 40), y(-40, kBoardHeight + 40);
  std::uniform_int_distribution<int> colour(0, kGraphicsColours - 1), kind(0, 3), scale(1, 3);
  for (int i = 0; i < operations; ++i) {
    switch (kind(random)) {
      case 0:
        board.FillRect(x(random), y(random), x(random), y(random), colour(random));
        break;
      case 1:
        board.OutlineRect(x(random), y(random), x(random), y(random), colour(random));
        break;
      case 2:
        board.SetPixel(x(random), y(random), colour(random));
        break;
      default:
        board.DrawGraphicText(U"ZA大和", x(random), y(random), scale(random), scale(random),
                              colour(random));
    }
  }
}

TEST(GraphicsClearTest, LeavesNoPixelAndNothingStaleForWhatIsDrawnNext) {
  std::mt19937 random(7);
  // The rounds draw 1, 4, 7 and so on up to 58 operations, from a nearly empty board to a crowded
  // one.
  for (int round = 0; round < 20; ++round) {
    BoardSurface board;
    DrawAtRandom(board, random, 1 + round * 3);
    board.ClearGraphics();
    const BoardSurface blank;
    ASSERT_EQ(PixelsDiffering(board, blank), 0) << "round " << round;
    // Drawn again after the clear, and cleared twice over, the board is a fresh one's.
    BoardSurface fresh;
    // The generator is copied before either board draws, so both replay the same ten operations.
    // Copying it after the first drawing would give the second board different ones. `random`
    // itself moves on, so the next round differs.
    std::mt19937 same = random;
    DrawAtRandom(board, random, 10);
    DrawAtRandom(fresh, same, 10);
    ASSERT_EQ(PixelsDiffering(board, fresh), 0) << "round " << round;
    board.ClearGraphics();
    // The second clear meets a board on which nothing has been drawn since the first, and must
    // still leave it blank.
    board.ClearGraphics();
    ASSERT_EQ(PixelsDiffering(board, blank), 0) << "round " << round;
  }
}

TEST(FillRectTest, AFillWithZeroErasesWhateverInkItMeets) {
  // Against a plain model of the pixels: boxes half of them in 0, over ink and over none,
  // partly off the board, with clears in between.
  // A dot of ink at either end of the fill, and a fill of one column, erase it.
  for (const auto& [left, right] : {std::pair{5, 9}, std::pair{0, 5}, std::pair{5, 5}}) {
    BoardSurface dot;
    dot.FillRect(5, 7, 5, 7, 3);
    dot.FillRect(left, 7, right, 7, 0);
    EXPECT_EQ(dot.PixelAt(5, 7), 0) << left << "-" << right;
  }
  std::mt19937 random(11);
  std::uniform_int_distribution<int> x(-20, kBoardWidth + 20), y(-20, kBoardHeight + 20);
  // Colour starts at 1 because the coin below decides when a fill uses 0. A clear comes when 0 is
  // drawn out of 41 values, about ten times in 400 steps.
  std::uniform_int_distribution<int> colour(1, kGraphicsColours - 1), coin(0, 1), clear(0, 40);
  BoardSurface board;
  // One colour per pixel, row after row: pixel (x, y) is at y * kBoardWidth + x, and 0 is blank.
  std::vector<int> model(static_cast<std::size_t>(kBoardWidth * kBoardHeight), 0);
  for (int i = 0; i < 400; ++i) {
    if (clear(random) == 0) {
      board.ClearGraphics();
      std::fill(model.begin(), model.end(), 0);
    }
    // Half of the boxes are a single column wide, which independent corners would rarely give.
    const int x1 = x(random), x2 = coin(random) ? x1 : x(random);
    const int y1 = y(random), y2 = y(random);
    const int c = coin(random) ? 0 : colour(random);
    board.FillRect(x1, y1, x2, y2, c);
    // The model sorts the corners, clips them to the board and includes both ends: x1 = 3 and x2 =
    // -5 cover columns 0 to 3. A box wholly above the board, say rows -9 to -5, runs from 0 to -5
    // and so touches nothing.
    for (int py = std::max(std::min(y1, y2), 0); py <= std::min(std::max(y1, y2), kBoardHeight - 1);
         ++py) {
      for (int px = std::max(std::min(x1, x2), 0);
           px <= std::min(std::max(x1, x2), kBoardWidth - 1); ++px)
        model[static_cast<std::size_t>(py * kBoardWidth + px)] = c;
    }
  }
  int differing = 0;
  for (int py = 0; py < kBoardHeight; ++py) {
    for (int px = 0; px < kBoardWidth; ++px)
      differing += board.PixelAt(px, py) != model[static_cast<std::size_t>(py * kBoardWidth + px)];
  }
  EXPECT_EQ(differing, 0);
}

TEST(FillRectTest, FillsExactlyItsSpanAtEveryWidth) {
  for (const int left : {0, 5, 17, 600}) {
    // The first condition keeps the span on the board, so nothing here is clipped. Widths up to 70
    // from several left edges let the two ends fall at many different offsets.
    for (int width = 1; left + width <= kBoardWidth && width <= 70; ++width) {
      BoardSurface board;
      board.FillRect(left, 7, left + width - 1, 8, 9);
      // Rows 6 and 9 border the two filled rows and must stay blank, as must the columns on either
      // side of the span.
      for (int y = 6; y <= 9; ++y) {
        for (int x = 0; x < kBoardWidth; ++x) {
          const bool inked = (y == 7 || y == 8) && x >= left && x < left + width;
          ASSERT_EQ(board.PixelAt(x, y), inked ? 9 : 0)
              << "span " << left << "+" << width << " at " << x << "," << y;
        }
      }
    }
  }
}

// Graphic text the plain way: one magnified rectangle for every set glyph pixel.
void GraphicTextPixelByPixel(BoardSurface& board, std::u32string_view text, int x, int y, int sx,
                             int sy, int colour) {
  int pen = x;
  for (const char32_t code : text) {
    const Glyph glyph = FindGraphicGlyph(code);
    // A glyph 8 pixels wide has one byte per row, one of 16 has two. The leftmost pixel is the
    // highest bit: for width 16, gy = 3 and gx = 10 read byte 3 * 2 + 1 = 7, bit 7 - 2 = 5.
    const int bytes_per_row = glyph.width / 8;
    for (int gy = 0; gy < 16; ++gy) {
      for (int gx = 0; gx < glyph.width; ++gx) {
        const auto byte = glyph.rows[static_cast<std::size_t>(gy * bytes_per_row + gx / 8)];
        if (((byte >> (7 - gx % 8)) & 1) == 0) continue;
        // The glyph starts one magnified row below y, hence 1 + gy. With sy = 2 and y = 50 its
        // first row covers pixel rows 52 and 53.
        const int left = pen + gx * sx, top = y + (1 + gy) * sy;
        board.FillRect(left, top, left + sx - 1, top + sy - 1, colour);
      }
    }
    pen += (glyph.width == 16 ? 16 : 8) * sx;
  }
}

TEST(GraphicTextRunsTest, FillTheSamePixelsAsOneRectanglePerGlyphPixel) {
  // The offsets straddle the edges. At scale 1 the first glyph row of y = -1 lands on row 0 and
  // that of y = -2 on row -1, off the board; y = 415 and y = 416 put the last glyph row on 431 and
  // 432.
  const struct {
    int x, y, sx, sy;
  } kCases[] = {{0, 0, 1, 1},     {100, 50, 2, 3}, {630, 420, 3, 2}, {-20, 10, 1, 1},
                {5, -30, 4, 4},   {0, -1, 1, 1},   {0, -2, 1, 1},    {560, 415, 1, 1},
                {560, 416, 1, 1}, {600, 0, 1, 1},  {-1, 0, 1, 1}};
  for (const auto& c : kCases) {
    BoardSurface runs, pixels;
    runs.DrawGraphicText(U"AWm大和ザ#", c.x, c.y, c.sx, c.sy, 9);
    GraphicTextPixelByPixel(pixels, U"AWm大和ザ#", c.x, c.y, c.sx, c.sy, 9);
    EXPECT_EQ(PixelsDiffering(runs, pixels), 0) << c.x << "," << c.y << " x" << c.sx << "," << c.sy;
  }
}

// Row 0 holds "大和x大" from column 10 and a full-width character in the last two cells, so
// runs can start or end on either half.
void WriteSample(BoardSurface& board) {
  // PutChar returns the cells it filled, which moves the column on: 大 takes 10 and 11, 和 12 and
  // 13, x 14, and the second 大 15 and 16.
  int col = 10;
  for (const char32_t code : std::u32string_view(U"大和x大"))
    col += board.PutChar(col, 0, code, 3);
  board.PutChar(78, 0, U'大', 5);
}

TEST(TextRunTest, AgreesWithItsCharactersWrittenOneByOne) {
  // `written` counts cells. Full-width characters and half-width kana run on with ASCII;
  // sequences the plain decoding leaves to the full one end the run, as do controls.
  const struct {
    // A full-width character is written whole or not at all. From column 76, "x大和" fills 76, then
    // 77 and 78; 和 would need 79 and 80, so the run ends after 3 cells.
    int col;
    std::string_view text;
    int written;
  } kCases[] = {{10, "ab", 2},
                {11, "a", 1},
                {11, "a b", 3},
                {12, "  ", 2},
                {9, "abcdefg", 7},
                {15, "x\x01yz", 1},
                {16, "q\xE5z", 1},
                {75, "abcdefgh", 5},
                {79, "zz", 1},
                {13, "", 0},
                {13, "\x7F", 0},
                {0, "~ !", 3},
                {10, "大和", 4},
                {11, "かx大", 5},
                {9, "a大b和c", 7},
                {76, "x大和", 3},
                {77, "大和", 2},
                {78, "大", 2},
                {79, "大", 0},
                {12, "ｱ大ｲ", 4},
                {13, "大\xE0\xA0\x80", 2},
                {13, "大\xED\x9F\xBF", 2},
                {13, "大\xE3\x81", 2},
                {13, "大\x07和", 2},
                {14, "\xEF\xBF\xBD大", 3}};
  for (const auto& c : kCases) {
    BoardSurface runs, single;
    WriteSample(runs);
    WriteSample(single);
    const TextRun run = runs.PutRun(c.col, 0, c.text, 6);
    EXPECT_EQ(run.cells, c.written) << c.text;
    std::size_t bytes = 0;
    // The loop stops at the expected cell count, so the character that ended the run is never
    // decoded and `bytes` holds just what the run should have consumed. For "大\x07和" that is 3
    // bytes for 2 cells.
    for (int cells = 0; cells < c.written;) {
      cells += single.PutChar(c.col + cells, 0, DecodeUtf8At(c.text, bytes), 6);
    }
    EXPECT_EQ(run.bytes, bytes) << c.text;
    // The whole row is compared, not only the run, because a run that begins or ends on one half
    // of a full-width character leaves the other half outside itself.
    for (int col = 0; col < kTextColumns; ++col) {
      EXPECT_TRUE(SameCell(runs.CellAt(col, 0), single.CellAt(col, 0)))
          << "run \"" << c.text << "\" at " << c.col << ", column " << col;
    }
  }
}

TEST(TextRunTest, OffTheBoardOrInAColourThatIsNoneWritesNothing) {
  BoardSurface board;
  // The refused calls must leave the generation alone as well as the cells, so it is noted before
  // them.
  const std::uint64_t generation = board.Generation();
  EXPECT_EQ(board.PutRun(-1, 0, "ab", 1).cells, 0);
  EXPECT_EQ(board.PutRun(80, 0, "ab", 1).cells, 0);
  EXPECT_EQ(board.PutRun(0, 24, "ab", 1).cells, 0);
  EXPECT_EQ(board.PutRun(0, 0, "ab", 8).cells, 0);
  EXPECT_EQ(board.PutRun(0, 0, "大", -1).cells, 0);
  EXPECT_EQ(board.Generation(), generation);
  EXPECT_EQ(TextDump(board), TextDump(BoardSurface{}));
}

// PrintText the plain way: each decoded character on its own, as the runtime documents it.
void PrintOneByOne(BoardSurface& board, int& col, int& row, int colour, std::string_view text) {
  for (char32_t code : DecodeUtf8(text)) {
    // Control characters and DEL are shown as the replacement character and take up cells like any
    // other, rather than moving the cursor.
    if (code < 0x20 || code == 0x7F) code = U'\uFFFD';
    const int cells = BoardSurface::CellsOf(code);
    // A character that does not fit moves to the next row whole: a full-width one at column 79
    // leaves that cell untouched. A row filled exactly leaves the cursor at kTextColumns, and only
    // the next character wraps.
    if (col + cells > kTextColumns) {
      if (row + 1 >= kTextRows) {
        // On the last row the character is dropped and the cursor parked past the end. Every later
        // character then fails the same test, so a narrow one cannot slip into a cell that a
        // full-width one could not use.
        col = kTextColumns;
        continue;
      }
      col = 0;
      ++row;
    }
    board.PutChar(col, row, code, colour, cells);
    col += cells;
  }
}

TEST(PrintTextRunsTest, AgreeWithCharactersWrittenOneByOneAcrossRowsAndPastTheEnd) {
  const std::string kTexts[] = {
      "plain words and 12 digits",
      "かな混じり text 大和 and more",
      std::string("cut \xE3\x81z, stray \xFF, control \x07, DEL \x7F, end \xE2\x82"),
      "\xE0\xA0\x80 \xED\x9F\xBF \xEF\xBF\xBD \xED\xA0\x80 \xEF\xBC\xA1",
      std::string(100, 'w') + "大" + std::string(70, ' ') + "和x",
  };
  // Full-width characters from column 40, so that the starts meet both of their halves.
  const std::string kBackground = std::string(40, 'o') + "大和大和大和大和大和大和大和大和大和大和";
  // The starts cover a whole row, the last few cells of a row, the very last cell, the bottom row,
  // and the row above it, from which text wraps once and then runs out of board.
  const struct { int col, row; } kStarts[] = {{0, 0}, {75, 3}, {79, 10}, {60, 23}, {78, 22}};
  for (const std::string& text : kTexts) {
    for (const auto& start : kStarts) {
      HeadlessScreen quick;
      BoardSurface eager;
      // Something to overwrite: full-width characters on every row.
      for (int row = 0; row < kTextRows; ++row) {
        quick.screen.MoveTextCursor(0, row);
        quick.screen.SetTextColour(2);
        quick.screen.PrintText(kBackground);
        // The background is 40 + 20 * 2 = 80 cells, exactly one row, so it never wraps. `r` is a
        // copy because PrintOneByOne takes the row by reference and could otherwise disturb the
        // loop.
        int col = 0, r = row;
        PrintOneByOne(eager, col, r, 2, kBackground);
      }
      quick.screen.MoveTextCursor(start.col, start.row);
      quick.screen.SetTextColour(6);
      quick.screen.PrintText(text);
      int col = start.col, row = start.row;
      PrintOneByOne(eager, col, row, 6, text);
      const std::string what =
          text + " from " + std::to_string(start.col) + "," + std::to_string(start.row);
      EXPECT_EQ(TextDump(quick.screen.Board()), TextDump(eager)) << what;
      EXPECT_EQ(ColourDump(quick.screen.Board()), ColourDump(eager)) << what;
      // The cursor must agree too, including where it is left once text has run past the end of
      // the board.
      EXPECT_EQ(quick.screen.CursorColumn(), col) << what;
      EXPECT_EQ(quick.screen.CursorRow(), row) << what;
    }
  }
}

TEST(PrintTextRunsTest, EveryCharacterOfTheFirstPlaneDecodesAsTheFontNamesIt) {
  HeadlessScreen quick;
  BoardSurface eager;
  for (char32_t code = 0x80; code < 0x10000; ++code) {
    // Surrogates are not characters and have no valid UTF-8 form, so they are left out.
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    quick.screen.MoveTextCursor(0, 0);
    quick.screen.PrintText(EncodeUtf8(code));
    // No colour is set on the screen, so the comparison also expects it to start in colour 7.
    eager.PutChar(0, 0, code, 7);
    ASSERT_TRUE(SameCell(quick.screen.Board().CellAt(0, 0), eager.CellAt(0, 0)))
        << std::hex << static_cast<std::uint32_t>(code);
    // The second cell is the right half of a full-width character, or whatever an earlier one left
    // there. Neither board is cleared between characters, so changes from wide to narrow are
    // compared as well.
    ASSERT_TRUE(SameCell(quick.screen.Board().CellAt(1, 0), eager.CellAt(1, 0)))
        << std::hex << static_cast<std::uint32_t>(code);
  }
}

TEST(PrintFormattedTest, PrintsWhatItsPiecesPrintOneAfterAnother) {
  const std::string kLong(150, 'L');
  // Each run of # is a field, filled from the right. A value too long for it is printed in full
  // after a %, and the minus sign counts: -5 fits "###" as " -5", while -1 in "#" gives "%-1".
  // INT_MIN has 11 characters, so it fits 11 marks and overflows 10.
  const struct {
    std::string picture;
    std::initializer_list<int> values;
    std::string printed;
  } kCases[] = {
      {"##  #", {13, 5}, "13  5"},
      {"#", {12}, "%12"},
      {"###", {-5}, " -5"},
      {"###", {4}, "  4"},
      {"##", {0}, " 0"},
      {"#", {9}, "9"},
      {"#", {10}, "%10"},
      {"#", {-1}, "%-1"},
      {"P#:#大#", {1, 22, 3}, "P1:%22大3"},
      {"no fields", {}, "no fields"},
      {std::string(40, '#'), {7}, std::string(39, ' ') + "7"},
      {std::string(32, '#'), {7}, std::string(31, ' ') + "7"},
      {std::string(33, '#'), {-7}, std::string(31, ' ') + "-7"},
      {std::string(11, '#'), {INT_MIN}, "-2147483648"},
      {std::string(10, '#'), {INT_MIN}, "%-2147483648"},
      {std::string(100, 'L') + "##", {42}, std::string(100, 'L') + "42"},
      {kLong + "#" + kLong + "##", {4, 2147483647}, kLong + "4" + kLong + "%2147483647"},
  };
  for (const auto& c : kCases) {
    HeadlessScreen formatted, printed;
    formatted.screen.MoveTextCursor(3, 2);
    formatted.screen.PrintFormatted(c.picture, c.values);
    // The expected text starts from the same cell, so the long cases must also wrap alike.
    printed.screen.MoveTextCursor(3, 2);
    printed.screen.PrintText(c.printed);
    EXPECT_EQ(TextDump(formatted.screen.Board()), TextDump(printed.screen.Board())) << c.picture;
    EXPECT_EQ(formatted.screen.CursorColumn(), printed.screen.CursorColumn()) << c.picture;
    EXPECT_EQ(formatted.screen.CursorRow(), printed.screen.CursorRow()) << c.picture;
  }
}

TEST(PrintFormattedTest, AFaultyPictureLeavesTheBoardAsItWas) {
  // With three values, the first picture has a field too many and the second two too few. Fields
  // or words that could be printed come before the mismatch, so the fault must be found before
  // anything is written.
  for (const std::string_view picture : {"# # # #", "ab ##"}) {
    HeadlessScreen screen;
    screen.screen.MoveTextCursor(0, 0);
    screen.screen.PrintText("before");
    const std::string text = TextDump(screen.screen.Board());
    EXPECT_THROW(screen.screen.PrintFormatted(picture, {1, 2, 3}), FatalError) << picture;
    EXPECT_EQ(TextDump(screen.screen.Board()), text) << picture;
    // Column 6 is where "before" ended, so the cursor has not moved either.
    EXPECT_EQ(screen.screen.CursorColumn(), 6) << picture;
  }
}

}  // namespace
}  // namespace display
