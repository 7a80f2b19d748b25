#include "display/side_text.h"

#include <algorithm>
#include <cstddef>

#include "display/font.h"

namespace display {

std::string SideLineText(const SideLine& line) {
  std::string text;
  for (const SideRun& run : line)
    text += run.text;
  return text;
}

namespace {

constexpr int kBoardBlue = 1;
constexpr Rgb kReadableBlue{0x60, 0x80, 0xFF};

// Writes one line on `row` from the margin up to `columns` cells.
void DrawSideLine(const SideLine& line, int row, int columns, BoardSurface& surface) {
  int col = kSideMargin;
  for (const SideRun& run : line) {
    for (const char32_t code : DecodeUtf8(run.text)) {
      const int cells = BoardSurface::CellsOf(code);
      if (col + cells > columns) return;
      surface.PutChar(col, row, code, run.colour, cells);
      col += cells;
    }
  }
}

std::uint32_t Argb(Rgb rgb) {
  return 0xFF000000u | (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
}

}  // namespace

void DrawSideLines(const std::deque<SideLine>& lines, int scrolled_back, int columns, int rows,
                   BoardSurface& surface) {
  surface.ClearText();
  columns = std::clamp(columns, 0, kTextColumns);
  rows = std::clamp(rows, 0, kTextRows);
  const int count = static_cast<int>(lines.size());
  scrolled_back = std::clamp(scrolled_back, 0, count);
  const int line_rows = scrolled_back > 0 ? rows - 1 : rows;
  const int end = count - scrolled_back;
  const int shown = std::clamp(std::min(line_rows, end), 0, rows);
  for (int k = 0; k < shown; ++k)
    DrawSideLine(lines[static_cast<std::size_t>(end - shown + k)], line_rows - shown + k, columns,
                 surface);
  if (scrolled_back > 0 && rows > 0) {
    DrawSideLine({{"v +" + std::to_string(scrolled_back), kNewerLinesColour}}, rows - 1, columns,
                 surface);
  }
}

Rgb SideColourRgb(int colour) {
  return colour == kBoardBlue ? kReadableBlue : TextColourRgb(colour);
}

void ComposeSideArgb(const BoardSurface& surface, std::uint32_t* out) {
  surface.ComposeArgb(out);
  // The side surface has no graphics, so every pixel of the board's blue is text in it.
  const std::uint32_t board_blue = Argb(TextColourRgb(kBoardBlue));
  const std::uint32_t readable = Argb(kReadableBlue);
  std::replace(out, out + std::ptrdiff_t{kBoardWidth} * kBoardHeight, board_blue, readable);
}

}  // namespace display
