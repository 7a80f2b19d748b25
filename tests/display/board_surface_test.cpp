/*
 * Draws on a BoardSurface and checks the result from several sides: cell contents, text dumps,
 * single pixels, whole composed images and a PNG read back through libpng. Text cells and indexed
 * graphics pixels are separate layers, and composition puts set glyph pixels over the graphics.
 * The tests follow that split, with text first, then composition, graphics drawing and copies, and
 * finally PNG output. The glyph helpers work out the expected pixels from the font's bitmaps, so
 * the drawing code is compared with its source data. Each test builds its own boards, so no
 * drawing carries over from one test to another.
 */
#include "display/board_surface.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "display/font.h"

namespace display {
namespace {

using Part = TextCell::Part;

constexpr Rgb kBlack{0, 0, 0};

// Rows are packed at width / 8 bytes each, with the leftmost pixel in the highest bit. For a glyph
// 16 wide, (10, 3) is byte 3 * 2 + 1 = 7, bit 7 - 2 = 5.
bool GlyphBit(const Glyph& glyph, int gx, int gy) {
  return (glyph.rows[static_cast<std::size_t>(gy * (glyph.width / 8) + gx / 8)] >> (7 - gx % 8)) &
         1;
}

// Writes a UTF-8 text from (col, row) the way the runtime does, one character after another.
void Print(BoardSurface& board, int col, int row, std::string_view text, int colour) {
  // PutChar returns the number of cells it took, so a full-width character moves the column on by
  // 2. One that does not fit returns 0 and leaves the column where it is.
  for (const char32_t code : DecodeUtf8(text))
    col += board.PutChar(col, row, code, colour);
}

TEST(BoardSurfaceTest, PalettesAreTheBoardColours) {
  // The number is a bit set: 1 is blue, 2 is red and 4 is green, so 3 gives magenta and 6 gives
  // yellow.
  const std::uint32_t kText[] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF,
                                 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};
  // Numbering differs from the text palette, so the same number usually names another colour: 2 is
  // red as text but dark blue as graphics. An odd n from 3 up is the full-strength form of text
  // colour n / 2, as 5 is red like text 2.
  const std::uint32_t kGraphics[] = {0x000000, 0x808080, 0x000080, 0x0000FF, 0x800000, 0xFF0000,
                                     0x800080, 0xFF00FF, 0x008000, 0x00FF00, 0x008080, 0x00FFFF,
                                     0x808000, 0xFFFF00, 0xC0C0C0, 0xFFFFFF};
  const auto rgb = [](std::uint32_t hex) {
    // The narrowing casts keep only the low byte of each shift: 0x808000 >> 8 is 0x8080, which
    // leaves 0x80 for green.
    return Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
               static_cast<std::uint8_t>(hex)};
  };
  for (int n = 0; n < kTextColours; ++n)
    EXPECT_EQ(TextColourRgb(n), rgb(kText[n])) << n;
  for (int n = 0; n < kGraphicsColours; ++n) {
    EXPECT_EQ(GraphicsColourRgb(n), rgb(kGraphics[n])) << n;
  }
}

// --- text layer -----------------------------------------------------------------------------

TEST(BoardSurfaceTest, OverwritingEitherHalfOfAFullWidthCharacterClearsTheOther) {
  // 大 stands on cells 10-11 and 和 on 12-13. Writing 武 at 11 takes the right half of one and the
  // left half of the other, so cells 10 and 13 must both go blank. Even a blank written at 13 has
  // to clear cell 12.
  const struct {
    const char* name;
    int col;
    char32_t code;
    std::string expected;  // RowText after writing `code` at `col` over "大和" at column 10
  } kCases[] = {
      {"left half of the first", 10, U'x', "          x 和"},
      {"right half of the first", 11, U'x', "           x和"},
      {"straddling both", 11, U'武', "           武"},
      {"blank over a right half", 13, U' ', "          大"},
  };
  for (const auto& c : kCases) {
    BoardSurface board;
    Print(board, 10, 0, "大和", 3);
    board.PutChar(c.col, 0, c.code, 5);
    EXPECT_EQ(board.RowText(0), c.expected) << c.name;
    for (int col = 0; col < kTextColumns; ++col) {
      const TextCell& cell = board.CellAt(col, 0);
      // No half may be left without its partner.
      if (cell.part == Part::kLeftHalf) {
        EXPECT_EQ(board.CellAt(col + 1, 0).part, Part::kRightHalf) << c.name;
      } else if (cell.part == Part::kRightHalf) {
        EXPECT_EQ(board.CellAt(col - 1, 0).part, Part::kLeftHalf) << c.name;
      }
    }
  }
}

