#include "turn/opening_target.h"

#include "game/game.h"

void PickOpeningTarget(Game& g) {
  g.state.PickedPlayer = 9;
}
