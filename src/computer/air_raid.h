// A computer seat's air raid: each of its carriers strikes the strongest ship of a seat chosen
// by the ranking, carrier by carrier.
#pragma once

struct Game;

enum class AirRaidResult {
  kFlown,   // the raid is over: the turn closes without a card
  kDrawOn,  // the first carrier's ranking found nobody: the turn goes on with the draw
};

AirRaidResult ComputerAirRaid(Game& g);
