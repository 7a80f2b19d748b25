#include "display/icon_art.h"

#include "display/board_surface.h"

namespace display {

namespace {

constexpr char32_t kIconCharacter = U'ザ';
// The colour of the title's graphic text.
constexpr int kTitleColour = 5;
constexpr int kGlyphSize = 16;

}  // namespace

std::vector<std::uint8_t> IconRgba(int size) {
  if (size < kGlyphSize) return {};
  BoardSurface board;
  board.DrawGraphicText(std::u32string(1, kIconCharacter), 0, 0, 1, 1, kTitleColour);
  const int factor = size / kGlyphSize;
  const int span = kGlyphSize * factor;
  const int margin = (size - span) / 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool inside = x >= margin && x < margin + span && y >= margin && y < margin + span;
      // Graphic text sits one pixel down in its 18-pixel cell: the glyph is lines 1 to 16.
      const int ink = inside ? board.PixelAt((x - margin) / factor, (y - margin) / factor + 1) : 0;
      const Rgb colour = GraphicsColourRgb(ink);
      std::uint8_t* out = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
      out[0] = colour.r;
      out[1] = colour.g;
      out[2] = colour.b;
      out[3] = 0xFF;
    }
  }
  return rgba;
}

}  // namespace display
