/*
 * Breaks text into coloured lines, draws a scrolled view of them into a text surface and turns
 * that surface into pixels. Widths are counted in cells through BoardSurface::CellsOf, in wrapping
 * and drawing alike, so a line wrapped to kSideTextCells fits after the margin. Drawing only fills
 * the text layer; ComposeSideArgb then reads it, so it has to run afterwards.
 */
#include "display/side_text.h"

#include <algorithm>
#include <cstddef>

#include "display/font.h"
#include "display/window_geometry.h"

namespace display {

std::string SideLineText(const SideLine& line) {
  std::string text;
  for (const SideRun& run : line)
    text += run.text;
  return text;
}

namespace {

// The header states 22 as a plain number; this ties it to the window geometry (24 - 2), so
// changing one alone fails to compile.
static_assert(kSideTextCells == kFewestSideColumns - kSideMargin);

constexpr int kBoardBlue = 1;
constexpr Rgb kReadableBlue{0x60, 0x80, 0xFF};

// Writes one line on `row` from the margin up to `columns` cells.
void DrawSideLine(const SideLine& line, int row, int columns, BoardSurface& surface) {
  int col = kSideMargin;
  for (const SideRun& run : line) {
    for (const char32_t code : DecodeUtf8(run.text)) {
      const int cells = BoardSurface::CellsOf(code);
      // Ends the whole line, not just this run, so a character wider than the space left is
      // dropped rather than cut.
      if (col + cells > columns) return;
      surface.PutChar(col, row, code, run.colour, cells);
      col += cells;
    }
  }
}

std::string Utf8Of(std::u32string_view text) {
  std::string utf8;
  for (const char32_t code : text)
    utf8 += EncodeUtf8(code);
  return utf8;
}

int CellsOfText(std::u32string_view text) {
  int cells = 0;
  for (const char32_t code : text)
    cells += BoardSurface::CellsOf(code);
  return cells;
}

// How many characters of `word` go on a line with `cells` cells free: all that fit, up to
// the last "/" among them when there is one; at least one, so that every line takes some.
std::size_t FittingPart(std::u32string_view word, int cells) {
  std::size_t fit = 0;
  for (int used = 0; fit < word.size(); ++fit) {
    used += BoardSurface::CellsOf(word[fit]);
    if (used > cells) break;
  }
  if (fit == word.size()) return fit;
  const std::size_t slash = word.substr(0, fit).rfind(U'/');
  // With 6 cells, "abc/defg" fits "abc/de" and is cut after "abc/". A slash at the very start does
  // not count, as it would stand alone on a line.
  if (slash != std::u32string_view::npos && slash > 0) return slash + 1;
  return std::max<std::size_t>(fit, 1);
}

std::uint32_t Argb(Rgb rgb) {
  return 0xFF000000u | (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
}

}  // namespace

std::vector<SideLine> WrapSideText(std::string_view text, int colour, int cells) {
  std::vector<SideLine> lines;
  std::u32string line;
  const auto end_line = [&] {
    if (!line.empty()) lines.push_back({{Utf8Of(line), colour}});
    line.clear();
  };
  const std::u32string all = DecodeUtf8(text);
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t blank = std::min(all.find(U' ', start), all.size());
    std::u32string_view word = std::u32string_view(all).substr(start, blank - start);
    // Without a further blank this passes the end of the text, which ends the loop.
    start = blank + 1;
    if (word.empty()) continue;
    const int joined = CellsOfText(line) + (line.empty() ? 0 : 1) + CellsOfText(word);
    if (joined <= cells) {
      if (!line.empty()) line += U' ';
      line += word;
      continue;
    }
    end_line();
    // Ends for any `cells`, even 0, because FittingPart takes at least one character each time.
    while (CellsOfText(word) > cells) {
      const std::size_t part = FittingPart(word, cells);
      line = word.substr(0, part);
      end_line();
      word.remove_prefix(part);
    }
    // The rest of a broken word stays open, so the next word can still join it.
    line = word;
  }
  end_line();
  return lines;
}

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
  // Matches whole pixels, so Argb must pack them, opaque alpha included, just as ComposeArgb does.
  std::replace(out, out + std::ptrdiff_t{kBoardWidth} * kBoardHeight, board_blue, readable);
}

}  // namespace display
