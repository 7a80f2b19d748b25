// The status an operation ends the program with, for tests that run until a wait blocks.
#pragma once

#include <functional>

#include "display/display_runtime.h"

// Runs `operation`; -1 when it returns normally, else the status of the ProgramEnd it threw
// (3 when it blocked after the queued events ran out).
inline int EndStatusOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const display::ProgramEnd& end) {
    return end.status;
  }
  return -1;
}
