// Every text the program can print must be drawable: a character without a glyph would show
// as an empty cell. The texts are the string literals of the program's sources, the names in
// the tables and every text and name of each language's catalogue, so a new prompt is checked
// without being listed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/texts.h"
#include "display/font.h"
#include "game/tables.h"

namespace {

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

std::vector<std::string> MissingGlyphs(const std::string& text) {
  std::vector<std::string> missing;
  for (char32_t code : display::DecodeUtf8(text)) {
    if (code >= 0x20 && !display::HasGlyph(code)) missing.push_back(display::EncodeUtf8(code));
  }
  return missing;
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

TEST(TextsHaveGlyphs, EveryTextAndNameOfEachLanguage) {
  for (const Language language : {Language::kJapanese, Language::kEnglish}) {
    const TextCatalogue& texts = TextsOf(language);
    for (const std::string_view text : texts.texts)
      EXPECT_TRUE(MissingGlyphs(std::string(text)).empty()) << text;
    for (const std::string_view name : texts.ship_names)
      EXPECT_TRUE(MissingGlyphs(std::string(name)).empty()) << name;
    for (const std::string_view name : texts.card_names)
      EXPECT_TRUE(MissingGlyphs(std::string(name)).empty()) << name;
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
