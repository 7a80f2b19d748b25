#include "net/message.h"

namespace net {

Parsed<ClientMessage> ParseClientMessage(std::string_view) {
  return Parsed<ClientMessage>::Refused("not read yet");
}
std::string ClientMessageText(const ClientMessage&) {
  return "{}";
}
std::optional<ClientMessage> MessageOfEvent(const display::InputEvent&) {
  return std::nullopt;
}
std::optional<display::InputEvent> EventOfMessage(const ClientMessage&) {
  return std::nullopt;
}
std::string ServerMessageText(const ServerMessage&) {
  return "{}";
}
Parsed<ServerMessage> ParseServerMessage(std::string_view) {
  return Parsed<ServerMessage>::Refused("not read yet");
}
const char* SeatKindName(SeatKind kind) {
  return kind == SeatKind::kPerson ? "person" : "computer";
}
const char* SeatStateName(SeatState state) {
  switch (state) {
    case SeatState::kHere:
      return "here";
    case SeatState::kAwaited:
      return "awaited";
    case SeatState::kAway:
      return "away";
    case SeatState::kStandIn:
      return "stand-in";
  }
  return "here";
}

}  // namespace net
