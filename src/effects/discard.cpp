#include "effects/discard.h"

#include "game/game.h"

DiscardResult DiscardDialog(Game&) {
  return DiscardResult::kBack;
}
