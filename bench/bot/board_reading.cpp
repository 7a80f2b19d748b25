#include "bot/board_reading.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "board/buttons.h"
#include "board/palette.h"

namespace bot {

namespace {

using display::BoardSurface;

// The status column's buttons start right of this; fleet frames end before it, but for the
// squadron marker's, which starts at kMarkerLeft.
constexpr int kStatusLeft = 520;
constexpr int kSmallest = 8;

// The graphics layer read without a bounds check for each pixel: a bot reads its whole board
// at every prompt, for thousands of bots in one process.
class Pixels {
 public:
  explicit Pixels(const BoardSurface& board) : board_(board) {}
  int At(int x, int y) const { return board_.GraphicsLine(y)[x]; }
  bool RowIs(int x1, int x2, int y, int colour) const {
    for (int x = x1; x <= x2; ++x)
      if (At(x, y) != colour) return false;
    return true;
  }
  bool ColumnIs(int x, int y1, int y2, int colour) const {
    for (int y = y1; y <= y2; ++y)
      if (At(x, y) != colour) return false;
    return true;
  }

 private:
  const BoardSurface& board_;
};

// The box whose top-left corner is (x, y), if the outline closes.
bool BoxAt(const Pixels& pixels, int x, int y, int colour, Box& box) {
  int x2 = x;
  while (x2 + 1 < display::kBoardWidth && pixels.At(x2 + 1, y) == colour)
    ++x2;
  int y2 = y;
  while (y2 + 1 < display::kBoardHeight && pixels.At(x, y2 + 1) == colour)
    ++y2;
  if (x2 - x < kSmallest || y2 - y < kSmallest) return false;
  if (pixels.At(x + 1, y + 1) == colour) return false;  // a filled box
  if (!pixels.RowIs(x, x2, y2, colour) || !pixels.ColumnIs(x2, y, y2, colour)) return false;
  box = {x, y, x2, y2};
  return true;
}

ButtonShape ShapeOf(const Box& box) {
  if (box.Width() == 104 && box.Height() == 22) return ButtonShape::kHand;
  if (box.Width() == 40 && box.Height() == 40) return ButtonShape::kPlayer;
  if (box == Box{550, 290, 620, 324}) return ButtonShape::kYes;
  if (box == Box{550, 340, 620, 374}) return ButtonShape::kNo;
  return ButtonShape::kOther;
}

// A number of one or more digits in the cells from (col, row), -1 when there is none.
int NumberAt(const BoardSurface& board, int col, int row, int cells) {
  int number = -1;
  for (int c = col; c < col + cells && c < display::kTextColumns; ++c) {
    const display::TextCell& cell = board.CellAt(c, row);
    const bool digit =
        cell.part == display::TextCell::Part::kSingle && cell.code >= U'0' && cell.code <= U'9';
    if (digit) {
      number = (number < 0 ? 0 : 10 * number) + static_cast<int>(cell.code - U'0');
    } else if (number >= 0) {
      break;
    }
  }
  return number;
}

// The frame's band: the ship's value row is the one under the frame's top line, the hand row
// with the player label the one after it; the value at the slot's fifth cell, the strength at
// its seventh.
Frame FrameOf(const BoardSurface& board, const Box& box) {
  Frame frame;
  frame.box = box;
  frame.marker = box.x1 >= kMarkerLeft;
  const int value_row = box.y1 / display::kCellHeight + 1;
  if (value_row + 1 >= display::kTextRows) return frame;
  frame.seat = NumberAt(board, 0, value_row + 1, 1);
  const int col = frame.marker ? 63 : box.x1 / display::kCellWidth;
  frame.value =
      frame.marker ? NumberAt(board, col, value_row, 1) : NumberAt(board, col + 4, value_row, 1);
  frame.strength = frame.marker ? frame.value : NumberAt(board, col + 6, value_row, 1);
  return frame;
}

}  // namespace

std::vector<Box> OutlineBoxes(const BoardSurface& board, int colour, int left, int right) {
  const Pixels pixels(board);
  std::vector<Box> boxes;
  for (int y = 0; y + kSmallest < display::kBoardHeight; ++y) {
    for (int x = left; x + kSmallest < right; ++x) {
      if (pixels.At(x, y) != colour) continue;
      if (x > 0 && pixels.At(x - 1, y) == colour) continue;
      if (y > 0 && pixels.At(x, y - 1) == colour) continue;
      Box box;
      if (BoxAt(pixels, x, y, colour, box)) boxes.push_back(box);
    }
  }
  return boxes;
}

Offer ReadOffer(const BoardSurface& board) {
  Offer offer;
  for (const Box& box : OutlineBoxes(board, kButtonOutline, kStatusLeft, display::kBoardWidth)) {
    if (board.PixelAt(box.x1 + 1, box.y1 + 1) != kButtonFace) continue;
    offer.buttons.push_back({box, ShapeOf(box)});
  }
  // In the status column a light grey outline is a card that cannot be chosen.
  for (const Box& box : OutlineBoxes(board, kOfferColour, 0, kStatusLeft)) {
    offer.frames.push_back(FrameOf(board, box));
  }
  return offer;
}

int SeatPlaying(const BoardSurface& board) {
  if (board.TextAt(70, 3, 6) != "PLAYER") return 0;
  const int seat = NumberAt(board, 72, 5, 3);
  return seat >= 1 && seat <= 8 ? seat : 0;
}

bool AsksReplay(const BoardSurface& board) {
  // The winner's " VICTORY" stays on row 6 through both questions, in either language.
  return board.RowText(6).find("VICTORY") != std::string::npos;
}

}  // namespace bot
