#include "turn/target_choice.h"

#include "game/game.h"

TargetChoice ChooseTargetShip(Game&) {
  return TargetChoice::kNoTarget;
}
PlayResult PlayChosenCard(Game&) {
  return PlayResult::kPlayed;
}
void ClearTargeting(Game&) {}
