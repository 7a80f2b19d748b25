#include "display/font.h"

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(glyph.rows.size(), static_cast<std::size_t>(glyph.width / 8 * 16));
  }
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
  for (const char32_t code : {U'\u0001', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'ザ',
                              U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(code)), std::u32string(1, code)) << unsigned{code};
  }
  EXPECT_EQ(EncodeUtf8(U'\0'), std::string(1, '\0'));
  EXPECT_EQ(EncodeUtf8(static_cast<char32_t>(0xD800)), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(static_cast<char32_t>(0x110000)), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace display
