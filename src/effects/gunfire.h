// Gunfire and the one state change of every sinking.
#pragma once

#include "board/texts.h"
#include "game/observer.h"

struct Game;

// The text of the grade of a ship that survived a hit, by its Value after the hit.
TextId DamageGrade(int value);

// Fires PlayCard (a gunfire card) of CurrentPlayer at TargetPlayer: at the ship TargetShip in
// slot TargetSlot, or at the torpedo squadron when TargetSlot is 0. Always hits; a carrier
// whose owner still has a gun ship afloat is left untouched.
void FireGun(Game& g);
// The state change of a sinking, with no screen output: the attacker's points, the owner's
// fleet counts, the owner's grudge against the attacker, Holder 9. A ship that is not afloat
// is passed over. The caller shows the sinking and redraws the band; `cause` is told to the
// game's observer.
void SinkShip(Game& g, int ship, int attacker, SinkCause cause);
