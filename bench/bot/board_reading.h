// What a player sees offered on a board, read from the board alone: the buttons (a white
// outline around a grey face) and the frames (a light grey outline with no face) that a prompt
// draws, the seat whose turn the status column names, and the end-of-game question. A client
// has nothing else to go by: the server sends boards, never the game's state.
#pragma once

#include <string>
#include <vector>

#include "display/board_surface.h"

namespace bot {

// An outline box of one graphics colour, corners included.
struct Box {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int CentreX() const { return (x1 + x2) / 2; }
  int CentreY() const { return (y1 + y2) / 2; }
  int Width() const { return x2 - x1; }
  int Height() const { return y2 - y1; }
  friend bool operator==(const Box&, const Box&) = default;
};

enum class ButtonShape {
  kHand,    // a card of the hand list (104 x 22)
  kPlayer,  // a player's number (40 x 40)
  kYes,     // YES of the status column's pair
  kNo,      // NO of the pair
  kOther,   // back, discard and whatever else
};

struct Button {
  Box box;
  ButtonShape shape = ButtonShape::kOther;
};

// A frame offered around a ship of a fleet band (or the squadron marker "DD").
struct Frame {
  Box box;
  int seat = 0;    // whose band: the player label at the start of the band's hand row
  int value = -1;  // the ship's Value as its band shows it (-1 unreadable)
  int strength = -1;
  bool marker = false;
};

struct Offer {
  std::vector<Button> buttons;
  std::vector<Frame> frames;
  bool Empty() const { return buttons.empty() && frames.empty(); }
};

// Every outline box of `colour` at least 8 pixels wide and high whose inside next to its
// top-left corner is not of that colour and whose top-left corner lies in the columns
// left..right - 1, in board order (top to bottom, left to right).
std::vector<Box> OutlineBoxes(const display::BoardSurface& board, int colour, int left = 0,
                              int right = display::kBoardWidth);
// The buttons and frames on the board.
Offer ReadOffer(const display::BoardSurface& board);
// The seat the status column names as the one playing (the number under "PLAYER"), 0 none.
int SeatPlaying(const display::BoardSurface& board);
// Whether the board shows the game's end, where the host is asked "REPLAY ?".
bool AsksReplay(const display::BoardSurface& board);

}  // namespace bot