TEST(BoardSurfaceTest, FullWidthCharacterDoesNotFitInTheLastColumn) {
  BoardSurface board;
  board.PutChar(79, 2, U'a', 7);
  // Taken after the 'a' is written, so the refused character can be shown to leave both the cell
  // and the generation untouched.
  const std::uint64_t before = board.Generation();
  EXPECT_EQ(board.PutChar(79, 2, U'大', 7), 0);
  EXPECT_EQ(board.CellAt(79, 2).code, U'a');
  EXPECT_EQ(board.Generation(), before);
  EXPECT_EQ(board.PutChar(78, 2, U'大', 7), 2);
  // Column 79 now holds the right half of 大. Overwriting it must blank the left half at 78 as
  // well.
  EXPECT_EQ(board.PutChar(79, 2, U'b', 7), 1);
  EXPECT_EQ(board.CellAt(78, 2).part, Part::kBlank);
}

TEST(BoardSurfaceTest, CharacterWithoutGlyphTakesOneCellAndDrawsNothing) {
  BoardSurface board;
  // Fills exactly the first cell, 8 x 18 pixels, with a visible colour, so a stray text pixel
  // would show against it.
  board.FillRect(0, 0, 7, 17, 9);
  EXPECT_EQ(board.PutChar(0, 0, U'\u0001', 7), 1);
  // The cell still records its text colour although it has no ink. ColourAt gives a digit
  // character, not a number.
  EXPECT_EQ(board.ColourAt(0, 0), '7');
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x)
      EXPECT_EQ(board.ComposedPixel(x, y), GraphicsColourRgb(9));
  }
}

TEST(BoardSurfaceTest, TextAtCountsCellsAndNamesAFullWidthCharacterOnce) {
  BoardSurface board;
  // The cells become: A at 3, a blank at 4, 大 at 5-6, 和 at 7-8 and a blank at 9.
  Print(board, 3, 5, "A 大和 ", 2);
  EXPECT_EQ(board.TextAt(3, 5, 6), "A 大和");
  EXPECT_EQ(board.TextAt(6, 5, 4), "和 ");  // starts on the right half of 大
  EXPECT_EQ(board.TextAt(5, 5, 1), "大");   // a left half alone still names it
  // Ten cells are asked for but only 76-79 exist, so four blanks come back. TextAt keeps trailing
  // blanks, while RowText drops them.
  EXPECT_EQ(board.TextAt(76, 5, 10), "    ");
  EXPECT_EQ(board.RowText(5), "   A 大和");
  EXPECT_EQ(board.RowText(6), "");
  EXPECT_EQ(board.ColourAt(5, 5), '2');
  EXPECT_EQ(board.ColourAt(6, 5), '2');
  EXPECT_EQ(board.ColourAt(4, 5), '.');
}

TEST(BoardSurfaceTest, DumpsHaveOneLinePerRow) {
  BoardSurface board;
  Print(board, 0, 0, "ザルバトス ", 6);
  Print(board, 78, 23, "ab", 1);
  const std::string text = TextDump(board);
  // The five full-width characters fill ten cells, and the blank after them is trimmed. Rows 1 to
  // 22 are empty and give only their newline.
  EXPECT_EQ(text, "ザルバトス\n" + std::string(22, '\n') + std::string(78, ' ') + "ab\n");

  const std::string colours = ColourDump(board);
  // Unlike the text dump, the colour dump keeps every row at full width: 80 cells plus a newline,
  // so row 23 starts at 23 * 81. A full-width character contributes its digit twice, once for each
  // half.
  ASSERT_EQ(colours.size(), static_cast<std::size_t>(kTextRows * (kTextColumns + 1)));
  EXPECT_EQ(colours.substr(0, 81), std::string(10, '6') + std::string(70, '.') + "\n");
  EXPECT_EQ(colours.substr(23 * 81), std::string(78, '.') + "11\n");
}

