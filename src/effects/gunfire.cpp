#include "effects/gunfire.h"

#include "game/game.h"

void FireGun(Game&) {}
void SinkShip(Game&, int, int) {}
