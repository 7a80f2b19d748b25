// Who may answer the wait a room's game is blocked in: the seat that must decide, the host
// for everything outside a person's decision (the setup, the F-keys and their dialogs, the
// end of a game), any person for a notice during a computer's turn. What another seat sends
// is dropped. While the host is away another person present answers in its stead, or, with
// nobody present, the computer; and a person's prompt whose seat its stand-in has taken is
// left for the computer to decide.
#pragma once

#include <optional>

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

// Who has the host's duties: the host while its client is connected, and all through the
// setup, which waits for its host; else the lowest seat of `present_seats` (bit s: a client
// is connected for person seat s), or with none there the computer once the host has been
// away past the grace (a room nobody is in, as after a restart, waits for its clients so long).
inline constexpr int kHostItself = 0;
inline constexpr int kComputerForHost = -1;
struct HostPresence {
  bool present = false;
  bool past_grace = false;  // away longer than `--grace`
};
int HostDuties(const HostPresence& host, bool in_setup, unsigned present_seats);

// What the computer answers at a wait of `kind` when it has the host's duties: a notice is
// dismissed, and the end of a game's two questions are answered YES, so that the game goes
// on under the same conditions; nothing at any other wait.
std::optional<display::InputEvent> ComputersAnswer(const Game& g, display::WaitKind kind);

// Whether the wait of `kind` is a person's prompt whose seat has gone to its stand-in (bit s
// of `stand_ins`) while it was under way: the room leaves it (turn/prompt_left.h) and the
// computer decides it, where F1 would leave it to its person to finish.
bool LeavesPrompt(const Game& g, display::WaitKind kind, unsigned stand_ins);

}  // namespace server