// --- composition ----------------------------------------------------------------------------

// Every pixel of a cell: glyph row i at 18r + 1 + i in the text colour where set, the
// graphics elsewhere, including the top and bottom pixel rows.
void ExpectCellShowsGlyph(const BoardSurface& board, int col, int row, char32_t code, Rgb text,
                          Rgb graphics) {
  const Glyph glyph = FindGlyph(code);
  for (int dy = 0; dy < kCellHeight; ++dy) {
    for (int dx = 0; dx < glyph.width; ++dx) {
      // The cell is 18 pixels high and the glyph 16, so dy 0 and 17 have no glyph row. The range
      // test must come first, as it keeps GlyphBit from reading outside the bitmap.
      const bool set = dy >= 1 && dy <= 16 && GlyphBit(glyph, dx, dy - 1);
      ASSERT_EQ(board.ComposedPixel(col * kCellWidth + dx, row * kCellHeight + dy),
                set ? text : graphics)
          << "dx " << dx << " dy " << dy;
    }
  }
}

TEST(BoardSurfaceTest, TextPixelsWinAndTheGlyphSitsOnePixelDown) {
  BoardSurface board;
  board.FillRect(0, 0, kBoardWidth - 1, kBoardHeight - 1, 9);
  board.PutChar(2, 3, U'A', 2);
  board.PutChar(10, 23, U'大', 0);  // black text still covers the graphics
  ExpectCellShowsGlyph(board, 2, 3, U'A', TextColourRgb(2), GraphicsColourRgb(9));
  ExpectCellShowsGlyph(board, 10, 23, U'大', kBlack, GraphicsColourRgb(9));
  board.PutChar(2, 3, U' ', 2);
  // With the graphics colour passed for both, the helper demands plain graphics over the whole
  // cell, so no trace of the erased A may remain.
  ExpectCellShowsGlyph(board, 2, 3, U'A', GraphicsColourRgb(9), GraphicsColourRgb(9));
}

TEST(BoardSurfaceTest, AllCompositionsAgree) {
  BoardSurface board;
  // Sixteen stripes of 40 pixels cover the full width of 640, one for each graphics colour.
  for (int n = 0; n < kGraphicsColours; ++n)
    board.FillRect(n * 40, 0, n * 40 + 39, 431, n);
  // Each row starts one cell further right than the last, so the glyphs fall on different stripes.
  // The 24 rows go through the eight text colours three times.
  for (int row = 0; row < kTextRows; ++row)
    Print(board, row, row, "ザルバトス Ａ-A%", row % 8);
  const std::vector<std::uint8_t> rgb = board.ComposeRgb();
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(kBoardWidth) * kBoardHeight);
  board.ComposeArgb(argb.data());
  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kBoardWidth + x;
      // The single-pixel result is the reference for both whole-board forms: three bytes per pixel
      // in r, g, b order, and one word per pixel with alpha 0xFF on top.
      const Rgb pixel = board.ComposedPixel(x, y);
      const Rgb from_rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
      const std::uint32_t expected_argb =
          0xFF000000u | std::uint32_t{pixel.r} << 16 | std::uint32_t{pixel.g} << 8 | pixel.b;
      ASSERT_EQ(from_rgb, pixel) << x << "," << y;
      ASSERT_EQ(argb[i], expected_argb) << x << "," << y;
    }
  }
}

// --- graphics layer -------------------------------------------------------------------------

TEST(BoardSurfaceTest, BoxesIncludeTheirCornersInEitherOrder) {
  for (const bool reversed : {false, true}) {
    BoardSurface board;
    if (reversed) {
      board.OutlineRect(30, 40, 10, 20, 13);
    } else {
      board.OutlineRect(10, 20, 30, 40, 13);
    }
    const std::pair<int, int> kOnEdge[] = {{10, 20}, {30, 20}, {10, 40},
                                           {30, 40}, {20, 20}, {10, 30}};
    // The first two points lie just inside the outline and the other three just outside, which
    // catches an edge that is too thick or one pixel off.
    const std::pair<int, int> kOffEdge[] = {{11, 21}, {29, 39}, {9, 20}, {31, 40}, {10, 41}};
    for (const auto& [x, y] : kOnEdge)
      EXPECT_EQ(board.PixelAt(x, y), 13) << x << "," << y;
    for (const auto& [x, y] : kOffEdge)
      EXPECT_EQ(board.PixelAt(x, y), 0) << x << "," << y;
    // Only x is swapped here, so each axis has to be ordered by itself. Column 30 belongs to the
    // box and 31 does not.
    board.FillRect(reversed ? 30 : 10, 20, reversed ? 10 : 30, 40, 4);
    EXPECT_EQ(board.PixelAt(20, 30), 4);
    EXPECT_EQ(board.PixelAt(31, 30), 0);
  }
}

