// Lines of text that stand beside the board: the game fills them, and each backend shows them
// where it has room (the window in the space its whole-factor scaling leaves beside the board,
// the page as text of its own). The board itself never shows them.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace display {

class BoardSurface;

// Part of a line in one text colour (0-7, the board's text colours).
struct SideRun {
  std::string text;  // UTF-8
  int colour = 7;
  friend bool operator==(const SideRun&, const SideRun&) = default;
};
using SideLine = std::vector<SideRun>;

inline constexpr int kSideMargin = 2;

// The line's text without its colours: its runs one after the other.
std::string SideLineText(const SideLine& line);

// Writes the newest of `lines` (the last ones) into the text layer of `surface`, which is
// cleared first: `rows` rows of `columns` cells from the top left, the newest line on the
// last row. Each line starts at column kSideMargin, blank columns apart from whatever stands to
// its left (the board's status column), and is cut where it would pass `columns`.
void DrawSideLines(const std::deque<SideLine>& lines, int columns, int rows, BoardSurface& surface);

}  // namespace display
