// The client's loop: the server's board shown on a backend, the backend's input sent to the
// server, and a connection that drops made again by itself after a pause that doubles from
// half a second up to eight, for as long as the window is open.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>

#include "client/channel.h"
#include "client/session.h"
#include "display/backend.h"

namespace client {

// The pauses before each new attempt to connect: the first, doubled after every attempt that
// got no welcome, up to the longest; back to the first after a welcome.
class Backoff {
 public:
  static constexpr int kFirstMs = 500;
  static constexpr int kLongestMs = 8000;

  int NextMs() {
    const int pause = next_ms_;
    next_ms_ = next_ms_ >= kLongestMs / 2 ? kLongestMs : next_ms_ * 2;
    return pause;
  }
  void Reset() { next_ms_ = kFirstMs; }

 private:
  int next_ms_ = kFirstMs;
};

// How a remote game ended for the program: the player closed the window (0), the room's game
// ended (0), the server refused this client (kRefusedStatus), or a client that never got a
// seat could not reach its server in kAttempts attempts (kUnreachableStatus); `err` hears of
// the last two in one line.
inline constexpr int kRefusedStatus = 1;
inline constexpr int kUnreachableStatus = 1;
inline constexpr int kAttempts = 5;

// Called at every welcome, with the client's own link (the page puts it in its address).
using Welcomed = std::function<void(const net::Welcome&)>;
// Called when the host's invitations change, with all of them.
using Invited = std::function<void(const net::Links&)>;

// Plays until one of those. Every board the session takes is presented, and every line
// beside it handed to the backend.
int PlayRemote(display::Backend& backend, Connector& connector, Session& session, std::ostream& err,
               const Welcomed& welcomed = {}, const Invited& invited = {});

}  // namespace client