TEST(BoardSurfaceTest, DrawingOffTheBoardIsClipped) {
  BoardSurface board;
  board.FillRect(-100, -100, 10000, 10000, 1);
  EXPECT_EQ(board.PixelAt(0, 0), 1);
  EXPECT_EQ(board.PixelAt(639, 431), 1);
  // The fill above left colour 1 everywhere. Without this clear, the checks for 0 below could not
  // hold.
  board.ClearGraphics();
  board.OutlineRect(600, 400, 700, 500, 5);  // only the top and left edges are on the board
  EXPECT_EQ(board.PixelAt(639, 400), 5);
  EXPECT_EQ(board.PixelAt(600, 431), 5);
  // The right and bottom edges lie off the board and must be dropped. If they were moved to the
  // border instead, this corner would be coloured.
  EXPECT_EQ(board.PixelAt(639, 431), 0);
  board.SetPixel(-1, 0, 5);
  board.SetPixel(640, 0, 5);
  board.SetPixel(0, 432, 5);
  EXPECT_EQ(board.PixelAt(0, 0), 0);
}

// The on-board pixels of one magnified glyph drawn at (x, y): exactly the glyph's set bits,
// each an sx x sy block, the glyph starting one magnified pixel down.
void ExpectMagnifiedGlyph(const BoardSurface& board, char32_t code, int x, int y, int sx, int sy,
                          int colour) {
  const Glyph glyph = FindGraphicGlyph(code);
  for (int py = std::max(y, 0); py < std::min(y + kCellHeight * sy, kBoardHeight); ++py) {
    for (int px = std::max(x, 0); px < std::min(x + glyph.width * sx, kBoardWidth); ++px) {
      // The loops start no higher than y, so the division never sees a negative number. With y =
      // 30 and sy = 2, py 30-31 gives gy -1, the blank row on top, and py 32 gives glyph row 0.
      // The last magnified row gives 16, which is blank too.
      const int gy = (py - y) / sy - 1;
      const bool set = gy >= 0 && gy < 16 && GlyphBit(glyph, (px - x) / sx, gy);
      ASSERT_EQ(board.PixelAt(px, py), set ? colour : 0) << px << "," << py;
    }
  }
}

TEST(BoardSurfaceTest, GraphicTextMagnifiesGlyphsAndAdvancesByTheirWidth) {
  const std::pair<int, int> kScales[] = {{1, 1}, {2, 2}, {4, 2}};
  for (const auto& [sx, sy] : kScales) {
    BoardSurface board;
    // Mixes widths: the half-width A advances 8 * sx and the full-width Ａ 16 * sx. H therefore
    // starts 24 * sx from the origin, and the text ends at 32 * sx.
    board.DrawGraphicText(U"AＡH", 20, 30, sx, sy, 14);
    ExpectMagnifiedGlyph(board, U'A', 20, 30, sx, sy, 14);
    ExpectMagnifiedGlyph(board, U'Ａ', 20 + 8 * sx, 30, sx, sy, 14);
    ExpectMagnifiedGlyph(board, U'H', 20 + 24 * sx, 30, sx, sy, 14);
    // Nothing drawn beyond the last character.
    for (int py = 0; py < kBoardHeight; ++py) {
      EXPECT_EQ(board.PixelAt(20 + 32 * sx, py), 0);
    }
  }
}

