// The glyph table that tools/font_table_gen writes at build time: an index of rows in code
// point order, and the glyph bits. Both faces have a glyph for the same code points, of the
// same width.
#pragma once

#include <cstddef>
#include <cstdint>

namespace display::generated {
// Columns of an index row.
enum GlyphColumn { kCode, kWidth, kTextBits, kGraphicBits, kShinonomeFaces };
// Bits of the kShinonomeFaces column: which glyphs are not Unifont's.
inline constexpr std::uint32_t kShinonomeTextGlyph = 1, kShinonomeGraphicGlyph = 2;

// Whether the text layer's face is Shinonome Gothic (else Unifont).
extern const bool kShinonomeText;
extern const std::size_t kGlyphCount;
extern const std::uint32_t kGlyphIndex[][5];
extern const std::uint8_t kGlyphBits[];
}  // namespace display::generated
