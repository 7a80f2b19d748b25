#include "turn/card_choice.h"

#include "game/game.h"

CloseEntry ChooseCard(Game&) {
  return CloseEntry::kScore;
}
