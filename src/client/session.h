// The client's side of a seat: the board the server's frames are applied to, the lines beside
// it (the battle log the server sends, and the client's own lines on the seats, the invitation
// links and the connection), and the backend's input turned into messages. It does no I/O, so
// that it can be fed recorded messages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/backend.h"
#include "display/board_surface.h"
#include "display/side_text.h"
#include "net/board_codec.h"
#include "net/message.h"

namespace client {

class Session {
 public:
  // `claim`: the seat of a link; nothing to ask for a new room as `create` says, whose host
  // this client becomes.
  explicit Session(std::optional<net::Hello> claim, net::CreateRoom create = {});

  // The hello of the next connection: the seat claimed, or after a welcome the seat it gave
  // (a room once created is joined again, not created anew).
  std::string HelloText() const;

  // What the server sent. A message that cannot be read, or a frame that does not apply,
  // makes the connection useless (the board would go wrong): Broken() tells the loop to drop
  // it and connect again, which brings a whole board.
  void TakeText(std::string_view text);
  void TakeFrame(std::span<const std::uint8_t> frame);
  // A new connection starts: its first frame must be a whole board.
  void Reconnecting();

  // The messages for an input event of the backend (a long run of keys takes several);
  // none for a close, what the protocol cannot carry, or anything of a watcher's.
  std::vector<std::string> MessagesFor(const display::InputEvent& event) const;

  const display::BoardSurface& Board() const { return board_; }
  // Whether the board changed since the last call.
  bool TakeBoardChanged();
  // The lines to add beside the board since the last call, oldest first.
  std::vector<display::SideLine> TakeSideLines();
  // Adds a line of the client's own (the loop's word on the connection).
  void AddOwnLine(std::string text, int colour);

  const std::optional<net::Welcome>& Welcome() const { return welcome_; }
  // Who is at which seat, and to the host the invitations, as the server last said.
  const net::Seats& CurrentSeats() const { return seats_; }
  const net::Links& CurrentLinks() const { return links_; }
  // How many welcomes have come, one for each connection that got its seat.
  int Welcomes() const { return welcomes_; }
  // Why the connection is of no more use (a message or frame that does not read); empty when
  // it is fine. Cleared by Reconnecting.
  const std::string& Broken() const { return broken_; }
  // The server's reason for refusing this client: then connecting again is of no use.
  const std::optional<std::string>& RefusedReason() const { return refused_; }
  // The status the room's game ended with.
  std::optional<int> EndStatus() const { return ended_; }

 private:
  void Take(const net::Welcome& welcome);
  void Take(const net::Seats& seats);
  void Take(const net::Links& links);
  void Take(const net::SideLines& side);
  void Take(const net::Refused& refused);
  void Take(const net::Ended& ended);
  // The line that names the client's own seat, when the seats first list it (or another).
  void NameOwnSeat();

  std::optional<net::Hello> claim_;
  net::CreateRoom create_;
  display::BoardSurface board_;
  net::BoardDecoder decoder_;
  bool board_changed_ = false;
  std::vector<display::SideLine> side_lines_;
  std::optional<net::Welcome> welcome_;
  int welcomes_ = 0;
  net::Seats seats_;
  net::Links links_;
  int named_seat_ = 0;  // the seat the client's own line last named
  bool told_watching_ = false;
  std::string broken_;
  std::optional<std::string> refused_;
  std::optional<int> ended_;
};

// What an invitation of the host's list is called: "Seat N", or "Watch" for the watch link.
std::string InvitationName(int seat);

// The line beside the board that tells the seats: each seat's number and state, in the
// colour of its state, the client's own seat marked.
display::SideLine SeatsLine(const net::Seats& seats, int own_seat);

}  // namespace client
