/*
 * Joins a side line's coloured runs into plain text, and draws the newest lines into a cleared
 * board surface, cutting each at the given width.
 */
#include "display/side_text.h"

#include <algorithm>

#include "display/board_surface.h"
#include "display/font.h"

namespace display {

std::string SideLineText(const SideLine& line) {
  std::string text;
  for (const SideRun& run : line)
    text += run.text;
  return text;
}

namespace {

// Writes one line on `row` from the margin up to `columns` cells.
void DrawSideLine(const SideLine& line, int row, int columns, BoardSurface& surface) {
  int col = kSideMargin;
  for (const SideRun& run : line) {
    for (const char32_t code : DecodeUtf8(run.text)) {
      const int cells = BoardSurface::CellsOf(code);
      // A character that would cross the edge is left out whole: two cells at col 19 of 20 end the
      // line.
      if (col + cells > columns) return;
      surface.PutChar(col, row, code, run.colour, cells);
      col += cells;
    }
  }
}

}  // namespace

void DrawSideLines(const std::deque<SideLine>& lines, int columns, int rows,
                   BoardSurface& surface) {
  surface.ClearText();
  columns = std::clamp(columns, 0, kTextColumns);
  rows = std::clamp(rows, 0, kTextRows);
  const int shown = std::min(rows, static_cast<int>(lines.size()));
  const auto first = lines.end() - shown;
  // The last lines fill the bottom rows, newest lowest: 3 lines in 10 rows take rows 7 to 9.
  for (int k = 0; k < shown; ++k)
    DrawSideLine(first[k], rows - shown + k, columns, surface);
}

}  // namespace display
