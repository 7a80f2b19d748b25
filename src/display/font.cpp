#include "display/font.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "display/font_table.h"

namespace display {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// The byte range a continuation byte must fall in, given the lead byte and its position:
// the second byte of some leads is narrowed to shut out overlong forms, surrogates and code
// points above U+10FFFF.
struct ByteRange {
  unsigned char low = 0x80, high = 0xBF;
};

ByteRange ContinuationRange(unsigned char lead, int position) {
  if (position == 1) {
    if (lead == 0xE0) return {0xA0, 0xBF};
    if (lead == 0xED) return {0x80, 0x9F};
    if (lead == 0xF0) return {0x90, 0xBF};
    if (lead == 0xF4) return {0x80, 0x8F};
  }
  return {};
}

// Bytes of the sequence a lead byte opens, 0 when it cannot open one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// `bits` is the column of the face's glyph bits.
Glyph GlyphOfEntry(std::size_t index, generated::GlyphColumn bits) {
  const std::uint32_t* entry = generated::kGlyphIndex[index];
  const int width = static_cast<int>(entry[generated::kWidth]);
  const std::size_t bytes = static_cast<std::size_t>(width / 8) * 16;
  return Glyph{width, std::span<const std::uint8_t>(generated::kGlyphBits + entry[bits], bytes)};
}

// The index entry of a code point by binary search over the sorted index; the count when the
// font has none.
std::size_t SearchIndex(char32_t code) {
  std::size_t low = 0, high = generated::kGlyphCount;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const std::uint32_t key = generated::kGlyphIndex[mid][generated::kCode];
    if (key == code) return mid;
    if (key < code) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return generated::kGlyphCount;
}

constexpr char32_t kPlaneSize = 0x10000;

// For every code point of the first plane, its index entry plus one (0 when the font has
// none) and its glyph's width: nearly every character drawn asks for its glyph or its width,
// so the search runs once per code point of the font instead of once per character drawn.
struct PlaneIndex {
  std::array<std::uint16_t, kPlaneSize> slot{};
  std::array<std::uint8_t, kPlaneSize> width{};
};

// Only a font with more entries than the table can number falls back to the search.
bool PlaneIndexHolds(char32_t code) {
  return code < kPlaneSize && generated::kGlyphCount + 1 < kPlaneSize;
}

PlaneIndex BuildPlaneIndex() {
  PlaneIndex out;
  for (std::size_t i = 0; i < generated::kGlyphCount && i + 1 < kPlaneSize; ++i) {
    const std::uint32_t* entry = generated::kGlyphIndex[i];
    const std::uint32_t code = entry[generated::kCode];
    if (code >= kPlaneSize) continue;
    out.slot[code] = static_cast<std::uint16_t>(i + 1);
    out.width[code] = static_cast<std::uint8_t>(entry[generated::kWidth]);
  }
  return out;
}

// Built on first use, then only read.
inline const PlaneIndex& FirstPlaneIndex() {
  static const PlaneIndex table = BuildPlaneIndex();
  return table;
}

Glyph FindFaceGlyph(char32_t code, generated::GlyphColumn bits) {
  if (PlaneIndexHolds(code)) {
    const std::uint16_t slot = FirstPlaneIndex().slot[code];
    return slot == 0 ? Glyph{} : GlyphOfEntry(std::size_t{slot} - 1, bits);
  }
  const std::size_t index = SearchIndex(code);
  return index == generated::kGlyphCount ? Glyph{} : GlyphOfEntry(index, bits);
}

}  // namespace

Glyph FindGlyph(char32_t code) {
  return FindFaceGlyph(code, generated::kTextBits);
}

Glyph FindGraphicGlyph(char32_t code) {
  return FindFaceGlyph(code, generated::kGraphicBits);
}

int GlyphWidth(char32_t code) {
  if (PlaneIndexHolds(code)) return FirstPlaneIndex().width[code];
  return FindGlyph(code).width;
}

const std::uint8_t* GlyphWidths(char32_t count) {
  if (count > kPlaneSize || !PlaneIndexHolds(0)) return nullptr;
  return FirstPlaneIndex().width.data();
}

bool HasGlyph(char32_t code) {
  return FindGlyph(code).width != 0;
}

// Each maximal ill-formed subsequence becomes one U+FFFD, and decoding resumes at the first
// byte that broke the sequence, so a stray byte never swallows the character after it.
char32_t DecodeUtf8At(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const int length = SequenceLength(lead);
  if (length == 0) {
    ++i;
    return kReplacement;
  }
  char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
  int taken = 1;
  while (taken < length && i + static_cast<std::size_t>(taken) < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]);
    const ByteRange range = ContinuationRange(lead, taken);
    if (byte < range.low || byte > range.high) break;
    code = (code << 6) | (byte & 0x3Fu);
    ++taken;
  }
  i += static_cast<std::size_t>(taken);
  return taken == length ? code : kReplacement;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();)
    out.push_back(DecodeUtf8At(text, i));
  return out;
}

std::string EncodeUtf8(char32_t code) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
  std::string out;
  const auto byte = [](char32_t bits) {
    return static_cast<char>(static_cast<unsigned char>(bits));
  };
  if (code < 0x80) {
    out += byte(code);
  } else if (code < 0x800) {
    out += byte(0xC0 | (code >> 6));
    out += byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += byte(0xE0 | (code >> 12));
    out += byte(0x80 | ((code >> 6) & 0x3F));
    out += byte(0x80 | (code & 0x3F));
  } else {
    out += byte(0xF0 | (code >> 18));
    out += byte(0x80 | ((code >> 12) & 0x3F));
    out += byte(0x80 | ((code >> 6) & 0x3F));
    out += byte(0x80 | (code & 0x3F));
  }
  return out;
}

}  // namespace display
