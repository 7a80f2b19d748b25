/*
 * Plays one seat from link to exit status: it makes the connector and the session, lets PlayRemote
 * run until the end, then writes the session's last board to the dump files that were named.
 */
#include "client/join.h"

#include <fstream>
#include <memory>

#include "client/beast_connector.h"
#include "client/remote_play.h"
#include "client/session.h"
#include "common/message_text.h"
#include "display/board_surface.h"

namespace client {

namespace {

bool WriteDumps(const display::BoardSurface& board, const JoinDumps& dumps, std::ostream& err) {
  bool written = true;
  if (!dumps.text_dump.empty()) {
    std::ofstream file(dumps.text_dump, std::ios::binary | std::ios::trunc);
    file << display::TextDump(board);
    // Flushing brings a write error out here; the destructor would swallow it.
    if (!file.flush()) {
      err << "zarubatosu: cannot write the text dump " << MessageText(dumps.text_dump) << "\n";
      written = false;
    }
  }
  std::string error;
  if (!dumps.screenshot.empty() && !display::WritePng(board, dumps.screenshot, error)) {
    err << "zarubatosu: cannot write the screenshot " << MessageText(dumps.screenshot) << ": "
        << error << "\n";
    written = false;
  }
  return written;
}

}  // namespace

int JoinGame(display::Backend& backend, const net::SeatLink& link, const JoinDumps& dumps,
             std::ostream& err) {
  const std::unique_ptr<Connector> connector = MakeBeastConnector(link);
  Session session(net::Hello{link.room, link.seat, link.token});
  const int status = PlayRemote(backend, *connector, session, err);
  // The dumps are tried whatever the status. A failed one turns 0 into 1 but leaves any other
  // status as it is.
  if (!WriteDumps(session.Board(), dumps, err) && status == 0) return 1;
  return status;
}

}  // namespace client