TEST(BoardSurfaceTest, GraphicTextKnownExtents) {
  // The graphic face's "A" fills glyph columns 0-6 and glyph rows 1-13 (y 2-14 of its cell).
  const struct {
    // At 2 x 2 from (100, 50), columns 0-6 cover x 100 to 100 + 7 * 2 - 1 = 113, and cell rows
    // 2-14 cover y 50 + 4 = 54 to 50 + 15 * 2 - 1 = 79. Being written out, these numbers do not
    // depend on the glyph lookup that the other tests use.
    int sx, sy, left, right, top, bottom;
  } kCases[] = {{2, 2, 100, 113, 54, 79}, {4, 2, 100, 127, 54, 79}};
  for (const auto& c : kCases) {
    BoardSurface board;
    board.DrawGraphicText(U"A", 100, 50, c.sx, c.sy, 15);
    // The bounds start inside out, so the first coloured pixel sets all four. If nothing were
    // drawn, they would stay that way and fail the checks.
    int left = kBoardWidth, right = -1, top = kBoardHeight, bottom = -1;
    for (int y = 0; y < kBoardHeight; ++y) {
      for (int x = 0; x < kBoardWidth; ++x) {
        if (board.PixelAt(x, y) == 0) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    EXPECT_EQ(left, c.left) << c.sx << "x" << c.sy;
    EXPECT_EQ(right, c.right) << c.sx << "x" << c.sy;
    EXPECT_EQ(top, c.top) << c.sx << "x" << c.sy;
    EXPECT_EQ(bottom, c.bottom) << c.sx << "x" << c.sy;
  }
}

TEST(BoardSurfaceTest, GraphicTextIsClippedAtEveryEdge) {
  // At 4 x 4 the character's cell is 64 x 72 pixels. From (600, 400) it runs off the right and
  // bottom; from (-40, -30) only x up to 23 and y up to 41 remain.
  const std::pair<int, int> kOrigins[] = {{600, 400}, {-40, -30}};
  for (const auto& [x, y] : kOrigins) {
    BoardSurface board;
    board.DrawGraphicText(U"Ａ", x, y, 4, 4, 3);
    ExpectMagnifiedGlyph(board, U'Ａ', x, y, 4, 4, 3);
  }
  BoardSurface far_off;
  // The far ends still fit in an int, since 2000000000 + 18 * 100000 is below its maximum. Text
  // wholly off the board must leave it equal to a fresh one.
  far_off.DrawGraphicText(U"ＡA", 2000000000, 2000000000, 100000, 100000, 3);
  far_off.DrawGraphicText(U"ＡA", -2000000000, -2000000000, 100000, 100000, 3);
  EXPECT_EQ(far_off.ComposeRgb(), BoardSurface().ComposeRgb());
}

TEST(BoardSurfaceTest, EveryChangeBumpsTheGeneration) {
  BoardSurface board;
  // The changes run in this order on one board, so each clear has something to remove. The outline
  // repeats pixels that the fill already gave colour 2, so the generation has to count the
  // drawing, not a difference in the picture.
  const std::function<void(BoardSurface&)> kChanges[] = {
      [](BoardSurface& b) { b.PutChar(0, 0, U'A', 7); },
      [](BoardSurface& b) { b.ClearText(); },
      [](BoardSurface& b) { b.SetPixel(1, 1, 2); },
      [](BoardSurface& b) { b.FillRect(1, 1, 5, 5, 2); },
      [](BoardSurface& b) { b.OutlineRect(1, 1, 5, 5, 2); },
      [](BoardSurface& b) { b.DrawGraphicText(U"A", 0, 0, 1, 1, 2); },
      [](BoardSurface& b) { b.ClearGraphics(); },
  };
  for (const auto& change : kChanges) {
    const std::uint64_t before = board.Generation();
    change(board);
    EXPECT_GT(board.Generation(), before);
  }
}

// --- PNG ------------------------------------------------------------------------------------

std::string TempPath(const std::string& name) {
  // The process id keeps test processes running at the same time from using each other's files.
  return testing::TempDir() + "/board_" + std::to_string(getpid()) + "_" + name;
}

// A copy shares the graphics of the board it copies: whatever either draws afterwards, by
// every way of writing pixels, the other keeps what it showed, and the one that drew shows
// what a board of its own would.
TEST(BoardSurfaceTest, ACopySharesItsBandsUntilEitherDrawsOnOne) {
  const std::vector<std::pair<const char*, std::function<void(BoardSurface&)>>> drawings = {
      {"pixel", [](BoardSurface& b) { b.SetPixel(300, 17, 6); }},
      {"column", [](BoardSurface& b) { b.FillRect(5, 3, 5, 60, 2); }},
      {"fill across bands", [](BoardSurface& b) { b.FillRect(100, 5, 200, 40, 11); }},
      {"fill with 0", [](BoardSurface& b) { b.FillRect(0, 0, 639, 20, 0); }},
      {"outline", [](BoardSurface& b) { b.OutlineRect(10, 6, 90, 33, 15); }},
      {"graphic text", [](BoardSurface& b) { b.DrawGraphicText(U"砲撃 A", 40, 4, 1, 1, 13); }},
      {"magnified text", [](BoardSurface& b) { b.DrawGraphicText(U"B", 600, 400, 3, 2, 5); }},
      {"clear", [](BoardSurface& b) { b.ClearGraphics(); }},
  };
  for (const auto& [name, draw] : drawings) {
    SCOPED_TRACE(name);
    // `alone` goes through the same drawing but is never copied, so it shows what a board without
    // sharing would hold.
    BoardSurface board, alone;
    for (BoardSurface* b : {&board, &alone}) {
      b->FillRect(0, 0, 639, 8, 9);
      b->FillRect(20, 16, 300, 50, 4);
      b->DrawGraphicText(U"ザルバトス", 200, 300, 1, 1, 14);
    }
    const int drawn = board.BandsHeldAlone();
    // Makes the zero expected after the copy mean something: the board held bands of its own
    // before it was shared.
    EXPECT_GT(drawn, 0);
    const std::vector<std::uint8_t> before = board.GraphicsCopy();
    BoardSurface copy = board;
    EXPECT_EQ(board.BandsHeldAlone(), 0);
    draw(copy);
    draw(alone);
    EXPECT_EQ(board.GraphicsCopy(), before);
    EXPECT_EQ(copy.GraphicsCopy(), alone.GraphicsCopy());
    // The other way round: the board draws, the copy keeps what it had.
    BoardSurface second = board;
    draw(board);
    EXPECT_EQ(second.GraphicsCopy(), before);
    EXPECT_EQ(board.GraphicsCopy(), alone.GraphicsCopy());
  }
}

TEST(BoardSurfaceTest, PngRoundTripShowsTheComposedBoard) {
  BoardSurface board;
  board.FillRect(0, 0, 639, 17, 10);
  Print(board, 0, 0, "Ａ", 6);
  board.SetPixel(639, 431, 13);
  const std::string path = TempPath("round_trip.png");
  std::string error;
  ASSERT_TRUE(WritePng(board, path, error)) << error;

  png_image image;
  // libpng's simplified API wants the structure zeroed and its version set before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 432u);
  // Has to be set after the header is read and before the buffer is sized, because PNG_IMAGE_SIZE
  // depends on the format. RGB gives three bytes per pixel, the same layout as ComposeRgb.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
  std::filesystem::remove(path);

  EXPECT_EQ(pixels, board.ComposeRgb());
  const auto at = [&](int x, int y) {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * kBoardWidth + x);
    return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
  };
  EXPECT_EQ(at(639, 431), GraphicsColourRgb(13));
  // The Ａ covers this cell, but its glyph starts one pixel down, so the top pixel row still shows
  // the fill.
  EXPECT_EQ(at(0, 0), GraphicsColourRgb(10));
  EXPECT_EQ(at(100, 100), kBlack);
}

TEST(BoardSurfaceTest, PngToAnUnwritablePlaceFailsWithAReason) {
  BoardSurface board;
  std::string error;
  const std::string missing_dir = TempPath("no_such_dir") + "/shot.png";
  EXPECT_FALSE(WritePng(board, missing_dir, error));
  EXPECT_NE(error.find(missing_dir), std::string::npos) << error;

  // On Linux this device can be opened but every write fails as if the disk were full, so the
  // error comes after opening, unlike the missing directory above. It does not exist on every
  // system.
  if (std::filesystem::exists("/dev/full")) {
    // Otherwise the reason left by the first failure would satisfy the check that there is one.
    error.clear();
    EXPECT_FALSE(WritePng(board, "/dev/full", error));
    EXPECT_FALSE(error.empty());
    // A failed write must not remove the device it was pointed at.
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  }
}

}  // namespace
}  // namespace display
