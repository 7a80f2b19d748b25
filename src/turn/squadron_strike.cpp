#include "turn/squadron_strike.h"

#include "game/game.h"

void SquadronStrike(Game&) {}
void SinkStrongestFirst(Game&, int, int) {}
