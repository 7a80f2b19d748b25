#include "computer/choices.h"

#include "game/game.h"

int OpeningTarget(Game&) {
  return 0;
}

int SquadronStrikeTarget(Game&) {
  return 0;
}

void TorpedoShipChoice(Game& g) {
  g.state.HitSlot = 1;
  g.state.HitShip = ShipInSlot(g.state, g.state.TargetPlayer, 1);
}

int ExplosionTarget(Game&, int) {
  return 0;
}
