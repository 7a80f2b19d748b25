// Glyphs of GNU Unifont (Japanese variant), compiled into the program by tools/font_table_gen.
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

// The glyph of a code point; width 0 when the font has none.
Glyph FindGlyph(char32_t code);
// FindGlyph(code).width without touching the glyph.
int GlyphWidth(char32_t code);
bool HasGlyph(char32_t code);

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Decodes the character that starts at byte i (i < text.size()) and moves i past it.
char32_t DecodeUtf8At(std::string_view text, std::size_t& i);
std::string EncodeUtf8(char32_t code);

}  // namespace display
