/*
 * Paints the seats' parts of the board from the game state, either over the present screen or, in
 * battle, on a cleared one with markers and title.
 */
#include "turn/prompt_left.h"

#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "effects/fleet_cards.h"
#include "game/game.h"

void DrawBoard(Game& g) {
  GameState& state = g.state;
  for (int p = 1; p <= state.PlayerCount; ++p) {
    // The panel calls take no seat argument; the state tells them whose panel to draw.
    state.PanelPlayer = p;
    state.CurrentPlayer = p;
    DrawFleetPanel(g);
    DrawCardPanel(g);
    DrawPlayerLabel(g, p);
    DrawPoints(g, p);
  }
}

void RedrawBattleBoard(Game& g) {
  GameState& state = g.state;
  // With four players and seat 2 to move, DrawBoard would leave both at 4.
  const int current = state.CurrentPlayer;
  const int panel = state.PanelPlayer;
  g.screen.WithdrawAreas();
  g.screen.ClearScreen();
  DrawBoard(g);
  for (int p = 1; p <= state.PlayerCount; ++p)
    DrawFleetMarkers(g, p);
  // Drawing the board walks the seats; the game goes on reading these as they were.
  state.CurrentPlayer = current;
  state.PanelPlayer = panel;
  PrintAt(g, 68, 1, 2, Text(g, TextId::kTitle));
}
