// What a seat's board shows of the cards that seat may not see, read from the board alone as a
// client receives it, with the state only for who holds which card.
#pragma once

#include <string>

#include "display/board_surface.h"

struct GameState;

// "" when `board`, the board of seat `viewer`, shows no card another seat holds where it is
// hidden from `viewer`; else what it shows. Hidden are, in a closed game (OpenMode 0 or 2),
// every other seat's hand line (a card's name or gunfire label in its slots) and the card the
// current player aims from the hand, named at (68, 12); and in every game the labels of the
// status column's hand list (a name or gunfire label on a list button) when the current
// player is another seat.
// Names are sought in every language the board speaks.
std::string HiddenCardsShown(const display::BoardSurface& board, const GameState& state,
                             int viewer);
// Whether `board` shows a label of the current player's hand in the status column's hand list.
bool ShowsHandListLabels(const display::BoardSurface& board, const GameState& state);
