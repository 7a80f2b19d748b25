#include "display/icon_art.h"

#include <gtest/gtest.h>

#include "display/board_surface.h"

namespace display {
namespace {

Rgb PixelOf(const std::vector<std::uint8_t>& rgba, int size, int x, int y) {
  const auto at = static_cast<std::size_t>((y * size + x) * 4);
  return Rgb{rgba[at], rgba[at + 1], rgba[at + 2]};
}

// The title's "ザ" as the title screen draws it, one glyph pixel per icon pixel at 16 x 16.
TEST(IconArtTest, SixteenPixelsAreTheTitleGlyphInTheTitleColourOnTheBoard) {
  BoardSurface board;
  board.DrawGraphicText(U"ザ", 0, 0, 1, 1, 5);
  const std::vector<std::uint8_t> icon = IconRgba(16);
  ASSERT_EQ(icon.size(), 16u * 16u * 4u);
  int inked = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Graphic text lies one pixel down in its cell.
      const int ink = board.PixelAt(x, y + 1);
      inked += ink != 0;
      EXPECT_EQ(PixelOf(icon, 16, x, y), GraphicsColourRgb(ink)) << x << "," << y;
      EXPECT_EQ(icon[static_cast<std::size_t>((y * 16 + x) * 4 + 3)], 0xFF) << "opaque";
    }
  }
  EXPECT_GT(inked, 20) << "the glyph is missing";
}

// Every size is the 16-pixel picture magnified by a whole factor and centred on the board's
// black, with sharp (nearest-neighbour) pixels; below 16 there is no picture.
TEST(IconArtTest, EverySizeIsTheGlyphMagnifiedByAWholeFactorAndCentred) {
  const std::vector<std::uint8_t> base = IconRgba(16);
  struct Case {
    int size, factor, margin;
  };
  for (const Case c : {Case{24, 1, 4}, Case{32, 2, 0}, Case{48, 3, 0}, Case{64, 4, 0},
                       Case{128, 8, 0}, Case{256, 16, 0}, Case{40, 2, 4}}) {
    const std::vector<std::uint8_t> icon = IconRgba(c.size);
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(c.size * c.size * 4)) << c.size;
    int wrong = 0;
    for (int y = 0; y < c.size; ++y) {
      for (int x = 0; x < c.size; ++x) {
        const int gx = x - c.margin, gy = y - c.margin, span = 16 * c.factor;
        const bool inside = gx >= 0 && gy >= 0 && gx < span && gy < span;
        const Rgb want =
            inside ? PixelOf(base, 16, gx / c.factor, gy / c.factor) : GraphicsColourRgb(0);
        wrong += PixelOf(icon, c.size, x, y) != want;
      }
    }
    EXPECT_EQ(wrong, 0) << "size " << c.size;
  }
  EXPECT_TRUE(IconRgba(15).empty()) << "no whole factor fits";
}

}  // namespace
}  // namespace display
