/*
 * Writes invitation links and server roots as text and reads them back. Reading moves a view along
 * the trimmed input: each helper takes off the front the part it recognises, so the steps must run
 * in the order the parts have in the text. ParseLink and ParseServerRoot share TakeOrigin for
 * scheme, host and port and differ in what may follow. The first part that does not fit ends the
 * reading with a refusal, and the half-filled link is dropped.
 */
#include "net/link.h"

#include <algorithm>
#include <charconv>

#include "net/message.h"
#include "net/token.h"

namespace net {
namespace {

// Bounds a name alone; a bracketed address has its own bound in TakeHost.
constexpr std::size_t kHostLimit = 253;

// An IPv4 address passes here too, being digits and dots. A colon does not, so a name ends right
// before its port.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}
// The dot admits addresses that end in IPv4 form, such as ::ffff:1.2.3.4.
bool IsIpv6Character(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
         c == '.';
}

// Takes `prefix` off the front of `text` when it starts with it.
bool Take(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The digits `text` starts with as a number in [low, high], taken off; nothing when there are
// none, more than five or a leading zero, or the number is out of range.
std::optional<int> TakeNumber(std::string_view& text, int low, int high) {
  // Counting stops at six digits, enough to tell that there are more than five.
  std::size_t digits = 0;
  while (digits < text.size() && digits < 6 && text[digits] >= '0' && text[digits] <= '9')
    ++digits;
  // "0" alone passes and "08" does not, so each number has one spelling.
  if (digits == 0 || digits > 5 || (digits > 1 && text[0] == '0')) return std::nullopt;
  int value = 0;
  // Five digits are at most 99999, so the conversion cannot overflow; 65536 as a port gets this
  // far and fails the range test.
  std::from_chars(text.data(), text.data() + digits, value);
  if (value < low || value > high) return std::nullopt;
  text.remove_prefix(digits);
  return value;
}

// The host `text` starts with, taken off: a bracketed IPv6 address or a name.
std::optional<std::string> TakeHost(std::string_view& text) {
  if (Take(text, "[")) {
    // The opening bracket is already off, so `end` is the address's length.
    const std::size_t end = text.find(']');
    if (end == std::string_view::npos || end == 0 || end > 45) return std::nullopt;
    const std::string_view address = text.substr(0, end);
    if (!std::all_of(address.begin(), address.end(), IsIpv6Character) ||
        address.find(':') == std::string_view::npos)
      return std::nullopt;
    // One more than the address, to take the closing bracket too.
    text.remove_prefix(end + 1);
    return std::string(address);
  }
  const auto end = std::find_if_not(text.begin(), text.end(), IsNameCharacter);
  const auto length = static_cast<std::size_t>(end - text.begin());
  if (length == 0 || length > kHostLimit) return std::nullopt;
  std::string host(text.substr(0, length));
  text.remove_prefix(length);
  return host;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string OriginText(const SeatLink& link) {
  // A name cannot hold a colon, so one marks an IPv6 address.
  const bool bracketed = link.host.find(':') != std::string::npos;
  return std::string(link.tls ? "https://" : "http://") + (bracketed ? "[" : "") + link.host +
         (bracketed ? "]" : "") + ":" + std::to_string(link.port) + "/";
}

std::string LinkText(const SeatLink& link) {
  // OriginText ends in "/", which with this "#" makes the "/#" ParseLink looks for.
  return OriginText(link) + "#room=" + link.room + "&seat=" + std::to_string(link.seat) +
         "&token=" + link.token;
}

namespace {

// The scheme, host and port `rest` starts with, taken off into `link`; the refusal, or "".
std::string TakeOrigin(std::string_view& rest, SeatLink& link) {
  constexpr std::size_t kLinkLimit = 400;
  if (rest.size() > kLinkLimit)
    return "the link is longer than " + std::to_string(kLinkLimit) + " bytes";
  if (Take(rest, "https://")) {
    link.tls = true;
  } else if (!Take(rest, "http://")) {
    return "the link does not start with http:// or https://";
  }
  std::optional<std::string> host = TakeHost(rest);
  if (!host) return "the link has no host name or address after its scheme";
  link.host = std::move(*host);
  // The port must be written out even where the scheme has a usual one.
  if (!Take(rest, ":")) return "the link has no :PORT after its host";
  const std::optional<int> port = TakeNumber(rest, 1, 65535);
  if (!port) return "the link's port is not a number from 1 to 65535";
  link.port = *port;
  return "";
}

}  // namespace

Parsed<SeatLink> ParseLink(std::string_view text) {
  using Result = Parsed<SeatLink>;
  std::string_view rest = Trimmed(text);
  SeatLink link;
  if (std::string refusal = TakeOrigin(rest, link); !refusal.empty())
    return Result::Refused(std::move(refusal));
  if (!Take(rest, "/#"))
    return Result::Refused("the link's port is not followed by /# and the seat it invites to");
  if (!Take(rest, "room=")) return Result::Refused("the link's fragment does not start with room=");
  // The length is tested first, so the form is checked on a full-length id.
  if (rest.size() < kRoomIdDigits || !IsRoomIdForm(rest.substr(0, kRoomIdDigits)))
    return Result::Refused("the link's room is not 16 hex digits");
  link.room = std::string(rest.substr(0, kRoomIdDigits));
  rest.remove_prefix(kRoomIdDigits);
  if (!Take(rest, "&seat=")) return Result::Refused("the link's room is not followed by &seat=");
  const std::optional<int> seat = TakeNumber(rest, kWatchSeat, kSeatLimit);
  if (!seat) return Result::Refused("the link's seat is not a number from 0 to 8");
  link.seat = *seat;
  if (!Take(rest, "&token=")) return Result::Refused("the link's seat is not followed by &token=");
  // An exact length refuses anything after the token; white space at the end went in Trimmed.
  if (rest.size() != kTokenDigits || !IsTokenForm(rest))
    return Result::Refused("the link's token is not 32 hex digits with nothing after them");
  link.token = std::string(rest);
  return Result::Of(std::move(link));
}

Parsed<SeatLink> ParseServerRoot(std::string_view text) {
  using Result = Parsed<SeatLink>;
  std::string_view rest = Trimmed(text);
  SeatLink link;
  if (std::string refusal = TakeOrigin(rest, link); !refusal.empty())
    return Result::Refused(std::move(refusal));
  // A seat's link fails here at its "#", so what passes has an empty room, the mark IsServerRoot
  // looks for.
  if (!rest.empty() && rest != "/")
    return Result::Refused("the server's address has something after its port");
  return Result::Of(std::move(link));
}

}  // namespace net
