#include "display/window_geometry.h"

#include <algorithm>
#include <cstdint>

#include "display/board_surface.h"

namespace display {

namespace {

// Points to pixels along one axis, rounding down; wide arithmetic so large windows cannot
// overflow.
int PointsToPixels(int points, int window_extent, int drawable_extent) {
  return static_cast<int>(std::int64_t{points} * drawable_extent / window_extent);
}

}  // namespace

int DefaultScale(Size usable_desktop) {
  const int by_width = usable_desktop.width / kBoardWidth;
  const int by_height = (usable_desktop.height - kWindowDecorationHeight) / kBoardHeight;
  return std::max(1, std::min(by_width, by_height));
}

Viewport ViewportFor(Size drawable) {
  Viewport viewport;
  viewport.scale =
      std::max(1, std::min(drawable.width / kBoardWidth, drawable.height / kBoardHeight));
  viewport.width = kBoardWidth * viewport.scale;
  viewport.height = kBoardHeight * viewport.scale;
  viewport.x = (drawable.width - viewport.width) / 2;
  viewport.y = (drawable.height - viewport.height) / 2;
  return viewport;
}

std::optional<BoardPoint> WindowToBoard(int window_x, int window_y, Size window, Size drawable) {
  if (window.width <= 0 || window.height <= 0) return std::nullopt;
  if (window_x < 0 || window_y < 0 || window_x >= window.width || window_y >= window.height) {
    return std::nullopt;
  }
  const Viewport viewport = ViewportFor(drawable);
  const int dx = PointsToPixels(window_x, window.width, drawable.width) - viewport.x;
  const int dy = PointsToPixels(window_y, window.height, drawable.height) - viewport.y;
  if (dx < 0 || dy < 0 || dx >= viewport.width || dy >= viewport.height) return std::nullopt;
  return BoardPoint{dx / viewport.scale, dy / viewport.scale};
}

}  // namespace display
