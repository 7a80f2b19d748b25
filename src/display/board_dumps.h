// The files a run may leave of its last board: the text layer, its colours and the picture,
// written alike by a game of its own and by a seat of a server's room.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "display/board_surface.h"

namespace display {

// Where each dump goes; an empty path asks for none.
struct BoardDumps {
  std::string text_dump;    // the text layer (TextDump)
  std::string colour_dump;  // the text layer's colours (ColourDump)
  std::string screenshot;   // the composed board as a PNG
};

// Writes `text` to `path`, replacing what was there; false with the reason in `error`.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);
// Tells `err`, in one line, that `what` could not be written to `path` and why.
void ReportUnwritten(std::ostream& err, std::string_view what, const std::string& path,
                     const std::string& why);
// Writes every dump that has a path; false when any of them failed, each failure told on `err`.
bool WriteBoardDumps(const BoardSurface& board, const BoardDumps& dumps, std::ostream& err);

}  // namespace display
