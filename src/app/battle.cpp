#include "app/battle.h"

#include "board/dealing.h"
#include "board/messages.h"
#include "board/panels.h"
#include "display/display_runtime.h"
#include "game/game.h"

namespace {

constexpr int kFullDeck = 108;
constexpr int kWinningPoints = 99;

void EnableFunctionKeys(Game& g, bool on) {
  g.screen.EnableFunctionKey(1, on);
  g.screen.EnableFunctionKey(2, on);
}

// Fleet band, hand line, label and points of every player, in seat order.
void DrawBoard(Game& g) {
  GameState& state = g.state;
  for (int p = 1; p <= state.PlayerCount; ++p) {
    state.PanelPlayer = p;
    state.CurrentPlayer = p;
    DrawFleetPanel(g);
    DrawCardPanel(g);
    DrawPlayerLabel(g, p);
    DrawPoints(g, p);
  }
}

bool SomeoneHasWon(const GameState& state) {
  for (int p = 1; p <= state.PlayerCount; ++p) {
    if (state.PlayerTable[p].Points > kWinningPoints) return true;
  }
  return false;
}

}  // namespace

void BattleStart(Game& g) {
  EnableFunctionKeys(g, false);
  g.state.DeckCount = kFullDeck;
  g.screen.ClearScreen();
  DealRound(g);
  DrawBoard(g);
  // The game is decided only here, after the new fleets are on the board. The victory screen
  // is not built yet, so the program ends with the F-keys still off.
  if (SomeoneHasWon(g.state)) g.screen.EndProgram();
  EnableFunctionKeys(g, true);
  g.screen.SetTextColour(2);
  g.screen.MoveTextCursor(68, 1);
  g.screen.PrintText("ザルバトス");
  // The opening pass and the turns come next; until then the board waits for one click.
  ClickWait(g);
}
