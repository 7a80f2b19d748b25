// Where the board sits in a window of any size: scaled by the largest whole factor that fits,
// centred between black bars, and how a pointer position maps back to a board pixel. Pure
// arithmetic, so that it can be tested without a window.
#pragma once

#include <optional>

#include "display/display_runtime.h"

namespace display {

struct Size {
  int width = 0, height = 0;
};

// The board's rectangle inside the drawable, in pixels.
struct Viewport {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int scale = 1;
};

// Height kept free of the board for the title bar and frame of the window.
inline constexpr int kWindowDecorationHeight = 64;

// The largest whole factor at which the board and the window decorations fit the usable
// desktop; at least 1.
int DefaultScale(Size usable_desktop);

// The board scaled by the largest whole factor that fits the drawable (at least 1), centred.
Viewport ViewportFor(Size drawable);

// The board pixel under a pointer position given in window coordinates. The drawable may have
// more pixels than the window has points (high-density displays). Nothing when the position
// lies in the bars around the board or outside the window.
std::optional<BoardPoint> WindowToBoard(int window_x, int window_y, Size window, Size drawable);

}  // namespace display
