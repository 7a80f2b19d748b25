// A display runtime on the headless backend, for the display tests.
#pragma once

#include <functional>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "support/end_status.h"

struct HeadlessScreen {
  display::HeadlessBackend backend;
  display::Runtime screen{backend};

  // Runs `operation`; -1 when it returns, else the status of the ProgramEnd it threw.
  int RunToEnd(const std::function<void()>& operation) { return EndStatusOf(operation); }

  // The text of `cells` cells from (col, row).
  std::string Text(int col, int row, int cells) const {
    return screen.Board().TextAt(col, row, cells);
  }
};
