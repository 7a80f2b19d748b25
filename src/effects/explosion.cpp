#include "effects/explosion.h"

#include "game/game.h"

void InduceExplosion(Game&, int) {}
