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
#include "game/game_state.h"

// DrawSeatViews with seat boards, out of line so that a game at one desk pays nothing for it.
void DrawEachSeatView(Game& g, bool desk_sees, display::Audience seats,
                      void (*draw)(void* context, bool sees), void* context);

// Gives the screen a board for each seat from 1 to `seats` and has the game draw on each what
// its seat may see. The new boards copy the desk as it stands, so this comes before the game
// shows a hand.
void KeepSeatBoards(Game& g, int seats);

// The seat boards that see seat p's hand face up: p's own, and every one in an open game.
inline display::Audience SeatsSeeingHand(const GameState& state, int p) {
  const bool open = state.OpenMode == 1 || state.OpenMode == 3;
  return open ? display::kEveryBoard & ~display::kDeskAudience : display::SeatAudience(p);
}
// The seat boards that see the labels of seat p's hand list: p's own.
inline display::Audience SeatsSeeingList(int p) {
  return display::SeatAudience(p);
}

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
  DrawEachSeatView(
      g, desk_sees, seats, [](void* d, bool sees) { (*static_cast<Draw*>(d))(sees); }, &draw);
}
