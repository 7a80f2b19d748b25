// Induced explosions: a fire on an enemy ship that already carries a gunfire hit.
#pragma once

struct Game;

// Strikes `ship` with PlayCard for CurrentPlayer; `ship` 0 (the computer found none) does
// nothing and the card is used all the same.
void InduceExplosion(Game& g, int ship);
