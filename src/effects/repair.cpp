#include "effects/repair.h"

#include "game/game.h"

RepairResult RepairShip(Game&, Chooser) {
  return RepairResult::kRepaired;
}
