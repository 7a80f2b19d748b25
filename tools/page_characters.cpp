// Writes every character the browser build can draw on its board, one hexadecimal code point a
// line, for font_table_gen to keep the glyphs of and no others: the page downloads its glyph
// table, and the full faces would make up half of it. The characters are those of every text and
// name of each language's catalogue, and those a person can type into the number input, which
// echoes what is typed: ASCII and Latin-1 (a Western keyboard), their full-width forms and the
// ideographic space (a Japanese input method in full-width mode). The replacement character
// stands for malformed text. The battle log is the page's own HTML text and needs no glyph.
#include <fstream>
#include <ios>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

#include "board/texts.h"
#include "display/font.h"

namespace {

struct Range {
  char32_t first, last;
};
constexpr Range kTypedRanges[] = {
    {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x3000, 0x3000}, {0xFF01, 0xFF5E}, {0xFFFD, 0xFFFD},
};

void AddText(std::string_view text, std::set<char32_t>& characters) {
  for (const char32_t code : display::DecodeUtf8(text)) {
    if (code >= 0x20) characters.insert(code);
  }
}

std::set<char32_t> PageCharacters() {
  std::set<char32_t> characters;
  for (const Range& range : kTypedRanges) {
    for (char32_t code = range.first; code <= range.last; ++code)
      characters.insert(code);
  }
  for (const Language language : {Language::kJapanese, Language::kEnglish}) {
    const TextCatalogue& texts = TextsOf(language);
    for (const std::string_view text : texts.texts)
      AddText(text, characters);
    for (const std::string_view name : texts.ship_names)
      AddText(name, characters);
    for (const std::string_view name : texts.card_names)
      AddText(name, characters);
  }
  return characters;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: page_characters OUTPUT_TXT\n  Writes the code points of the browser "
                 "build's board, one in hex a line.\n";
    return 2;
  }
  std::ofstream out(argv[1]);
  for (const char32_t code : PageCharacters())
    out << std::hex << std::uppercase << static_cast<unsigned>(code) << '\n';
  if (!out) {
    std::cerr << "page_characters: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
