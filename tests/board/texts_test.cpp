// The catalogues side by side. An English text that took more cells than its Japanese one
// would push what follows it, spill over a button or outlive the blanks that erase the
// Japanese one; one that took fewer would leave old characters behind.
#include "board/texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/board_surface.h"
#include "display/font.h"

namespace {

// The cells a text takes, and the first and last of them that show a character (-1 when
// none does): a blank shows nothing, nor does the full-width blank.
struct Cells {
  int width = 0;
  int first_shown = -1;
  int last_shown = -1;
};

Cells CellsOf(std::string_view text) {
  Cells cells;
  for (const char32_t code : display::DecodeUtf8(text)) {
    const int width = display::BoardSurface::CellsOf(code);
    if (code != U' ' && code != U'\u3000') {
      if (cells.first_shown < 0) cells.first_shown = cells.width;
      cells.last_shown = cells.width + width - 1;
    }
    cells.width += width;
  }
  return cells;
}

// Appended rather than joined with "+": GCC 12 optimising under the sanitizers takes the
// joined form for an overlapping copy (-Wrestrict).
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted.append(text).append("\"");
  return quoted;
}

// The same width, and characters only within the cells where the Japanese text shows some.
void ExpectFits(std::string_view english, std::string_view japanese, bool whole_field) {
  const Cells en = CellsOf(english), ja = CellsOf(japanese);
  EXPECT_EQ(en.width, ja.width) << Quoted(english) << " for " << Quoted(japanese);
  if (whole_field) return;
  EXPECT_GE(en.first_shown, ja.first_shown) << Quoted(english) << " for " << Quoted(japanese);
  EXPECT_LE(en.last_shown, ja.last_shown) << Quoted(english) << " for " << Quoted(japanese);
}

TEST(Texts, EveryEnglishTextTakesTheCellsOfItsJapaneseOne) {
  // The person's word is padded to the computer's, which it replaces; the setup erases the
  // whole field at once, so the English word may use the padding.
  const std::set<TextId> whole_fields = {TextId::kPerson};
  for (int id = 0; id < kTextCount; ++id) {
    const std::string_view japanese = JapaneseTexts().texts[static_cast<std::size_t>(id)];
    const std::string_view english = EnglishTexts().texts[static_cast<std::size_t>(id)];
    ASSERT_FALSE(japanese.empty()) << "text " << id << " has no Japanese";
    ASSERT_FALSE(english.empty()) << "text " << id << " has no English";
    ExpectFits(english, japanese, whole_fields.count(static_cast<TextId>(id)) > 0);
  }
}

TEST(Texts, EveryEnglishCardNameTakesTheCellsOfItsJapaneseOne) {
  for (int row = 1; row <= kCardCount; ++row) {
    const std::string_view english = EnglishTexts().card_names[static_cast<std::size_t>(row)];
    ASSERT_FALSE(english.empty()) << "card " << row;
    ExpectFits(english, JapaneseTexts().card_names[static_cast<std::size_t>(row)], false);
  }
}

TEST(Texts, ShipNamesFitTheNameFieldAndTellTheShipsApart) {
  for (const TextCatalogue* texts : {&JapaneseTexts(), &EnglishTexts()}) {
    std::set<std::string_view> names;
    for (int row = 1; row <= kShipCount; ++row) {
      const std::string_view name = texts->ship_names[static_cast<std::size_t>(row)];
      EXPECT_FALSE(name.empty()) << "ship " << row;
      EXPECT_LE(CellsOf(name).width, kShipNameCells) << Quoted(name);
      names.insert(name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kShipCount));
  }
}

TEST(Texts, TheJapaneseNamesAreTheTablesOwn) {
  for (int row = 1; row <= kShipCount; ++row) {
    EXPECT_EQ(JapaneseTexts().ship_names[static_cast<std::size_t>(row)],
              kShipData[static_cast<std::size_t>(row - 1)].name);
  }
  for (int row = 1; row <= kCardCount; ++row) {
    EXPECT_EQ(JapaneseTexts().card_names[static_cast<std::size_t>(row)],
              kCardData[static_cast<std::size_t>(row - 1)].name);
  }
}

// Latin letters and signs only; the full-width ones of ＹＥＳ and ＮＯ are English too.
bool ReadsAsEnglish(std::string_view text) {
  for (const char32_t code : display::DecodeUtf8(text)) {
    const bool ascii = code >= U' ' && code <= U'~';
    const bool full_width_latin = code >= U'Ａ' && code <= U'Ｚ';
    if (!ascii && !full_width_latin) return false;
  }
  return true;
}

TEST(Texts, TheEnglishCatalogueHoldsNoJapanese) {
  const TextCatalogue& english = EnglishTexts();
  for (const std::string_view text : english.texts)
    EXPECT_TRUE(ReadsAsEnglish(text)) << Quoted(text);
  for (int row = 1; row <= kShipCount; ++row) {
    const std::string_view name = english.ship_names[static_cast<std::size_t>(row)];
    EXPECT_TRUE(ReadsAsEnglish(name)) << Quoted(name);
    EXPECT_TRUE(english.ship_name_is_ascii[static_cast<std::size_t>(row)]) << Quoted(name);
  }
  for (int row = 1; row <= kCardCount; ++row)
    EXPECT_TRUE(ReadsAsEnglish(english.card_names[static_cast<std::size_t>(row)])) << row;
  EXPECT_EQ(english.ship_names[49], "YAMATO");
}

}  // namespace
