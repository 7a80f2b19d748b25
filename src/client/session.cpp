/*
 * Turns what the server sends into state and lines for the client to show, and input into messages
 * for the server. TakeText parses a message and passes it to the Take for its type; TakeFrame
 * decodes a frame onto board_. Changes collect until TakeBoardChanged and TakeSideLines fetch
 * them. After a failure both intakes ignore everything until Reconnecting, which keeps the
 * welcome, seats and links, so that a new connection does not repeat lines already shown.
 */
#include "client/session.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "client/text_colours.h"
#include "net/board_codec.h"
#include "net/link.h"

namespace client {

namespace {

int StateColour(const net::SeatStatus& status) {
  if (status.kind == net::SeatKind::kComputer) return kCyan;
  switch (status.state) {
    case net::SeatState::kHere:
      return kGreen;
    case net::SeatState::kAwaited:
      return kYellow;
    case net::SeatState::kAway:
    case net::SeatState::kStandIn:
      return kRed;
  }
  return kWhite;
}

display::SideLine LineOf(std::string text, int colour) {
  return {display::SideRun{std::move(text), colour}};
}

}  // namespace

std::string InvitationName(int seat) {
  return seat == net::kWatchSeat ? "Watch" : "Seat " + std::to_string(seat);
}

// Each seat is a run of its own, so that it keeps its own colour; a computer at seat 3 reads " 3
// computer" in cyan.
display::SideLine SeatsLine(const net::Seats& seats, int own_seat) {
  display::SideLine line = LineOf("Seats:", kWhite);
  for (const net::SeatStatus& status : seats.seats) {
    std::string text = " " + std::to_string(status.seat) + " ";
    text += status.kind == net::SeatKind::kComputer ? "computer" : SeatStateName(status.state);
    if (status.seat == own_seat) text += " (you)";
    line.push_back({std::move(text), StateColour(status)});
  }
  return line;
}

Session::Session(std::optional<net::Hello> claim, net::CreateRoom create)
    : claim_(std::move(claim)), create_(create) {}

// Take fills claim_ from the link in a welcome, so create_ goes out only until a welcome with a
// readable link has come.
std::string Session::HelloText() const {
  if (claim_) return net::ClientMessageText(*claim_);
  return net::ClientMessageText(create_);
}

void Session::TakeText(std::string_view text) {
  if (!broken_.empty()) return;
  const net::Parsed<net::ServerMessage> message = net::ParseServerMessage(text);
  if (!message) {
    broken_ = "the server sent a message that does not read: " + message.refusal;
    return;
  }
  std::visit([this](const auto& read) { Take(read); }, *message);
}

void Session::TakeFrame(std::span<const std::uint8_t> frame) {
  if (!broken_.empty()) return;
  if (std::string fault = decoder_.Apply(frame, board_); !fault.empty()) {
    broken_ = "the server sent a board that does not apply: " + fault;
    return;
  }
  board_changed_ = true;
}

// The new decoder knows nothing of earlier frames. board_ is kept, so the last picture can stay up
// until a whole board comes.
void Session::Reconnecting() {
  decoder_ = net::BoardDecoder{};
  broken_.clear();
}

std::vector<std::string> Session::MessagesFor(const display::InputEvent& event) const {
  std::vector<std::string> messages;
  // The room takes nothing from a watcher: sending it would only spend the connection's rate.
  if (claim_ && claim_->seat == net::kWatchSeat) return messages;
  if (event.type == display::InputEvent::Type::kKeys) {
    // A long paste of keys goes in several messages, in order.
    for (std::size_t first = 0; first < event.keys.size(); first += net::kKeysLimit) {
      // The last piece takes what is left: 2 * kKeysLimit + 1 keys are cut into three parts, the
      // last with a single key.
      const std::size_t last = std::min(event.keys.size(), first + net::kKeysLimit);
      display::InputEvent part = display::EventOf(display::InputEvent::Type::kKeys);
      part.keys.assign(event.keys.begin() + static_cast<std::ptrdiff_t>(first),
                       event.keys.begin() + static_cast<std::ptrdiff_t>(last));
      if (const std::optional<net::ClientMessage> message = net::MessageOfEvent(part)) {
        messages.push_back(net::ClientMessageText(*message));
      }
    }
    return messages;
  }
  if (const std::optional<net::ClientMessage> message = net::MessageOfEvent(event)) {
    messages.push_back(net::ClientMessageText(*message));
  }
  return messages;
}

bool Session::TakeBoardChanged() {
  return std::exchange(board_changed_, false);
}

std::vector<display::SideLine> Session::TakeSideLines() {
  return std::exchange(side_lines_, {});
}

void Session::AddOwnLine(std::string text, int colour) {
  side_lines_.push_back(LineOf(std::move(text), colour));
}

void Session::Take(const net::Welcome& welcome) {
  // Coming back takes the seat the welcome gave, by the client's own link.
  if (const net::Parsed<net::SeatLink> link = net::ParseLink(welcome.link)) {
    claim_ = net::Hello{link->room, link->seat, link->token};
  }
  welcome_ = welcome;
  ++welcomes_;
  // The && stops before the exchange for anyone but a watcher, so told_watching_ is set only when
  // the line is added, and it keeps the line from coming again after a reconnect.
  if (welcome.seat == net::kWatchSeat && !std::exchange(told_watching_, true))
    AddOwnLine("Watching: you hold no seat, and your clicks and keys play nothing", kWhite);
  NameOwnSeat();
}

// Runs after a welcome and after changed seats, because the line needs both and either may come
// last. named_seat_ keeps it from being repeated: a client moved from seat 1 to seat 2 is named
// again, one that comes back to seat 1 after a reconnect is not.
void Session::NameOwnSeat() {
  // The host's seat is the setup's to give: the client names it once the seats list it.
  if (!welcome_ || welcome_->seat == named_seat_ || welcome_->seat == net::kWatchSeat) return;
  for (const net::SeatStatus& status : seats_.seats) {
    if (status.seat != welcome_->seat || status.kind != net::SeatKind::kPerson) continue;
    named_seat_ = welcome_->seat;
    AddOwnLine("Seat " + std::to_string(named_seat_) + (welcome_->host ? ", the host" : ""),
               kWhite);
  }
}

void Session::Take(const net::Seats& seats) {
  if (seats == seats_) return;
  // Stored before NameOwnSeat, which reads seats_; the client's own line, if due, thus comes
  // before the line of seats.
  seats_ = seats;
  NameOwnSeat();
  side_lines_.push_back(SeatsLine(seats, welcome_ ? welcome_->seat : 0));
}

void Session::Take(const net::Links& links) {
  // The same links come again after every reconnect: each is shown once.
  for (const net::Invitation& invitation : links.links) {
    // A renewed link differs from the old entry for its seat, so it is shown as a new one. links_
    // is replaced only after the loop, which needs the old list to compare with.
    bool shown = false;
    for (const net::Invitation& old : links_.links)
      shown = shown || old == invitation;
    if (!shown) {
      side_lines_.push_back(
          {{InvitationName(invitation.seat) + ": ", kYellow}, {invitation.link, kWhite}});
    }
  }
  links_ = links;
}

void Session::Take(const net::SideLines& side) {
  side_lines_.insert(side_lines_.end(), side.lines.begin(), side.lines.end());
}

void Session::Take(const net::Refused& refused) {
  // Reconnecting does not clear this, nor the end status below.
  refused_ = refused.reason;
}

void Session::Take(const net::Ended& ended) {
  ended_ = ended.status;
}

}  // namespace client
