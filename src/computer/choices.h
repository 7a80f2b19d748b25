// The choices a computer seat makes at the moment a card or strike takes effect. Each caller
// makes the choice just before the effect runs and hands it in, so effects never ask the
// computer anything.
#pragma once

struct Game;

// The seat a computer's forced mine, torpedo boat or submarine (PlayCard) of the opening pass
// goes to, also left in TargetPlayer; 0 when there is none. Takes the first seat of a fresh
// ranking's order that is not its own, for a mine one without mines, for a torpedo boat or
// submarine one with a ship afloat.
int OpeningTarget(Game& g);
// The victim of a computer's torpedo squadron strike, or 0 when its ranking finds none: the
// best-ranked seat with ships and without smoke.
int SquadronStrikeTarget(Game& g);
// Sets HitShip and HitSlot for a computer's torpedo boat or submarine aimed at TargetPlayer:
// a strong ship, or near the top of the standings often a weak one, by Strength (by Value for
// the middle temperament). A TargetPlayer without ships calls the attack off instead: HitShip,
// HitSlot and TargetPlayer become 0.
void TorpedoShipChoice(Game& g);
// The enemy ship a computer's induced explosion of the given strength strikes, or 0 for none:
// one it finishes off if the computer tries that, else the damaged one latest in ShipOrder.
int ExplosionTarget(Game& g, int strength);
