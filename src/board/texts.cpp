/*
 * Fills a language's catalogue from three functions: one text per id, one name per ship and card
 * row, and whether each ship name is printable ASCII.
 */
#include "board/texts_build.h"

#include <algorithm>

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

}  // namespace

TextCatalogue BuildCatalogue(TextOfId text, NameOfRow ship_name, NameOfRow card_name) {
  TextCatalogue catalogue{};
  for (int id = 0; id < kTextCount; ++id)
    catalogue.texts[static_cast<std::size_t>(id)] = text(static_cast<TextId>(id));
  // Rows count from 1, so slot 0 keeps the empty name it started with.
  for (int row = 1; row <= kShipCount; ++row) {
    const auto at = static_cast<std::size_t>(row);
    catalogue.ship_names[at] = ship_name(row);
    catalogue.ship_name_is_ascii[at] = IsAscii(catalogue.ship_names[at]);
  }
  for (int row = 1; row <= kCardCount; ++row)
    catalogue.card_names[static_cast<std::size_t>(row)] = card_name(row);
  return catalogue;
}
