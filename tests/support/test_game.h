// A game on a headless screen for tests: queue clicks and keys on `backend`, random values on
// `random`, run one operation, then look at `game.state` and `screen.Board()`.
#pragma once

#include <functional>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "game/game.h"
#include "game/random.h"

struct TestGame {
  display::HeadlessBackend backend;
  display::Runtime screen{backend};
  ScriptedRandom random;
  Game game{GameState{}, screen, random};

  GameState& state() { return game.state; }
  const display::BoardSurface& board() const { return screen.Board(); }

  // Runs `operation` and returns the status it ended with: -1 when it returned normally,
  // 3 when it blocked after the queued events ran out, or the status of an EndProgram.
  int Run(const std::function<void(Game&)>& operation);
  // How many pixels of the rectangle, corners included, have the graphics colour.
  int CountColour(int x1, int y1, int x2, int y2, int colour) const;
};
