/*
 * Lets tests run one operation on the game and count coloured pixels on the board it leaves.
 */
#include "support/test_game.h"

#include "support/end_status.h"

int TestGame::CountColour(int x1, int y1, int x2, int y2, int colour) const {
  int n = 0;
  // Reversed corners, x1 > x2 or y1 > y2, count 0.
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x)
      n += board().PixelAt(x, y) == colour ? 1 : 0;
  }
  return n;
}

int TestGame::Run(const std::function<void(Game&)>& operation) {
  return EndStatusOf([&] { operation(game); });
}
