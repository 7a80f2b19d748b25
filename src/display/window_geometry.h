// Where the board sits in a window of any size: scaled by the largest whole factor that fits,
// or scaled down below its size in a window smaller than it, centred between black bars;
// where the lines beside it stand when there is room for them; and how a pointer position
// maps back to a board pixel. Pure arithmetic, so that it can be tested without a window.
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
  int scale = 1;  // the whole factor, or 0 when the board is shown smaller than its own size
};

// Where the lines beside the board stand: `columns` x `rows` text cells of the board's size,
// magnified `scale` times, from (x, y). No columns when there is no room for them.
struct SidePanel {
  int x = 0, y = 0;
  int columns = 0, rows = 0;
  int scale = 0;
};

struct Layout {
  Viewport board;
  SidePanel side;
};

// Height kept free of the board for the title bar and frame of the window.
inline constexpr int kWindowDecorationHeight = 64;
// The lines beside the board take this many cells when the space allows (the first ones blank,
// a margin), at the largest whole factor up to the board's own at which they fit...
inline constexpr int kSideColumns = 40;
// ... and, unmagnified, at least this many, or they are not shown.
inline constexpr int kFewestSideColumns = 24;

// The largest whole factor at which the board and the window decorations fit the usable
// desktop; at least 1.
int DefaultScale(Size usable_desktop);

// The size a window opens at, with the board at whole factor `scale`: wide enough for the
// side lines beside it too where the usable desktop's width has room for them.
Size OpeningWindowSize(Size usable_desktop, int scale);

// Whether a window with the board at whole factor `scale` is higher than the usable desktop.
bool TallerThanDesktop(Size usable_desktop, int scale);

// The board scaled by the largest whole factor that fits the drawable, centred; in a drawable
// smaller than the board, as large as fits it with the board's proportions.
Viewport ViewportFor(Size drawable);

// The board as ViewportFor places it. With `side_lines`, and when the board is at a whole
// factor and the width left beside it takes the side columns, the board and the side panel
// stand side by side, centred together, the panel on the right, its top at the board's top.
Layout LayoutFor(Size drawable, bool side_lines);

// The board pixel under a pointer position given in window coordinates, with the board at
// `board` in the drawable. The drawable may have more pixels than the window has points
// (high-density displays). Nothing when the position lies outside the board or the window.
std::optional<BoardPoint> WindowToBoard(int window_x, int window_y, Size window, Size drawable,
                                        const Viewport& board);

}  // namespace display
