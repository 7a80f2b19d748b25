// `zarubatosu --join URL`: a seat of a server's room played in the window.
#pragma once

#include <ostream>

#include "display/backend.h"
#include "display/board_dumps.h"
#include "net/link.h"
#include "net/message.h"

namespace client {

// Plays the seat of `link` (or, for a server's root, the host's seat of a new room there, made
// as `create` asks) on
// `backend` until the window is closed, the room's game ends or the server refuses the seat;
// returns the exit status (client/remote_play.h), 1 too when a dump of the last board cannot
// be written. `out` hears of the host's own link and each invitation, so that a host in a
// terminal can pass them on.
int JoinGame(display::Backend& backend, const net::SeatLink& link, const net::CreateRoom& create,
             const display::BoardDumps& dumps, std::ostream& out, std::ostream& err);

}  // namespace client
