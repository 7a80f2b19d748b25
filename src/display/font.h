// The program's two faces, compiled into it by tools/font_table_gen: the text layer's (Shinonome
// Gothic, or GNU Unifont's Japanese variant) and graphic text's (Shinonome Mincho), each
// falling back to Unifont per glyph. Both have glyphs for the same code points at the same
// widths, so a text takes the same cells in either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace display {

struct Glyph {
  int width = 0;                       // 8 (half-width) or 16 (full-width)
  std::span<const std::uint8_t> rows;  // 16 rows of width/8 bytes each, most significant bit left
};

// The text layer's glyph of a code point; width 0 when the font has none.
Glyph FindGlyph(char32_t code);
// The graphic text glyph of a code point, as wide as FindGlyph's.
Glyph FindGraphicGlyph(char32_t code);
// FindGlyph(code).width without touching the glyph.
int GlyphWidth(char32_t code);
// GlyphWidth of every code point below `count`, indexed by code point; null when the font
// keeps no such table.
const std::uint8_t* GlyphWidths(char32_t count);
bool HasGlyph(char32_t code);

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Decodes the character that starts at byte i (i < text.size()) and moves i past it.
char32_t DecodeUtf8At(std::string_view text, std::size_t& i);
std::string EncodeUtf8(char32_t code);

}  // namespace display
