// How a computer seat ranks the seats as targets: points, its grudge against each, their fleet
// and some noise, the grudge and the fleet counting less as the deck empties.
#pragma once

struct Game;

// Scores every seat, orders them into RankOrder and returns the best-ranked seat that may be
// attacked (not the current player, afloat, not under smoke unless allow_smoke), also left in
// TargetPlayer; 0 when none qualifies. allow_smoke is for the submarine only.
int RankTargets(Game& g, bool allow_smoke);
// The same ordering and choice with scores by points alone, never taking a seat under smoke.
int RankByPoints(Game& g);
