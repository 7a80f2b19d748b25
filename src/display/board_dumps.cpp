/*
 * Renders a board into up to three files, two as text through a view function and one as a PNG,
 * and turns each failure into a line on the given stream. The reason travels up as a string, so
 * the text writer itself prints nothing.
 */
#include "display/board_dumps.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "common/message_text.h"

namespace display {

namespace {

// One view of the text layer written to `path` when there is one; false when that failed.
bool WriteTextDump(const BoardSurface& board, std::string_view what, const std::string& path,
                   std::string (*view)(const BoardSurface&), std::ostream& err) {
  std::string error;
  // An empty path counts as success, and the short circuit then keeps the view from being built.
  if (path.empty() || WriteTextFile(path, view(board), error)) return true;
  ReportUnwritten(err, what, path, error);
  return false;
}

bool WriteScreenshot(const BoardSurface& board, const std::string& path, std::ostream& err) {
  std::string error;
  if (path.empty() || WritePng(board, path, error)) return true;
  ReportUnwritten(err, "screenshot", path, error);
  return false;
}

}  // namespace

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  // Closing flushes the buffer, so a write that fails only at this point still reaches the check
  // below.
  if (out) out.close();
  if (!out) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

void ReportUnwritten(std::ostream& err, std::string_view what, const std::string& path,
                     const std::string& why) {
  err << "zarubatosu: cannot write the " << what << " to " << MessageText(path) << ": " << why
      << "\n";
}

bool WriteBoardDumps(const BoardSurface& board, const BoardDumps& dumps, std::ostream& err) {
  // Each result is stored before they are combined, so a failed dump does not stop the later ones
  // from being tried.
  const bool text = WriteTextDump(board, "text dump", dumps.text_dump, TextDump, err);
  const bool colours = WriteTextDump(board, "colour dump", dumps.colour_dump, ColourDump, err);
  const bool picture = WriteScreenshot(board, dumps.screenshot, err);
  return text && colours && picture;
}

}  // namespace display
