#include "effects/torpedo.h"

#include "game/game.h"

void TorpedoBoatAttack(Game&) {}
void SubmarineAttack(Game&) {}
