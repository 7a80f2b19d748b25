// Every text the program can print must be drawable: a character without a glyph would show
// as an empty cell. The texts are the string literals of the program's sources and the names
// in the tables, so a new prompt is checked without being listed here.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

TEST(TextsHaveGlyphs, EveryLiteralOfTheProgram) {
  const std::filesystem::path sources = std::filesystem::path(ZARUBATOSU_SOURCE_DIR) / "src";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
    const auto extension = entry.path().extension();
    if (extension != ".cpp" && extension != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream buffer;
    buffer << in.rdbuf();
    ++files;
    for (const std::string& literal : StringLiterals(buffer.str())) {
      for (const std::string& character : MissingGlyphs(literal)) {
        ADD_FAILURE() << entry.path().filename() << ": \"" << literal << "\" has no glyph for "
                      << character;
      }
    }
  }
  EXPECT_GT(files, 0) << "no sources found under " << sources;
}

TEST(TextsHaveGlyphs, EveryShipAndCardName) {
  for (const ShipData& ship : kShipData)
    EXPECT_TRUE(MissingGlyphs(std::string(ship.name)).empty()) << ship.name;
  for (const CardData& card : kCardData)
    EXPECT_TRUE(MissingGlyphs(std::string(card.name)).empty()) << card.name;
}

TEST(TextsHaveGlyphs, TheLiteralReaderFindsJapaneseTexts) {
  const auto literals =
      StringLiterals("// \"not this\"\nf(\"撃沈 !!\", 'x', 1'000); s = \"a\\\"b\";");
  ASSERT_EQ(literals.size(), 2u);
  EXPECT_EQ(literals[0], "撃沈 !!");
  EXPECT_EQ(literals[1], "a\\\"b");
}

}  // namespace
