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
// The code point of a well-formed three-byte sequence at byte i whose lead byte puts no
// bounds on its second byte, as the kana and kanji have; 0 for anything else, which
// DecodeUtf8At then decodes. Inline, as the text layer decodes nearly every such character
// here.
inline char32_t PlainThreeByteCode(std::string_view text, std::size_t i) {
  if (text.size() - i < 3) return 0;
  const unsigned lead = static_cast<unsigned char>(text[i]);
  // Continuation bytes without their marker bits: both fall below 0x40 only if both were
  // continuation bytes.
  const unsigned second = static_cast<unsigned char>(text[i + 1]) ^ 0x80u;
  const unsigned third = static_cast<unsigned char>(text[i + 2]) ^ 0x80u;
  if (lead - 0xE1u > 0xEFu - 0xE1u || lead == 0xED || (second | third) >= 0x40) return 0;
  return static_cast<char32_t>((lead & 0x0Fu) << 12 | second << 6 | third);
}
std::string EncodeUtf8(char32_t code);

}  // namespace display
