// The invitation link of a seat: http://HOST:PORT/#room=R&seat=S&token=T (https when the
// server speaks TLS); seat 0 (kWatchSeat) is a room's watch link. The room, seat and token
// stand in the fragment, which a browser never sends in a request. `zarubatosu --join URL` and
// the page read links with ParseLink.
#pragma once

#include <string>
#include <string_view>

#include "net/message.h"
#include "net/parsed.h"

namespace net {

struct SeatLink {
  bool tls = false;
  std::string host;   // a name, an IPv4 address, or an IPv6 address without its brackets
  int port = 0;       // 1-65535
  std::string room;   // IsRoomIdForm
  int seat = 0;       // 1-8, or kWatchSeat
  std::string token;  // IsTokenForm
  friend bool operator==(const SeatLink&, const SeatLink&) = default;
};

// The link's text (an IPv6 host in brackets).
std::string LinkText(const SeatLink& link);

// Reads a link of exactly the form LinkText writes; anything else is refused with a reason
// that never quotes the token or the room id.
Parsed<SeatLink> ParseLink(std::string_view text);

// The server's root, http://HOST:PORT/ (the last / may be left out), where a new room is made:
// a link whose room, seat and token are empty.
Parsed<SeatLink> ParseServerRoot(std::string_view text);
// Whether `link` watches its room rather than holding a seat.
inline bool IsWatchLink(const SeatLink& link) {
  return !link.room.empty() && link.seat == kWatchSeat;
}
// Whether `link` is a server's root rather than a seat's link.
inline bool IsServerRoot(const SeatLink& link) {
  return link.room.empty();
}

// The part before the fragment, http://HOST:PORT/, where the client connects (to /ws).
std::string OriginText(const SeatLink& link);

}  // namespace net
