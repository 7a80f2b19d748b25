// Who may answer the wait a room's game is blocked in: the seat that must decide, the host
// for everything outside a person's decision (the setup, the F-keys and their dialogs, the
// end of a game), any person for a notice during a computer's turn. What another seat sends
// is dropped.
#pragma once

#include "display/backend.h"

struct Game;

namespace server {

struct Sender {
  int seat = 0;  // 0: the host before the setup has given it a seat
  bool host = false;
};

// Whether `event` from `sender` is taken at a wait of `kind` in `g`. Bit s of `held_seats` is
// set when a client holds seat s: a person seat nobody holds is answered by the host.
bool MayAnswer(const Game& g, display::WaitKind kind, const display::InputEvent& event,
               const Sender& sender, unsigned held_seats);

}  // namespace server
