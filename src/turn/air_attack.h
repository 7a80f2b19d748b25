// A person's air attack: instead of drawing, every carrier that may fly strikes one enemy ship.
#pragma once

#include "game/seat_decider.h"

struct Game;

enum class AirAttackResult {
  kNotFlown,  // not offered, or declined: the turn goes on with the draw
  kFlown,     // the strikes are over: the turn closes by the score entry
};

AirAttackResult AirAttack(Game& g);
// The air attack of a seat whose decisions come from the game's decider, with no prompt: offered
// as to a person, when some enemy ship can be struck, each carrier striking the ship chosen.
AirAttackResult DecidedAirAttack(Game& g);
// The same attack taken up again at its decision `point` (kAirAttack or kAirStrike) with
// `choice`.
AirAttackResult ResumeDecidedAirAttack(Game& g, const DecisionPoint& point, const Choice& choice);
