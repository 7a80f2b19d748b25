// A person's target for a forced mine, torpedo boat or submarine of the opening pass.
#pragma once

#include "game/seat_decider.h"

struct Game;
struct GameState;

// For CurrentPlayer and PlayCard (rows 87 to 94). Sets PickedPlayer (9 when nobody can be
// chosen), TargetSlot and, for torpedo boats and submarines, TargetShip. Plays nothing.
void PickOpeningTarget(Game& g);
// What a person may aim the forced card PlayCard of the opening pass at, as choices: a seat
// not mined yet for a mine, any ship of another seat for a torpedo boat or a submarine; none
// when nobody can be chosen.
void AddOpeningTargetChoices(const GameState& state, ChoiceList& choices);
