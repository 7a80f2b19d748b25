// The glyph table that tools/font_table_gen writes at build time: an index of (code point,
// width, offset into the bits) rows in code point order, and the glyph bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace display::generated {
extern const std::size_t kGlyphCount;
extern const std::uint32_t kGlyphIndex[][3];
extern const std::uint8_t kGlyphBits[];
}  // namespace display::generated
