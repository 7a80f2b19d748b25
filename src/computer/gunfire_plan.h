// Which gunfire card a computer seat fires at which ship or squadron, or whether it fires at
// all: the squadron hunt, the finishing shot, focused fire and free fire.
#pragma once

struct Game;

enum class GunfireResult {
  kFired,     // PlayCard was fired: the turn closes by the card entry
  kHandOver,  // nothing fired: the turn goes on to throwing a card away
};

// The computer's gunfire for CurrentPlayer, after the standing (TopScore, NearTop) of its turn.
GunfireResult ComputerGunfire(Game& g);
// Free fire: the first usable card at a seat chosen by focus, preference or chance, at a
// random ship of it. Also used when a usable gunfire card comes up to be thrown away.
GunfireResult FreeFire(Game& g);
