// Lines of text that stand beside the board: the game fills them, and each backend shows them
// where it has room (the window in the space its whole-factor scaling leaves beside the board,
// the page as text of its own). The board itself never shows them.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "display/board_surface.h"

namespace display {

// Part of a line in one text colour (0-7, the board's text colours).
struct SideRun {
  std::string text;  // UTF-8
  int colour = 7;
  friend bool operator==(const SideRun&, const SideRun&) = default;
};
using SideLine = std::vector<SideRun>;

inline constexpr int kSideMargin = 2;
// The cells of a side line that every window shows whole: the narrowest side column
// (kFewestSideColumns) less the margin.
inline constexpr int kSideTextCells = 22;
// The colour of the line that counts the newer lines below a view scrolled back.
inline constexpr int kNewerLinesColour = 6;

// The line's text without its colours: its runs one after the other.
std::string SideLineText(const SideLine& line);

// `text` in `colour` as side lines of at most `cells` cells each, broken at blanks; a word too
// long for a line (a file's path) is broken after a "/" where it has one, else where the line
// is full. Nothing of the text is lost but the blanks it is broken at.
std::vector<SideLine> WrapSideText(std::string_view text, int colour, int cells = kSideTextCells);

// Writes `rows` lines of `lines` into the text layer of `surface`, which is cleared first:
// `rows` rows of `columns` cells from the top left, the newest line shown on the last row,
// `scrolled_back` lines older than the newest. Scrolled back, the last row says how many
// newer lines there are instead ("v +5", the v pointing down to them). Each line starts at column
// kSideMargin, blank columns apart from whatever stands to its left (the board's status column),
// and is cut where it would pass `columns`.
void DrawSideLines(const std::deque<SideLine>& lines, int scrolled_back, int columns, int rows,
                   BoardSurface& surface);

// The colour a side line shows text colour `colour` in: the board's, but for its blue
// (#0000FF, 2.4:1 on black), which stands lighter beside the board (#6080FF, 6.0:1), so that a
// person's seat number reads as well as a computer's red.
Rgb SideColourRgb(int colour);

// `surface` as 640 x 432 ARGB pixels in the side lines' colours.
void ComposeSideArgb(const BoardSurface& surface, std::uint32_t* out);

}  // namespace display
