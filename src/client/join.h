// `zarubatosu --join URL`: a seat of a server's room played in the window.
#pragma once

#include <ostream>
#include <string>

#include "display/backend.h"
#include "net/link.h"

namespace client {

struct JoinDumps {
  std::string text_dump;   // the last board's text layer, at the end
  std::string screenshot;  // the last board as a PNG, at the end
};

// Plays the seat of `link` on `backend` until the window is closed, the room's game ends or
// the server refuses the seat; returns the exit status (client/remote_play.h), 1 too when a
// dump cannot be written.
int JoinGame(display::Backend& backend, const net::SeatLink& link, const JoinDumps& dumps,
             std::ostream& err);

}  // namespace client
