// What each board may see of a seat's cards, for a screen that keeps a board for each seat
// besides the desk (Game::seat_boards). The desk shows what a game at one desk shows. Seat v's
// board shows v's own hand face up always, every other hand face up only in an open game
// (OpenMode 1 or 3), and the hand list of the status column with its labels only when the
// hand is v's. A drawing that differs is made once for the boards that see the cards and once
// for the others, each on its own boards only, so a card is never on a board that may not see
// it, not even for a moment.
#pragma once

#include "display/display_runtime.h"
#include "game/game.h"

struct GameState;

// The seat boards that see seat p's hand face up: p's own, and every one in an open game.
display::Audience SeatsSeeingHand(const GameState& state, int p);
// The seat boards that see the labels of seat p's hand list: p's own.
display::Audience SeatsSeeingList(int p);

// Draws a drawing of seat p's cards on every board in its own way: draw(true) on the boards
// that see the cards (the desk when desk_sees, and the seat boards in `seats`), draw(false)
// on the others. The desk's drawing comes last, so the text cursor and colour afterwards are
// the desk's. Without seat boards only the desk's drawing is made, as at one desk.
template <class Draw>
void DrawSeatViews(Game& g, bool desk_sees, display::Audience seats, Draw draw) {
  if (!g.seat_boards) [[likely]] {
    draw(desk_sees);
    return;
  }
  const display::Audience seeing = seats | (desk_sees ? display::kDeskAudience : 0);
  const display::Audience desk_group = desk_sees ? seeing : ~seeing;
  if (const display::Audience away = ~desk_group & g.screen.Boards(); away != 0) {
    const display::AudienceScope away_from_desk(g.screen, away);
    draw(!desk_sees);
  }
  const display::AudienceScope with_desk(g.screen, desk_group);
  draw(desk_sees);
}
