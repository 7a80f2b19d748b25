#include "turn/air_attack.h"

#include "game/game.h"

AirAttackResult AirAttack(Game&) {
  return AirAttackResult::kNotFlown;
}
