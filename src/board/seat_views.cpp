#include "board/seat_views.h"

#include "game/game_state.h"

display::Audience SeatsSeeingHand(const GameState& state, int p) {
  const bool open = state.OpenMode == 1 || state.OpenMode == 3;
  return open ? display::kEveryBoard & ~display::kDeskAudience : display::SeatAudience(p);
}

display::Audience SeatsSeeingList(int p) {
  return display::SeatAudience(p);
}
