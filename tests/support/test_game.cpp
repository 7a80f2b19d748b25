#include "support/test_game.h"

int TestGame::Run(const std::function<void(Game&)>& operation) {
  try {
    operation(game);
  } catch (const display::ProgramEnd& end) {
    return end.status;
  }
  return -1;
}
