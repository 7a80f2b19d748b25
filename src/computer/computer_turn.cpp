#include "computer/computer_turn.h"

#include "board/dealing.h"
#include "board/panels.h"
#include "display/display_runtime.h"
#include "game/game.h"

CloseEntry ComputerTurn(Game& g) {
  DrawCard(g);
  DrawCardPanel(g);
  g.screen.SetTextColour(4);
  g.screen.MoveTextCursor(71, 9);
  g.screen.PrintNumber(g.state.DeckCount);
  g.state.PlayCard = g.state.DrawnCard;
  return CloseEntry::kCard;
}
