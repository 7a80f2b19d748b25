// The battle loop: each battle deals, shows the board, checks for a winner, resolves the
// forced cards of the first hands and runs cycles of turns until the deck is empty or one
// player is left; its end scores the survivors and clears the battle for the next one.
#pragma once

#include "game/seat_decider.h"

struct Game;

// Steps 1 to 6 of a battle start: F-keys off, a fresh deck, the deal, the board, the win
// check, F-keys on, the title. Returns false when some player has won: the F-keys stay off.
bool BattleStart(Game& g);
// The forced cards of every first hand, player by player in turn order, highest row first,
// each replaced by a draw.
void OpeningPass(Game& g);
// Cycles of turns from LeadPlayer until the deck is empty at a turn start or a turn finds
// at most one player left.
void TurnCycles(Game& g);
// The turns from the one at `turn_index` (in the current cycle) to the battle's end; the
// game's keeper, if any, hears of each turn start.
void TurnsFrom(Game& g, int turn_index);
// The rest of a battle loaded at the start of a turn: the board drawn as a battle start draws
// it, with the F-keys on and the title, then the turns from TurnIndex and the battle's end.
void ResumeBattle(Game& g);
// Scores the survivors, makes the points leader LeadPlayer and clears the battle's state.
void BattleEnd(Game& g);
// The rest of a battle from a decision of a decided seat, in its opening pass or in a turn,
// taken up again with `choice`: the decision played out, then the battle played on.
void PlayBattleOnFrom(Game& g, const DecisionPoint& point, const Choice& choice);
// The seat's share of the opening pass, or its turn, taken up again at the decision `point`
// with `choice` and played to its end.
void PlayDecisionOut(Game& g, const DecisionPoint& point, const Choice& choice);
// What follows that share or turn: the rest of the opening pass and the turns, or the turns
// after it, to the battle's end, and the battle end.
void PlayBattleOnAfter(Game& g, const DecisionPoint& point);
// Battles one after another until a battle start finds a winner.
void PlayBattles(Game& g);
