// The torpedo squadron strike at its owner's turn start: one opponent loses one to six ships
// outright, then the squadron is withdrawn.
#pragma once

struct Game;

// For CurrentPlayer, whose Squadron is at least 1. Every path ends with the squadron withdrawn.
void SquadronStrike(Game& g);
// The computer's strike on `victim`: the victim's ships go down strongest first (by
// Strength, not Value; equal strengths in row order) until `squadron_sinkings` are used up or
// the fleet is gone.
void SinkStrongestFirst(Game& g, int victim, int squadron_sinkings);
// The strike of a seat whose decisions come from the game's decider, from its chosen victim
// on: the count of sinkings drawn, the ships down strongest first, the grudge, the withdrawal.
void FinishSquadronStrike(Game& g, int victim);
// Removes player p's squadron: the "DD" marker and its strength are erased, Squadron becomes
// 0 and SquadronCount falls by one. The strike's end and a turn sat out without ships use it.
void WithdrawSquadron(Game& g, int p);
