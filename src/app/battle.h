// The battle loop.
#pragma once

struct Game;

// Starts a battle: F-keys off, a fresh deck, the deal, the board, the win check, F-keys on.
void BattleStart(Game& g);
