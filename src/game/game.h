// The context every operation of the game works on: the state, the screen it draws and
// reads through, the one random source, and the language the board speaks.
#pragma once

#include "game/game_state.h"
#include "game/language.h"
#include "game/random.h"

namespace display {
class Runtime;
}
class FunctionKeyWarden;
class GameObserver;
class GameKeeper;
class SeatDecider;

struct Game {
  GameState state;
  display::Runtime& screen;
  RandomSource& random;
  GameObserver* observer = nullptr;  // who watches the game (game/observer.h); mostly nobody
  GameKeeper* keeper = nullptr;  // who saves it for a later run (game/game_keeper.h); mostly nobody
  // Only what the board prints reads it (board/texts.h); the state never holds it, so a game
  // plays, saves and signs the same in every language.
  Language language = Language::kJapanese;
  // Who decides for some seats (game/seat_decider.h); mostly nobody.
  SeatDecider* decider = nullptr;
  // Who oversees what F1 switches (flow/function_keys.h); mostly nobody.
  FunctionKeyWarden* function_key_warden = nullptr;
  // Whether the screen keeps a board for each seat besides the desk (KeepSeatBoards in
  // board/seat_views.h): then the drawings of a seat's cards draw each board what its seat may
  // see. A game at one desk keeps none.
  bool seat_boards = false;
};
