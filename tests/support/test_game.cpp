#include "support/test_game.h"

#include "support/end_status.h"

int TestGame::Run(const std::function<void(Game&)>& operation) {
  return EndStatusOf([&] { operation(game); });
}
