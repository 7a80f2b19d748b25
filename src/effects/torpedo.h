// Torpedo boats and submarines: one ship of TargetPlayer, sunk outright on a lucky roll.
#pragma once

struct Game;

// Both attack HitShip, in slot HitSlot of TargetPlayer, for CurrentPlayer with PlayCard. The
// caller sets HitShip and HitSlot first: a person's TargetShip and TargetSlot, or the
// computer's own choice. Nothing happens when TargetPlayer is below 1.
void TorpedoBoatAttack(Game& g);
void SubmarineAttack(Game& g);
