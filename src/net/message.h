// The text messages of the network protocol, version 2 (docs/protocol.md is the reference):
// JSON objects with a "type", read with every limit checked and written so that the other
// side reads them back. Reading never throws: a message that breaks any rule is refused with
// a one-line reason, which never quotes a token or a room id.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "display/backend.h"
#include "display/side_text.h"
#include "net/parsed.h"

namespace net {

inline constexpr int kProtocolVersion = 2;
// A client's message is at most this many bytes of text.
inline constexpr std::size_t kClientMessageLimit = 4096;
// A server's message is at most this many bytes (the side lines of a whole battle fit).
inline constexpr std::size_t kServerMessageLimit = 1 << 20;
// Arrays and objects nest at most this deep: a client's keys array in its message, a server's
// side line of runs in its list of lines.
inline constexpr int kClientDepthLimit = 2;
inline constexpr int kServerDepthLimit = 4;
// A keys message carries at most this many key texts.
inline constexpr std::size_t kKeysLimit = 32;
inline constexpr int kSeatLimit = 8;
// The seat a watch link names: a watcher holds no seat, sees the room as a seat that holds no
// cards would, and answers nothing.
inline constexpr int kWatchSeat = 0;

// --- client to server -------------------------------------------------------------------------

// Claims a seat of a room with its token, or watches it (kWatchSeat) with its watch token.
struct Hello {
  std::string room;
  int seat = 0;
  std::string token;
  friend bool operator==(const Hello&, const Hello&) = default;
};
// Who plays the computer seats of a room: the rules' computer, or the searching player.
enum class Computers { kRules, kSearching };
// Asks for a new room, whose host the client becomes.
struct CreateRoom {
  Computers computers = Computers::kRules;
  friend bool operator==(const CreateRoom&, const CreateRoom&) = default;
};
// A left click at board pixels (0-639, 0-431).
struct Click {
  int x = 0, y = 0;
  friend bool operator==(const Click&, const Click&) = default;
};
// Key texts in order: one UTF-8 character each, Enter "\r", Backspace "\b".
struct Keys {
  std::vector<std::string> keys;
  friend bool operator==(const Keys&, const Keys&) = default;
};
// A key that types no character.
struct NonCharacterKey {
  friend bool operator==(const NonCharacterKey&, const NonCharacterKey&) = default;
};
// F1 or F2.
struct FunctionKey {
  int key = 1;
  friend bool operator==(const FunctionKey&, const FunctionKey&) = default;
};
// The host asks for a new link for a seat (or the watch link), which makes the old one
// invalid.
struct Relink {
  int seat = 0;
  friend bool operator==(const Relink&, const Relink&) = default;
};
using ClientMessage =
    std::variant<Hello, CreateRoom, Click, Keys, NonCharacterKey, FunctionKey, Relink>;

Parsed<ClientMessage> ParseClientMessage(std::string_view text);
std::string ClientMessageText(const ClientMessage& message);

// The message a client sends for an input event of its backend; nothing for a close (the
// client closes its connection instead) or for an event the protocol cannot carry (a click
// off the board, more keys than a message holds: the caller splits those).
std::optional<ClientMessage> MessageOfEvent(const display::InputEvent& event);
// The messages for an input event, in order: MessageOfEvent's, with the keys of a longer keys
// event split into messages of at most kKeysLimit each; none for what the protocol does not
// carry (a close, a click off the board, a key text that is not one character).
std::vector<ClientMessage> MessagesOfEvent(const display::InputEvent& event);
// The input event a server hands its room for an input message; nothing for a hello, a new
// room or a relink, which are not input.
std::optional<display::InputEvent> EventOfMessage(const ClientMessage& message);

// --- server to client -------------------------------------------------------------------------

// The answer to a hello: the room, the seat taken and the client's own link.
struct Welcome {
  std::string room;
  int seat = 0;
  bool host = false;
  std::string link;
  // How long the room is kept while no client is in it, in seconds.
  int room_idle = 0;
  friend bool operator==(const Welcome&, const Welcome&) = default;
};
enum class SeatKind { kPerson, kComputer };
enum class SeatState { kHere, kAwaited, kAway, kStandIn };
struct SeatStatus {
  int seat = 0;
  SeatKind kind = SeatKind::kPerson;
  SeatState state = SeatState::kHere;
  friend bool operator==(const SeatStatus&, const SeatStatus&) = default;
};
struct Seats {
  std::vector<SeatStatus> seats;
  friend bool operator==(const Seats&, const Seats&) = default;
};
// To the host only: the invitation link of each person seat not the host's, and the room's
// watch link (kWatchSeat).
struct Invitation {
  int seat = 0;
  std::string link;
  // The link as a QR code, for a phone's camera: its modules row by row, '1' dark and '0'
  // light, a square of IsQrSize's side.
  std::string qr;
  friend bool operator==(const Invitation&, const Invitation&) = default;
};
struct Links {
  std::vector<Invitation> links;
  friend bool operator==(const Links&, const Links&) = default;
};
// Lines to add beside the board, oldest first.
struct SideLines {
  std::vector<display::SideLine> lines;
  friend bool operator==(const SideLines&, const SideLines&) = default;
};
// Why the server closes the connection.
struct Refused {
  std::string reason;
  friend bool operator==(const Refused&, const Refused&) = default;
};
// The room's game has ended with this status.
struct Ended {
  int status = 0;
  friend bool operator==(const Ended&, const Ended&) = default;
};
// A QR code's side in modules: 21 to 177, in steps of 4.
bool IsQrSize(int side);
// The side of the square a QR member's modules make, or 0 when they make none.
int QrSide(std::string_view modules);
// The longest room_idle a welcome carries: a week.
inline constexpr int kRoomIdleLimit = 604'800;

using ServerMessage = std::variant<Welcome, Seats, Links, SideLines, Refused, Ended>;

// Text that is not UTF-8 (a side line, a reason) is written with U+FFFD in place of its bad
// bytes; writing never throws.
std::string ServerMessageText(const ServerMessage& message);
Parsed<ServerMessage> ParseServerMessage(std::string_view text);

// The names the messages use: "person", "computer"; "here", "awaited", "away", "stand-in";
// "rules", "searching".
const char* SeatKindName(SeatKind kind);
const char* SeatStateName(SeatState state);
const char* ComputersName(Computers computers);
// The computers a name names; nothing for a text that names none.
std::optional<Computers> ComputersNamed(std::string_view name);
// The reason a text that names no computers is refused, for a message or a file.
inline constexpr const char* kComputersNames = "\"rules\" or \"searching\"";

}  // namespace net
