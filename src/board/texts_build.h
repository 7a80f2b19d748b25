// How each language's catalogue is made from its own lists: a text for every id (a switch
// without a default, so that a text added to TextId without its translation does not build),
// a name for every ship row and every card row.
#pragma once

#include <string_view>

#include "board/texts.h"

using TextOfId = std::string_view (*)(TextId id);
using NameOfRow = std::string_view (*)(int row);

TextCatalogue BuildCatalogue(TextOfId text, NameOfRow ship_name, NameOfRow card_name);
