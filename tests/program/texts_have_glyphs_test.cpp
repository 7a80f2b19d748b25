// Every text the program can print must be drawable: a character without a glyph would show
// as an empty cell. The texts are the string literals of the program's sources, the names in
// the tables and every text and name of each language's catalogue, so a new prompt is checked
// without being listed here. The page's table keeps only the glyphs of its board: every text and
// name of the catalogues and what a person types must be among them, as the window draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/texts.h"
#include "display/font.h"
#include "display/font_table.h"
#include "game/tables.h"

// The page's glyph table, made by the same generator as the window's (font_table.h) from the
// list of tools/page_characters.
namespace display::page_generated {
extern const bool kShinonomeText;
extern const std::size_t kGlyphCount;
extern const std::uint32_t kGlyphIndex[][5];
extern const std::uint8_t kGlyphBits[];
}  // namespace display::page_generated

namespace {

namespace page = display::page_generated;
using display::generated::kCode;

// The contents of every "..." literal in a C++ source (escapes kept as written; they are
// ASCII and so always drawable).
std::vector<std::string> StringLiterals(const std::string& source) {
  std::vector<std::string> literals;
  bool in_literal = false, in_char = false, in_line_comment = false, in_block_comment = false;
  std::string current;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    const char next = i + 1 < source.size() ? source[i + 1] : '\0';
    if (in_line_comment) {
      in_line_comment = c != '\n';
    } else if (in_block_comment) {
      if (c == '*' && next == '/') in_block_comment = false, ++i;
    } else if (in_literal) {
      if (c == '\\') {
        current += c;
        current += next;
        ++i;
      } else if (c == '"') {
        literals.push_back(current);
        current.clear();
        in_literal = false;
      } else {
        current += c;
      }
    } else if (in_char) {
      if (c == '\\')
        ++i;
      else if (c == '\'')
        in_char = false;
    } else if (c == '/' && next == '/') {
      in_line_comment = true;
    } else if (c == '/' && next == '*') {
      in_block_comment = true;
    } else if (c == '"') {
      in_literal = true;
    } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(source[i - 1])))) {
      in_char = true;  // not a digit separator such as 1'000
    }
  }
  return literals;
}

using HasGlyphOf = bool (*)(char32_t);

std::vector<std::string> MissingGlyphs(const std::string& text,
                                       HasGlyphOf has = display::HasGlyph) {
  std::vector<std::string> missing;
  for (char32_t code : display::DecodeUtf8(text)) {
    if (code >= 0x20 && !has(code)) missing.push_back(display::EncodeUtf8(code));
  }
  return missing;
}

bool PageHasGlyph(char32_t code) {
  static const std::set<char32_t> codes = [] {
    std::set<char32_t> out;
    for (std::size_t i = 0; i < page::kGlyphCount; ++i)
      out.insert(page::kGlyphIndex[i][kCode]);
    return out;
  }();
  return codes.count(code) != 0;
}

// Calls `visit(file name, literal)` for every string literal of the program's sources, and
// returns how many files it read.
template <typename Visit>
int ForEachLiteralOfTheProgram(Visit visit) {
  const std::filesystem::path sources = std::filesystem::path(ZARUBATOSU_SOURCE_DIR) / "src";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
    const auto extension = entry.path().extension();
    if (extension != ".cpp" && extension != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream buffer;
    buffer << in.rdbuf();
    ++files;
    for (const std::string& literal : StringLiterals(buffer.str()))
      visit(entry.path().filename().string(), literal);
  }
  return files;
}

TEST(TextsHaveGlyphs, EveryLiteralOfTheProgram) {
  const int files =
      ForEachLiteralOfTheProgram([](const std::string& file, const std::string& literal) {
        for (const std::string& character : MissingGlyphs(literal))
          ADD_FAILURE() << file << ": \"" << literal << "\" has no glyph for " << character;
      });
  EXPECT_GT(files, 0) << "no sources found in " << ZARUBATOSU_SOURCE_DIR;
}

