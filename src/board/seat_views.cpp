/*
 * Splits the boards into those that share the desk's view and those that do not, and draws once
 * for each group.
 */
#include "board/seat_views.h"

#include "game/game_state.h"

void KeepSeatBoards(Game& g, int seats) {
  g.screen.AddSeatBoards(seats);
  g.seat_boards = true;
}

void DrawEachSeatView(Game& g, bool desk_sees, display::Audience seats,
                      void (*draw)(void* context, bool sees), void* context) {
  const display::Audience seeing = seats | (desk_sees ? display::kDeskAudience : 0);
  // With desk_sees false and seat 2 in `seats`, this is every board but 2, so 2 gets draw(true)
  // first.
  const display::Audience desk_group = desk_sees ? seeing : ~seeing;
  if (const display::Audience away = ~desk_group & g.screen.Boards(); away != 0) {
    const display::AudienceScope away_from_desk(g.screen, away);
    draw(context, !desk_sees);
  }
  const display::AudienceScope with_desk(g.screen, desk_group);
  draw(context, desk_sees);
}
