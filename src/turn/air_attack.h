// A person's air attack: instead of drawing, every carrier that may fly strikes one enemy ship.
#pragma once

struct Game;

enum class AirAttackResult {
  kNotFlown,  // not offered, or declined: the turn goes on with the draw
  kFlown,     // the strikes are over: the turn closes by the score entry
};

AirAttackResult AirAttack(Game& g);
