// A person's target for a forced mine, torpedo boat or submarine of the opening pass.
#pragma once

struct Game;

// For CurrentPlayer and PlayCard (rows 87 to 94). Sets PickedPlayer (9 when nobody can be
// chosen), TargetSlot and, for torpedo boats and submarines, TargetShip. Plays nothing.
void PickOpeningTarget(Game& g);
