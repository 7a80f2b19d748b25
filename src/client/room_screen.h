// What a client draws on the board's own area besides the server's board: the waiting room
// while person seats are awaited (who is here and who is awaited; to the host each guest seat's
// link in full with a button that copies it, its QR code and a button that asks for a new
// link), which F3 brings back during the game, and the connection's note over whatever is
// shown. The client draws it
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
// link's rows (none when the list has no room left for them). The seats of `linkless` (taken
// before the server restarted, which kept no link for them) follow, a row each.
struct InvitationPlace {
  int seat = 0;
  int row = 0;
  int link_rows = 0;
  bool linked = true;
};
std::vector<InvitationPlace> PlaceInvitations(const net::Links& links,
                                              const std::vector<int>& linkless = {});
// The guests' seats that hold a person but have no link on the host's list.
std::vector<int> LinklessSeats(const Session& session);

class RoomScreen {
 public:
  // Takes the events that are the screen's own: F3, and while the waiting room is shown
  // every click (its buttons copy a link through `backend` or show a seat's QR code; the
  // board under it takes none). False for an event that goes to the server.
  bool Take(const display::InputEvent& event, const Session& session, display::Backend& backend);
  // The seat the host has asked a new link for since the last call, if any.
  std::optional<int> TakeRelink();

  // Whether the waiting room is shown: while a person seat is awaited unless F3 hid it, and
  // whenever F3 showed it.
  bool WaitingRoomShown(const Session& session) const;

  // The board to present: the session's, or the waiting room, with `note` (the connection's
  // state; empty for none) over it.
  const display::BoardSurface& Compose(const Session& session, const std::string& note);

 private:
  void DrawWaitingRoom(const Session& session);
  void DrawInvitations(const net::Links& links, const std::vector<int>& linkless);
  void DrawOwnLink(const std::string& link);
  void DrawQr(const net::Invitation& invitation);
  const net::Invitation* Selected(const net::Links& links) const;
  bool Click(int x, int y, const Session& session, display::Backend& backend);
  // The "New" button of `seat`: a seat whose person is here is cut off only at a second press.
  void PressNew(int seat, const Session& session);

  display::BoardSurface composed_;
  std::optional<bool> chosen_;  // shown or hidden by F3; none: as the seats say
  bool awaited_before_ = false;
  // Whose QR code is shown (none: the first invitation's), whose link was copied last and whose
  // "New" waits for its second press; seat 0 is the watch link's.
  std::optional<int> selected_seat_;
  std::optional<int> copied_seat_;
  std::optional<int> confirm_seat_;
  std::optional<int> relink_;
};

}  // namespace client
