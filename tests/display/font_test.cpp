/*
 * Checks glyph lookup and UTF-8 conversion against fixed expectations. A lookup by code point
 * yields a width in pixels and 16 rows packed one bit per pixel. There is one lookup for the text
 * layer and one for graphic text, and the tests compare them with each other and with the flags of
 * the generated index. The conversion tests decode malformed bytes and send code points out and
 * back.
 */
#include "display/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <string>

#include "display/font_table.h"

namespace display {
namespace {

TEST(FontTest, HasTheGlyphsOfTheTitleAndTheFullWidthForms) {
  for (const char32_t code : DecodeUtf8("ザルバトス－")) {
    EXPECT_TRUE(HasGlyph(code)) << EncodeUtf8(code);
  }
  EXPECT_EQ(FindGlyph(U'Ａ').width, 16);
  EXPECT_EQ(FindGlyph(U'A').width, 8);
}

TEST(FontTest, GlyphRowsMatchTheirWidth) {
  for (const char32_t code : {U'A', U'ザ', U'－'}) {
    const Glyph glyph = FindGlyph(code);
    // Rows take whole bytes: width 8 gives 16 bytes for the 16 rows, width 16 gives 32.
    EXPECT_EQ(glyph.rows.size(), static_cast<std::size_t>(glyph.width / 8 * 16));
  }
}

// Which faces drew a code point's glyphs: the generated index row's flags.
std::uint32_t ShinonomeFlags(char32_t code) {
  for (std::size_t i = 0; i < generated::kGlyphCount; ++i) {
    if (generated::kGlyphIndex[i][generated::kCode] == code)
      return generated::kGlyphIndex[i][generated::kShinonomeFaces];
  }
  return 0;
}

// The longest run of set pixels in any row of a glyph.
int LongestRun(const Glyph& glyph) {
  int longest = 0;
  for (int y = 0; y < 16; ++y) {
    int run = 0;
    for (int x = 0; x < glyph.width; ++x) {
      // At width 16, pixel (9, 2) is in byte 2 * 2 + 1 = 5. The highest bit is the leftmost pixel,
      // so x = 9 reads bit 6.
      const auto byte = glyph.rows[static_cast<std::size_t>(y * (glyph.width / 8) + x / 8)];
      run = ((byte >> (7 - x % 8)) & 1) != 0 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

TEST(FontTest, GraphicTextIsMinchoAndTheTextLayerItsOwnFace) {
  for (const char32_t code : DecodeUtf8("ザルバトス－選択終了ＹＥＳ1A")) {
    EXPECT_NE(ShinonomeFlags(code) & generated::kShinonomeGraphicGlyph, 0u) << EncodeUtf8(code);
    // With kShinonomeText off the text flag must be clear, not merely ignored.
    EXPECT_EQ(ShinonomeFlags(code) & generated::kShinonomeTextGlyph,
              generated::kShinonomeText ? generated::kShinonomeTextGlyph : 0u)
        << EncodeUtf8(code);
  }
  // The full-width minus of "コンピュ－タ" is a long thin dash in the Mincho face.
  EXPECT_GE(LongestRun(FindGraphicGlyph(U'－')), 12);
  // The faces differ where a kanji is drawn in both.
  const Glyph text = FindGlyph(U'大'), graphic = FindGraphicGlyph(U'大');
  // Unequal widths would make the rows differ for a trivial reason.
  ASSERT_EQ(text.width, graphic.width);
  EXPECT_NE(std::vector<std::uint8_t>(text.rows.begin(), text.rows.end()),
            std::vector<std::uint8_t>(graphic.rows.begin(), graphic.rows.end()));
}

// A character the Shinonome faces lack is Unifont's in both faces, at Unifont's width.
TEST(FontTest, UnifontStandsInWhereTheFacesHaveNoGlyph) {
  constexpr char32_t kSnowman = U'\u2603';
  ASSERT_TRUE(HasGlyph(kSnowman));
  // Zero is also the result for a code point missing from the index; the HasGlyph check above
  // rules that out.
  EXPECT_EQ(ShinonomeFlags(kSnowman), 0u);
  // Equal addresses show shared storage, not just the same picture.
  EXPECT_EQ(FindGlyph(kSnowman).rows.data(), FindGraphicGlyph(kSnowman).rows.data());
}

// The ends of the table catch an off-by-one in the binary search.
TEST(FontTest, FindsTheFirstAndLastEntriesAndNothingOutside) {
  EXPECT_EQ(FindGlyph(U' ').width, 8);
  EXPECT_TRUE(HasGlyph(U'\uFFFD'));
  for (const char32_t missing : {U'\u0000', U'\u001F', U'\uFFFE', U'\U0001F600'}) {
    const Glyph glyph = FindGlyph(missing);
    EXPECT_EQ(glyph.width, 0);
    EXPECT_TRUE(glyph.rows.empty());
  }
}

TEST(FontTest, DecodeUtf8ReplacesEachMalformedPartOnce) {
  constexpr char32_t kBad = U'\uFFFD';
  // A valid prefix cut short, such as E3 82, gives one replacement; in E0 80 AF the 80 cannot
  // follow E0, so the three bytes give three. Some literals are split before "A" because a hex
  // escape would take it as a further digit.
  const struct {
    const char* name;
    std::string bytes;
    std::u32string expected;
  } kCases[] = {
      {"valid mix", "A\xE3\x82\xB6\xF0\x9F\x98\x80", {U'A', U'ザ', U'\U0001F600'}},
      {"lone continuation",
       "\x80"
       "A",
       {kBad, U'A'}},
      {"truncated at end", "A\xE3\x82", {U'A', kBad}},
      {"truncated before ascii",
       "\xE3\x82"
       "A",
       {kBad, U'A'}},
      {"overlong slash", "\xC0\xAF", {kBad, kBad}},
      {"overlong three-byte", "\xE0\x80\xAF", {kBad, kBad, kBad}},
      {"surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"invalid lead",
       "\xFF"
       "A",
       {kBad, U'A'}},
      {"empty", "", {}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
  }
}

TEST(FontTest, EncodeUtf8RoundTripsAndRefusesSurrogates) {
  // Apart from U+0001 and ザ, these are the limits of the encoded lengths: one byte up to U+007F,
  // two up to U+07FF, three up to U+FFFF, then four.
  for (const char32_t code : {U'\u0001', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'ザ',
                              U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(code)), std::u32string(1, code)) << unsigned{code};
  }
  // The length is explicit because a plain "\0" literal would compare as an empty string.
  EXPECT_EQ(EncodeUtf8(U'\0'), std::string(1, '\0'));
  EXPECT_EQ(EncodeUtf8(static_cast<char32_t>(0xD800)), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(static_cast<char32_t>(0x110000)), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace display
