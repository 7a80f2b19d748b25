/*
 * Checks that MessageText escapes control bytes, malformed UTF-8 and bidirectional formatting
 * characters while leaving other text readable, and that it shortens long text by characters.
 */
#include "common/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* name;
  // Built from a plain literal, so a NUL byte inside a case would end the text there.
  std::string text;
  std::string shown;
};

TEST(MessageText, EscapesWhatCouldSteerTheTerminalAndKeepsTheRest) {
  // A hex escape swallows every hex digit after it, so the C1 case splits its literal to keep
  // "31m" out of \x9b.
  const Case cases[] = {
      {"plain ASCII", "seat 3", "seat 3"},
      {"kana and kanji", "大和 ヤマト", "大和 ヤマト"},
      {"escape sequence setting the title", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"newline and tab", "a\nb\tc\r", "a\\nb\\tc\\r"},
      {"delete", "a\x7f", "a\\x7f"},
      {"C1 control in UTF-8",
       "a\xc2\x9b"
       "31m",
       "a\\xc2\\x9b31m"},
      // A right-to-left override would show the rest of the line backwards.
      {"right-to-left override", "a\u202ecba", "a\\xe2\\x80\\xaecba"},
      {"every bidirectional formatting character",
       "\u061c\u200e\u200f\u202a\u202b\u202c\u202d\u2066\u2067\u2068\u2069",
       "\\xd8\\x9c\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x80\\xab"
       "\\xe2\\x80\\xac\\xe2\\x80\\xad\\xe2\\x81\\xa6\\xe2\\x81\\xa7\\xe2\\x81\\xa8"
       "\\xe2\\x81\\xa9"},
      {"neighbours that reorder nothing", "\u200d\u2010\u2065\u206a\u061b",
       "\u200d\u2010\u2065\u206a\u061b"},
      {"stray continuation byte", "a\x80z", "a\\x80z"},
      {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"truncated sequence at the end", "ok\xe5\xa4", "ok\\xe5\\xa4"},
      {"backslash doubled, so an escape cannot be forged", "a\\x1b", "a\\\\x1b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageText(c.text), c.shown) << c.name;
}

TEST(MessageText, CutsLongTextAfterTheLimitInCharactersNotBytes) {
  // Text of exactly the limit stays whole, without dots.
  EXPECT_EQ(MessageText(std::string(kMessageTextLimit, 'x')), std::string(kMessageTextLimit, 'x'));
  EXPECT_EQ(MessageText(std::string(10'000'000, 'x')), std::string(kMessageTextLimit, 'x') + "...");
  std::string kanji;
  // The <= adds one character more than the limit, the shortest text that must be cut.
  for (std::size_t i = 0; i <= kMessageTextLimit; ++i)
    kanji += "艦";
  const std::string shown = MessageText(kanji);
  // 艦 takes three bytes in UTF-8, so the limit's worth of them is kMessageTextLimit * 3 bytes,
  // plus 3 for the dots.
  EXPECT_EQ(shown.size(), kMessageTextLimit * 3 + 3);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

}  // namespace
