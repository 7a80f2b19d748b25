#include "turn/turn.h"

#include "game/game.h"

bool PlayTurn(Game&) {
  return true;
}
void CloseTurn(Game&, CloseEntry) {}
