#include "effects/fleet_cards.h"

#include "game/game.h"

void LayMines(Game&) {}
void SweepMines(Game&) {}
void LaySmoke(Game&) {}
void LaunchSquadron(Game&) {}
void Reinforce(Game&) {}
