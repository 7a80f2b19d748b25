// The choices a computer seat makes at the moment a card or strike takes effect. Each caller
// makes the choice just before the effect runs and hands it in, so effects never ask the
// computer anything.
#pragma once

struct Game;

// The player a computer's forced mine, torpedo boat or submarine of the opening pass goes
// to, or 0 when there is none. Stand-in until the computer player is built: always 0.
int OpeningTarget(Game& g);
// The victim of a computer's torpedo squadron strike, or 0 when its ranking finds none.
// Stand-in until the computer player is built: always 0.
int SquadronStrikeTarget(Game& g);
// Sets HitShip and HitSlot for a computer's torpedo boat or submarine aimed at TargetPlayer,
// which has at least one ship afloat. Stand-in until the computer player is built: the first
// ship of TargetPlayer.
void TorpedoShipChoice(Game& g);
// The ship a computer's induced explosion of the given strength strikes, or 0 for none.
// Stand-in until the computer player is built: always 0.
int ExplosionTarget(Game& g, int strength);