// A Japanese text printed from anywhere but the catalogue would stay Japanese on the English
// board: outside ASCII, only the catalogues (the English one writes the full-width Latin of
// ＹＥＳ and ＮＯ, and the board's tests keep it free of Japanese), the battle log's own words
// of each language and the tables' names may write.
TEST(TextsHaveGlyphs, OnlyTheCatalogueAndTheTablesHoldJapanese) {
  ForEachLiteralOfTheProgram([](const std::string& file, const std::string& literal) {
    if (file == "texts_ja.cpp" || file == "texts_en.cpp" || file == "log_words.cpp" ||
        file == "tables.cpp")
      return;
    const bool ascii = std::all_of(literal.begin(), literal.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    EXPECT_TRUE(ascii) << file << ": \"" << literal << "\" belongs in board/texts_ja.cpp";
  });
}

TEST(TextsHaveGlyphs, EveryShipAndCardName) {
  for (const ShipData& ship : kShipData)
    EXPECT_TRUE(MissingGlyphs(std::string(ship.name)).empty()) << ship.name;
  for (const CardData& card : kCardData)
    EXPECT_TRUE(MissingGlyphs(std::string(card.name)).empty()) << card.name;
}

TEST(TextsHaveGlyphs, EveryTextAndNameOfEachLanguageInTheWindowAndOnThePage) {
  const std::pair<const char*, HasGlyphOf> tables[] = {{"window", display::HasGlyph},
                                                       {"page", PageHasGlyph}};
  for (const auto& [where, has] : tables) {
    for (const Language language : {Language::kJapanese, Language::kEnglish}) {
      const TextCatalogue& texts = TextsOf(language);
      for (const std::string_view text : texts.texts)
        EXPECT_TRUE(MissingGlyphs(std::string(text), has).empty()) << where << ": " << text;
      for (const std::string_view name : texts.ship_names)
        EXPECT_TRUE(MissingGlyphs(std::string(name), has).empty()) << where << ": " << name;
      for (const std::string_view name : texts.card_names)
        EXPECT_TRUE(MissingGlyphs(std::string(name), has).empty()) << where << ": " << name;
    }
  }
}

// What a person types into the number input is echoed: ASCII, and its full-width forms from a
// Japanese input method.
TEST(TextsHaveGlyphs, WhatAPersonTypesOnThePage) {
  for (char32_t code = 0x20; code <= 0x7E; ++code) {
    EXPECT_TRUE(PageHasGlyph(code)) << display::EncodeUtf8(code);
    if (code > 0x20) {
      EXPECT_TRUE(PageHasGlyph(code - 0x20 + 0xFF00)) << "full-width " << display::EncodeUtf8(code);
    }
  }
  EXPECT_TRUE(PageHasGlyph(U'\uFFFD')) << "the replacement character of malformed text";
}

// The page draws each of its glyphs as the window does, in both faces, and keeps a few hundred.
TEST(TextsHaveGlyphs, ThePageKeepsTheWindowsGlyphs) {
  EXPECT_EQ(page::kShinonomeText, display::generated::kShinonomeText);
  EXPECT_LT(page::kGlyphCount, display::generated::kGlyphCount / 10);
  for (std::size_t i = 0; i < page::kGlyphCount; ++i) {
    const std::uint32_t* entry = page::kGlyphIndex[i];
    const auto code = static_cast<char32_t>(entry[kCode]);
    const std::size_t bytes = entry[display::generated::kWidth] / 8 * 16;
    const std::pair<display::Glyph, std::uint32_t> faces[] = {
        {display::FindGlyph(code), entry[display::generated::kTextBits]},
        {display::FindGraphicGlyph(code), entry[display::generated::kGraphicBits]}};
    for (const auto& [window, offset] : faces) {
      ASSERT_EQ(static_cast<std::uint32_t>(window.width), entry[display::generated::kWidth])
          << display::EncodeUtf8(code);
      EXPECT_TRUE(std::equal(window.rows.begin(), window.rows.end(), page::kGlyphBits + offset,
                             page::kGlyphBits + offset + bytes))
          << display::EncodeUtf8(code);
    }
  }
}

TEST(TextsHaveGlyphs, TheLiteralReaderFindsJapaneseTexts) {
  const auto literals =
      StringLiterals("// \"not this\"\nf(\"撃沈 !!\", 'x', 1'000); s = \"a\\\"b\";");
  ASSERT_EQ(literals.size(), 2u);
  EXPECT_EQ(literals[0], "撃沈 !!");
  EXPECT_EQ(literals[1], "a\\\"b");
}

}  // namespace
