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

// The board pixel along one axis under the middle of pixel `offset` of a board shown
// `extent` pixels long.
int MiddleToBoard(int offset, int extent, int board_extent) {
  return static_cast<int>((2 * std::int64_t{offset} + 1) * board_extent /
                          (2 * std::int64_t{extent}));
}

// The board's size scaled down to fit a drawable smaller than it, in its own proportions.
Size ScaledDown(Size drawable) {
  const int width = std::max(drawable.width, 0);
  const int height = std::max(drawable.height, 0);
  if (std::int64_t{width} * kBoardHeight <= std::int64_t{height} * kBoardWidth) {
    return {width, static_cast<int>(std::int64_t{width} * kBoardHeight / kBoardWidth)};
  }
  return {static_cast<int>(std::int64_t{height} * kBoardWidth / kBoardHeight), height};
}

// The side panel for the width left beside a board at whole factor `scale`; no columns when
// the width does not take the fewest.
SidePanel SidePanelFor(int free_width, int board_height, int scale) {
  SidePanel side;
  side.scale = std::min(scale, free_width / (kSideColumns * kCellWidth));
  side.columns = kSideColumns;
  if (side.scale < 1) {
    if (free_width < kFewestSideColumns * kCellWidth) return {};
    side.scale = 1;
    side.columns = free_width / kCellWidth;
  }
  side.rows = std::min(kTextRows, board_height / (kCellHeight * side.scale));
  return side;
}

}  // namespace

int DefaultScale(Size usable_desktop) {
  const int by_width = usable_desktop.width / kBoardWidth;
  const int by_height = (usable_desktop.height - kWindowDecorationHeight) / kBoardHeight;
  return std::max(1, std::min(by_width, by_height));
}

Size OpeningWindowSize(Size usable_desktop, int scale) {
  const Size board{kBoardWidth * scale, kBoardHeight * scale};
  const SidePanel side = SidePanelFor(usable_desktop.width - board.width, board.height, scale);
  return {board.width + side.columns * kCellWidth * side.scale, board.height};
}

bool TallerThanDesktop(Size usable_desktop, int scale) {
  return kBoardHeight * scale + kWindowDecorationHeight > usable_desktop.height;
}

Viewport ViewportFor(Size drawable) {
  Viewport viewport;
  viewport.scale = std::min(drawable.width / kBoardWidth, drawable.height / kBoardHeight);
  if (viewport.scale >= 1) {
    viewport.width = kBoardWidth * viewport.scale;
    viewport.height = kBoardHeight * viewport.scale;
  } else {
    viewport.scale = 0;
    const Size size = ScaledDown(drawable);
    viewport.width = size.width;
    viewport.height = size.height;
  }
  viewport.x = (drawable.width - viewport.width) / 2;
  viewport.y = (drawable.height - viewport.height) / 2;
  return viewport;
}

Layout LayoutFor(Size drawable, bool side_lines) {
  Layout layout{ViewportFor(drawable), {}};
  Viewport& board = layout.board;
  if (!side_lines || board.scale < 1) return layout;
  const SidePanel side = SidePanelFor(drawable.width - board.width, board.height, board.scale);
  if (side.columns == 0) return layout;
  const int side_width = side.columns * kCellWidth * side.scale;
  board.x = (drawable.width - board.width - side_width) / 2;
  layout.side = side;
  layout.side.x = board.x + board.width;
  layout.side.y = board.y;
  return layout;
}

std::optional<BoardPoint> WindowToBoard(int window_x, int window_y, Size window, Size drawable,
                                        const Viewport& board) {
  if (window.width <= 0 || window.height <= 0 || board.width <= 0 || board.height <= 0) {
    return std::nullopt;
  }
  if (window_x < 0 || window_y < 0 || window_x >= window.width || window_y >= window.height) {
    return std::nullopt;
  }
  const int dx = PointsToPixels(window_x, window.width, drawable.width) - board.x;
  const int dy = PointsToPixels(window_y, window.height, drawable.height) - board.y;
  if (dx < 0 || dy < 0 || dx >= board.width || dy >= board.height) return std::nullopt;
  // The board pixel under the middle of the drawable pixel: at a whole factor the one it
  // magnifies, on a board shown smaller the one it mostly shows.
  return BoardPoint{MiddleToBoard(dx, board.width, kBoardWidth),
                    MiddleToBoard(dy, board.height, kBoardHeight)};
}

}  // namespace display
