// The context every operation of the game works on: the state, the screen it draws and
// reads through, and the one random source.
#pragma once

#include "game/game_state.h"
#include "game/random.h"

namespace display {
class Runtime;
}
class GameObserver;
class GameKeeper;
class SeatDecider;

struct Game {
  GameState state;
  display::Runtime& screen;
  RandomSource& random;
  GameObserver* observer = nullptr;  // who watches the game (game/observer.h); mostly nobody
  GameKeeper* keeper = nullptr;  // who saves it for a later run (game/game_keeper.h); mostly nobody
  SeatDecider* decider =
      nullptr;  // who decides for some seats (game/seat_decider.h); mostly nobody
};
