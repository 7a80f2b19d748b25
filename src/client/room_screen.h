// What a client draws on the board's own area besides the server's board: the waiting room
// while person seats are awaited (who is here and who is awaited; to the host each awaited
// seat's link in full with a button that copies it and its QR code), which F3 brings back
// during the game, and the connection's note over whatever is shown. The client draws it
// rather than the server: only the client knows it is the host's (no other seat's frames must
// carry a link) and can reach the clipboard, and the QR code stays sharp at every scale.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/backend.h"
#include "display/board_surface.h"
#include "net/message.h"

namespace client {

class Session;

// The function key that shows or hides the waiting room; the game has only F1 and F2.
inline constexpr int kRoomKey = 3;

// One invitation as the waiting room lays it out: its seat's row with the buttons, then the
// link's rows (none when the list has no room left for them).
struct InvitationPlace {
  int seat = 0;
  int row = 0;
  int link_rows = 0;
};
std::vector<InvitationPlace> PlaceInvitations(const net::Links& links);

class RoomScreen {
 public:
  // Takes the events that are the screen's own: F3, and while the waiting room is shown
  // every click (its buttons copy a link through `backend` or show a seat's QR code; the
  // board under it takes none). False for an event that goes to the server.
  bool Take(const display::InputEvent& event, const Session& session, display::Backend& backend);

  // Whether the waiting room is shown: while a person seat is awaited unless F3 hid it, and
  // whenever F3 showed it.
  bool WaitingRoomShown(const Session& session) const;

  // The board to present: the session's, or the waiting room, with `note` (the connection's
  // state; empty for none) over it.
  const display::BoardSurface& Compose(const Session& session, const std::string& note);

 private:
  void DrawWaitingRoom(const Session& session);
  void DrawInvitations(const net::Links& links);
  void DrawOwnLink(const std::string& link);
  void DrawQr(const net::Invitation& invitation);
  const net::Invitation* Selected(const net::Links& links) const;
  bool Click(int x, int y, const Session& session, display::Backend& backend);

  display::BoardSurface composed_;
  std::optional<bool> chosen_;  // shown or hidden by F3; none: as the seats say
  bool awaited_before_ = false;
  // Whose QR code is shown (none: the first invitation's), and whose link was copied last;
  // seat 0 is the watch link's.
  std::optional<int> selected_seat_;
  std::optional<int> copied_seat_;
};

}  // namespace client
