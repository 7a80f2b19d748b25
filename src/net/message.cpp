/*
 * Turns the JSON messages between client and server into typed values and back, and input events
 * into client messages and back. Incoming text goes through ReadTyped, which picks a reader by the
 * "type" member; the reader checks the set of members, then each value through a MessageReader,
 * and Finish gives the message or the first refusal. Outgoing messages are built by one lambda per
 * type under std::visit. The two directions must agree: a member written but not listed in its
 * reader makes the other side refuse the whole message.
 */
#include "net/message.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "display/board_surface.h"
#include "net/link.h"
#include "net/strict_json.h"
#include "net/token.h"

namespace net {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Colours of side text run from 0 to one less than this.
constexpr int kTextColourCount = 8;

// Joins several lambdas into one callable with an overload for each, so that std::visit picks the
// lambda by the type the variant holds.
template <class... T>
struct Overloaded : T... {
  using T::operator()...;
};
// Lets Overloaded{...} find its base types from the lambdas given, whose types have no names to
// write out.
template <class... T>
Overloaded(T...) -> Overloaded<T...>;

// A message being read: its type's name for the reasons, and the first refusal met. Each
// reader below reads one member and notes a refusal when it is not as its type wants.
class MessageReader {
 public:
  // Keeps a reference to `object`, which must outlive the reader, but its own copy of `what`, the
  // words that open its reasons, such as "a click".
  MessageReader(const json& object, std::string_view what) : object_(object), what_(what) {}

  // Notes a refusal unless the object has exactly the members named (the type among them).
  void Members(std::initializer_list<std::string_view> names) {
    // Call this before reading members by name: those readers look names up in a const object,
    // where nlohmann's operator[] requires the name to exist. A missing member is refused here,
    // and after a refusal they no longer look anything up.
    if (!ok()) return;
    for (const auto& [name, value] : object_.items()) {
      if (std::find(names.begin(), names.end(), name) == names.end())
        return Refuse(what_ + " has no member " + QuotedName(name));
    }
    // The loop above finds members too many, this one members too few; together they demand
    // exactly the named set.
    for (const std::string_view name : names) {
      if (!object_.contains(name))
        return Refuse(what_ + " lacks its member \"" + std::string(name) + "\"");
    }
  }
  // A whole number from low to high.
  std::int64_t Number(const json& value, std::string_view name, std::int64_t low,
                      std::int64_t high) {
    // The type is tested first, as get would throw on a text. A number written 3.0 is a
    // floating-point value to the parser and is refused as well.
    if (!value.is_number_integer() || value.get<std::int64_t>() < low ||
        value.get<std::int64_t>() > high) {
      Refuse(what_ + "'s " + std::string(name) + " is not a whole number from " +
             std::to_string(low) + " to " + std::to_string(high));
      // A refused number still yields a value in range, so a caller may go on with it until Finish
      // drops the message.
      return low;
    }
    return value.get<std::int64_t>();
  }
  int Int(std::string_view name, int low, int high) {
    if (!ok()) return low;
    // Both bounds are ints, so a value between them survives the cast.
    return static_cast<int>(Number(object_[std::string(name)], name, low, high));
  }
  // Takes the value itself, for array elements and for members already looked up; the overload
  // below finds the member by name.
  std::string Text(const json& value, std::string_view name) {
    if (!value.is_string()) {
      Refuse(what_ + "'s " + std::string(name) + " is not a text");
      return {};
    }
    return value.get<std::string>();
  }
  std::string Text(std::string_view name) {
    if (!ok()) return {};
    return Text(object_[std::string(name)], name);
  }
  // A text of the given form (a room id, a token), which the reason never quotes.
  std::string Secret(std::string_view name, bool (*form)(std::string_view), std::string_view of) {
    std::string text = Text(name);
    // The form is tested only on a text that was read, so a value of the wrong type keeps its own
    // reason.
    if (ok() && !form(text))
      Refuse(what_ + "'s " + std::string(name) + " is not " + std::string(of));
    // A text of the wrong form is returned too; the refusal noted above keeps it from getting out
    // through Finish.
    return text;
  }
  bool Truth(std::string_view name) {
    if (!ok()) return false;
    const json& value = object_[std::string(name)];
    if (!value.is_boolean()) Refuse(what_ + "'s " + std::string(name) + " is not true or false");
    // The test of ok() comes first because get<bool> throws on a value that is not a boolean.
    // Neither 1 nor "true" counts as true.
    return ok() && value.get<bool>();
  }
  // The array member `name` of at most `limit` elements.
  const json& Array(std::string_view name, std::size_t limit) {
    // Static because a reference to it is returned. After a refusal callers loop over it zero
    // times and need no test of their own.
    static const json kEmpty = json::array();
    if (!ok()) return kEmpty;
    const json& value = object_[std::string(name)];
    if (!value.is_array()) {
      Refuse(what_ + "'s " + std::string(name) + " is not an array");
      return kEmpty;
    }
    // Exactly `limit` elements are still accepted.
    if (value.size() > limit) {
      Refuse(what_ + " has more than " + std::to_string(limit) + " " + std::string(name));
      return kEmpty;
    }
    return value;
  }
  // The version this side speaks, or a refusal that names both. Read before the members, so
  // that a peer of another version, whose messages may have other members, learns why.
  void Version() {
    if (!ok()) return;
    // Looked up with find, since this runs before Members and the member may be missing.
    const auto found = object_.find("version");
    if (found == object_.end()) return Refuse(what_ + " lacks its member \"version\"");
    const json& value = *found;
    if (!value.is_number_integer()) return Refuse(what_ + "'s version is not a whole number");
    if (value.get<std::int64_t>() != kProtocolVersion)
      Refuse("protocol version " + value.dump() + " is not spoken here, only version " +
             std::to_string(kProtocolVersion));
  }

  void Refuse(std::string reason) {
    // Later refusals are ignored, so the reason tells of the first fault met, not of one that
    // followed from it.
    if (refusal_.empty()) refusal_ = std::move(reason);
  }
  bool ok() const { return refusal_.empty(); }
  const std::string& refusal() const { return refusal_; }
  const std::string& what() const { return what_; }

 private:
  const json& object_;
  std::string what_;
  // Empty means that nothing was refused, so a reason must not be empty.
  std::string refusal_;
};

// A reader for an element of an array member, for its own members.
MessageReader ElementReader(const json& element, const MessageReader& parent,
                            std::string_view element_name) {
  // The names nest, so an unknown kind is reported as "a seats message's seat's kind ... is
  // unknown". The new reader has its own refusal, which the caller must pass on: the parent does
  // not learn of it.
  return MessageReader(element, parent.what() + "'s " + std::string(element_name));
}

// Wraps the struct that was read in the variant `Message`. This is where values filled in after a
// refusal are thrown away, so a reader need not stop at its first fault.
template <class Message, class T>
Parsed<Message> Finish(const MessageReader& reader, T read) {
  if (!reader.ok()) return Parsed<Message>::Refused(reader.refusal());
  return Parsed<Message>::Of(Message(std::move(read)));
}

// The code point `text` holds as its one well-formed UTF-8 character, or nothing.
std::optional<char32_t> OnlyCharacter(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  // The lead byte gives the length. 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could
  // only start a needlessly long form, and 0xF5 upward would pass U+10FFFF: these get 0, which no
  // non-empty text's size equals.
  const std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  // Refuses a character cut short and anything after the first character alike.
  if (length != text.size()) return std::nullopt;
  if (length == 1) return lead;
  // Drops the length bits of the lead byte. For C3 A9 the length is 2 and the mask 0x1F, which
  // leaves 3; the loop then makes 3 << 6 | 0x29, which is 0xE9.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (byte & 0x3F);
  }
  // No longer form than needed, no surrogate, nothing past U+10FFFF.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // kLeast is indexed by length. E0 80 80 decodes to 0, less than the 0x800 that three bytes must
  // reach, and ED A0 80 to the surrogate 0xD800; both are refused.
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
    return std::nullopt;
  return code;
}

// Whether `text` is one key text: Enter, Backspace, or one character that is not a control
// character (C0, DEL or C1).
bool IsKeyText(std::string_view text) {
  // These two come first because, as control characters, they would fail the test below.
  if (text == display::kEnterKey || text == display::kBackspaceKey) return true;
  const std::optional<char32_t> code = OnlyCharacter(text);
  // Tab and Escape are refused here, and so is a letter followed by a separate combining mark, as
  // OnlyCharacter takes a single code point.
  return code && *code >= 0x20 && !(*code >= 0x7F && *code <= 0x9F);
}

// A hello that asks for a new room; who plays its computer seats is the rules' computer unless
// it says otherwise.
Parsed<ClientMessage> ReadCreateRoom(const json& object, MessageReader& reader) {
  reader.Version();
  // "computers" may be left out, so the exact set of members depends on whether it is there.
  const bool chooses = object.contains("computers");
  if (chooses)
    reader.Members({"type", "version", "create", "computers"});
  else
    reader.Members({"type", "version", "create"});
  // Truth gives false both for a refused value and for a plain false; ok() tells the latter, which
  // needs a refusal of its own.
  if (!reader.Truth("create") && reader.ok()) reader.Refuse("a hello's create is not true");
  CreateRoom create;
  if (chooses) {
    const std::string name = reader.Text("computers");
    const std::optional<Computers> computers = ComputersNamed(name);
    if (reader.ok() && !computers)
      reader.Refuse(std::string("a hello's computers is not ") + kComputersNames);
    // Without a known name the default of CreateRoom stays, though after a refusal it goes
    // nowhere.
    if (computers) create.computers = *computers;
  }
  return Finish<ClientMessage>(reader, create);
}

Parsed<ClientMessage> ReadHello(const json& object) {
  MessageReader reader(object, "a hello");
  // The mere presence of "create" decides, whatever its value. A hello with both "create" and
  // "room" is then refused for having a member "room".
  if (object.contains("create")) return ReadCreateRoom(object, reader);
  reader.Version();
  reader.Members({"type", "version", "room", "seat", "token"});
  Hello hello;
  hello.room = reader.Secret("room", IsRoomIdForm, "16 hex digits");
  hello.seat = reader.Int("seat", kWatchSeat, kSeatLimit);
  hello.token = reader.Secret("token", IsTokenForm, "32 hex digits");
  return Finish<ClientMessage>(reader, std::move(hello));
}

Parsed<ClientMessage> ReadClick(const json& object) {
  MessageReader reader(object, "a click");
  reader.Members({"type", "x", "y"});
  Click click;
  // The bounds are those MessageOfEvent tests before sending, so a click made there is accepted
  // here.
  click.x = reader.Int("x", 0, display::kBoardWidth - 1);
  click.y = reader.Int("y", 0, display::kBoardHeight - 1);
  return Finish<ClientMessage>(reader, click);
}

Parsed<ClientMessage> ReadKeys(const json& object) {
  MessageReader reader(object, "a keys message");
  reader.Members({"type", "keys"});
  const json& array = reader.Array("keys", kKeysLimit);
  // Array also gives an empty array after a refusal; ok() keeps that case apart from one sent
  // empty.
  if (reader.ok() && array.empty()) reader.Refuse("a keys message holds no key text");
  Keys keys;
  for (const json& element : array) {
    std::string key = reader.Text(element, "key text");
    // Stops at the first bad element; Finish drops the keys gathered before it.
    if (!reader.ok()) break;
    if (!IsKeyText(key)) {
      reader.Refuse("a key text is neither one character nor \\r nor \\b");
      break;
    }
    keys.keys.push_back(std::move(key));
  }
  return Finish<ClientMessage>(reader, std::move(keys));
}

Parsed<ClientMessage> ReadNonCharacterKey(const json& object) {
  MessageReader reader(object, "a key message");
  // The type alone says everything: no member tells which key it was.
  reader.Members({"type"});
  return Finish<ClientMessage>(reader, NonCharacterKey{});
}

Parsed<ClientMessage> ReadFunctionKey(const json& object) {
  MessageReader reader(object, "an fkey message");
  reader.Members({"type", "key"});
  const int key = reader.Int("key", 1, 2);
  return Finish<ClientMessage>(reader, FunctionKey{key});
}

Parsed<ClientMessage> ReadRelink(const json& object) {
  MessageReader reader(object, "a relink");
  reader.Members({"type", "seat"});
  // Seat 0, the watch seat, can be relinked as well.
  const int seat = reader.Int("seat", kWatchSeat, kSeatLimit);
  return Finish<ClientMessage>(reader, Relink{seat});
}

// A link inside a server's message, checked as ParseLink checks it.
std::string LinkMember(MessageReader& reader, const json& value) {
  std::string link = reader.Text(value, "link");
  if (!reader.ok()) return {};
  // The parsed link serves only as a check and is dropped; the message keeps the text as it came.
  // The refusal is ParseLink's own and does not name the message the link was in.
  if (const Parsed<SeatLink> parsed = ParseLink(link); !parsed) reader.Refuse(parsed.refusal);
  return link;
}

Parsed<ServerMessage> ReadWelcome(const json& object) {
  MessageReader reader(object, "a welcome");
  reader.Version();
  reader.Members({"type", "version", "room", "seat", "host", "link", "room_idle"});
  Welcome welcome;
  welcome.room = reader.Secret("room", IsRoomIdForm, "16 hex digits");
  welcome.seat = reader.Int("seat", kWatchSeat, kSeatLimit);
  welcome.host = reader.Truth("host");
  welcome.room_idle = reader.Int("room_idle", 0, kRoomIdleLimit);
  // This looks the member up directly, without a reader's own test, so it must wait until Members
  // has found it there.
  if (reader.ok()) welcome.link = LinkMember(reader, object["link"]);
  return Finish<ServerMessage>(reader, std::move(welcome));
}

// The index of `name` among `names`, or a refusal.
template <std::size_t N>
int NameIndex(MessageReader& reader, const json& value, std::string_view member,
              const std::array<const char*, N>& names) {
  const std::string text = reader.Text(value, member);
  for (std::size_t i = 0; i < N; ++i) {
    // The index is cast to an enum by the callers, so each list must stand in the order of its
    // enum's values.
    if (text == names[i]) return static_cast<int>(i);
  }
  // A value that was no text came back empty and already has its reason.
  if (reader.ok())
    reader.Refuse(reader.what() + "'s " + std::string(member) + " " + QuotedName(text) +
                  " is unknown");
  return 0;
}

// These lists serve both directions: NameIndex and ComputersNamed turn a name into an enum value
// by its place, and the functions at the end of the file index them by the value. Reordering one
// without its enum changes what messages mean.
constexpr std::array<const char*, 2> kSeatKindNames{"person", "computer"};
constexpr std::array<const char*, 4> kSeatStateNames{"here", "awaited", "away", "stand-in"};
constexpr std::array<const char*, 2> kComputersNameList{"rules", "searching"};

// A seat number from `low` to 8 of an element of a list of seats, refused when an earlier
// element had it.
int DistinctSeat(MessageReader& reader, std::set<int>& seen, int low) {
  const int seat = reader.Int("seat", low, kSeatLimit);
  // insert reports false in `second` when the number was there already. `seen` belongs to the
  // caller and must last through the whole list.
  if (reader.ok() && !seen.insert(seat).second)
    reader.Refuse(reader.what() + " " + std::to_string(seat) + " stands twice");
  return seat;
}

Parsed<ServerMessage> ReadSeats(const json& object) {
  MessageReader reader(object, "a seats message");
  reader.Members({"type", "seats"});
  Seats seats;
  std::set<int> seen;
  // If "seats" is no array or too long, the loop does not run and Finish returns that refusal.
  for (const json& element : reader.Array("seats", kSeatLimit)) {
    MessageReader seat_reader = ElementReader(element, reader, "seat");
    // Refusing first makes every read below skip its lookup, which would be wrong on a value that
    // is not an object.
    if (!element.is_object()) seat_reader.Refuse(reader.what() + "'s seat is not an object");
    seat_reader.Members({"seat", "kind", "state"});
    SeatStatus status;
    // The lowest number here is 1, as the watch seat has no place in this list; ReadLinks allows
    // it.
    status.seat = DistinctSeat(seat_reader, seen, 1);
    if (seat_reader.ok())
      status.kind =
          static_cast<SeatKind>(NameIndex(seat_reader, element["kind"], "kind", kSeatKindNames));
    if (seat_reader.ok())
      status.state = static_cast<SeatState>(
          NameIndex(seat_reader, element["state"], "state", kSeatStateNames));
    // The refusal is in the element's reader, which Finish never sees, so it has to be returned
    // here.
    if (!seat_reader.ok()) return Parsed<ServerMessage>::Refused(seat_reader.refusal());
    seats.seats.push_back(status);
  }
  return Finish<ServerMessage>(reader, std::move(seats));
}

Parsed<ServerMessage> ReadLinks(const json& object) {
  MessageReader reader(object, "a links message");
  reader.Members({"type", "links"});
  Links links;
  std::set<int> seen;
  for (const json& element : reader.Array("links", kSeatLimit)) {
    MessageReader link_reader = ElementReader(element, reader, "link");
    if (!element.is_object()) link_reader.Refuse(reader.what() + "'s link is not an object");
    link_reader.Members({"seat", "link", "qr"});
    Invitation invitation;
    invitation.seat = DistinctSeat(link_reader, seen, kWatchSeat);
    if (link_reader.ok()) invitation.link = LinkMember(link_reader, element["link"]);
    invitation.qr = link_reader.Text("qr");
    // QrSide gives 0 for a text of the wrong length or with characters other than 0 and 1.
    if (link_reader.ok() && QrSide(invitation.qr) == 0)
      link_reader.Refuse(reader.what() + "'s link has a qr that is no square of QR modules");
    if (!link_reader.ok()) return Parsed<ServerMessage>::Refused(link_reader.refusal());
    links.links.push_back(std::move(invitation));
  }
  return Finish<ServerMessage>(reader, std::move(links));
}

Parsed<ServerMessage> ReadSideLines(const json& object) {
  MessageReader reader(object, "a side message");
  reader.Members({"type", "lines"});
  SideLines side;
  // The limit is the one for the size of the whole message, so it sets no tighter bound on the
  // lines: each takes at least a byte of the text.
  for (const json& line : reader.Array("lines", kServerMessageLimit)) {
    if (!line.is_array()) return Parsed<ServerMessage>::Refused("a side line is not an array");
    display::SideLine runs;
    // A line may be an empty array, which gives a line without runs.
    for (const json& run : line) {
      MessageReader run_reader(run, "a side line's run");
      // Returned at once, since Members and the reads after it expect an object.
      if (!run.is_object())
        return Parsed<ServerMessage>::Refused("a side line's run is not an object");
      run_reader.Members({"text", "colour"});
      display::SideRun read;
      read.text = run_reader.Text("text");
      read.colour = run_reader.Int("colour", 0, kTextColourCount - 1);
      if (!run_reader.ok()) return Parsed<ServerMessage>::Refused(run_reader.refusal());
      runs.push_back(std::move(read));
    }
    side.lines.push_back(std::move(runs));
  }
  return Finish<ServerMessage>(reader, std::move(side));
}

Parsed<ServerMessage> ReadRefused(const json& object) {
  MessageReader reader(object, "a refused message");
  reader.Members({"type", "reason"});
  std::string reason = reader.Text("reason");
  return Finish<ServerMessage>(reader, Refused{std::move(reason)});
}

Parsed<ServerMessage> ReadEnded(const json& object) {
  MessageReader reader(object, "an ended message");
  reader.Members({"type", "status"});
  // The range of int is the only bound; negative statuses are accepted.
  const int status =
      reader.Int("status", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return Finish<ServerMessage>(reader, Ended{status});
}

// Reads a message of one of the `readers`' types, each a type's name and its reader.
template <class Message, std::size_t N>
Parsed<Message> ReadTyped(
    std::string_view text, std::size_t size_limit, int depth_limit,
    const std::array<std::pair<const char*, Parsed<Message> (*)(const json&)>, N>& readers) {
  // Size and depth limits go to the JSON reader with the text, so they differ between the two
  // directions.
  const Parsed<json> object = ReadJsonObject(text, size_limit, depth_limit);
  if (!object) return Parsed<Message>::Refused(object.refusal);
  // The type is checked before any reader is chosen, yet it stays in the object, which is why
  // readers name it among their members.
  const auto type = object->find("type");
  if (type == object->end() || !type->is_string())
    return Parsed<Message>::Refused("a message has no \"type\" text");
  const std::string& name = type->get_ref<const std::string&>();
  for (const auto& [known, reader] : readers) {
    // The reader works on an object that dies when this function returns, so a message must hold
    // copies of its texts, not views.
    if (name == known) return reader(*object);
  }
  return Parsed<Message>::Refused("no message has the type " + QuotedName(name));
}

std::string Dumped(const ordered_json& message) {
  // Writes one line without indentation and leaves non-ASCII characters as they are. With
  // `replace`, bytes that are not UTF-8 become U+FFFD, where the default handler would throw.
  return message.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

ordered_json Typed(const char* type) {
  // ordered_json keeps members in the order they are added, so the type comes first in the text.
  return ordered_json{{"type", type}};
}

}  // namespace

Parsed<ClientMessage> ParseClientMessage(std::string_view text) {
  // A message type needs an entry here to be read and a lambda in ClientMessageText to be written.
  // Without the lambda std::visit does not compile; without the entry the message is refused as
  // unknown.
  static constexpr std::array<std::pair<const char*, Parsed<ClientMessage> (*)(const json&)>, 6>
      kReaders{{{"hello", ReadHello},
                {"click", ReadClick},
                {"keys", ReadKeys},
                {"key", ReadNonCharacterKey},
                {"fkey", ReadFunctionKey},
                {"relink", ReadRelink}}};
  return ReadTyped(text, kClientMessageLimit, kClientDepthLimit, kReaders);
}

std::string ClientMessageText(const ClientMessage& message) {
  // std::visit needs one result type from all the lambdas, so each returns an ordered_json, dumped
  // once outside.
  return Dumped(std::visit(Overloaded{[](const Hello& hello) {
                                        ordered_json out = Typed("hello");
                                        out["version"] = kProtocolVersion;
                                        out["room"] = hello.room;
                                        out["seat"] = hello.seat;
                                        out["token"] = hello.token;
                                        return out;
                                      },
                                      [](const CreateRoom& create) {
                                        ordered_json out = Typed("hello");
                                        out["version"] = kProtocolVersion;
                                        // ReadCreateRoom accepts no other value; the member is
                                        // there to tell this hello from one for an existing seat.
                                        out["create"] = true;
                                        // The rules' computer goes unsaid, as before the
                                        // choice was there.
                                        if (create.computers != Computers::kRules)
                                          out["computers"] = ComputersName(create.computers);
                                        return out;
                                      },
                                      [](const Click& click) {
                                        ordered_json out = Typed("click");
                                        out["x"] = click.x;
                                        out["y"] = click.y;
                                        return out;
                                      },
                                      [](const Keys& keys) {
                                        ordered_json out = Typed("keys");
                                        out["keys"] = keys.keys;
                                        return out;
                                      },
                                      [](const NonCharacterKey&) { return Typed("key"); },
                                      [](const FunctionKey& key) {
                                        ordered_json out = Typed("fkey");
                                        out["key"] = key.key;
                                        return out;
                                      },
                                      [](const Relink& relink) {
                                        ordered_json out = Typed("relink");
                                        out["seat"] = relink.seat;
                                        return out;
                                      }},
                           message));
}

// Applies the bounds the readers apply, so that an event they would refuse gives no message at
// all.
std::optional<ClientMessage> MessageOfEvent(const display::InputEvent& event) {
  using Type = display::InputEvent::Type;
  switch (event.type) {
    case Type::kClick:
      if (event.x < 0 || event.x >= display::kBoardWidth || event.y < 0 ||
          event.y >= display::kBoardHeight)
        return std::nullopt;
      return Click{event.x, event.y};
    case Type::kKeys:
      // More keys than one message holds give nothing here; MessagesOfEvent splits them
      // beforehand.
      if (event.keys.empty() || event.keys.size() > kKeysLimit ||
          !std::all_of(event.keys.begin(), event.keys.end(), IsKeyText))
        return std::nullopt;
      return Keys{event.keys};
    case Type::kNonCharacterKey:
      return NonCharacterKey{};
    case Type::kFunctionKey:
      if (event.function_key != 1 && event.function_key != 2) return std::nullopt;
      return FunctionKey{event.function_key};
    // Closing has no message of its own and ends in the nullopt below.
    case Type::kClose:
      break;
  }
  return std::nullopt;
}

std::vector<ClientMessage> MessagesOfEvent(const display::InputEvent& event) {
  // Everything but an overlong run of keys goes through MessageOfEvent and gives one message or
  // none.
  if (event.type != display::InputEvent::Type::kKeys || event.keys.size() <= kKeysLimit) {
    std::optional<ClientMessage> message = MessageOfEvent(event);
    if (!message) return {};
    return {std::move(*message)};
  }
  // All keys are checked before any message is made, so one bad key drops the whole event and not
  // just the part it is in.
  if (!std::all_of(event.keys.begin(), event.keys.end(), IsKeyText)) return {};
  std::vector<ClientMessage> messages;
  // Parts keep the order of the keys, and the last may be shorter: twice the limit plus one key
  // gives two full messages and one with a single key.
  for (std::size_t first = 0; first < event.keys.size(); first += kKeysLimit) {
    const std::size_t last = std::min(event.keys.size(), first + kKeysLimit);
    messages.push_back(Keys{{event.keys.begin() + static_cast<std::ptrdiff_t>(first),
                             event.keys.begin() + static_cast<std::ptrdiff_t>(last)}});
  }
  return messages;
}

std::optional<display::InputEvent> EventOfMessage(const ClientMessage& message) {
  using Type = display::InputEvent::Type;
  // Each lambda spells out its return type, because a bare event and a nullopt would otherwise
  // give std::visit different types.
  return std::visit(
      Overloaded{[](const Click& click) -> std::optional<display::InputEvent> {
                   display::InputEvent event = display::EventOf(Type::kClick);
                   event.x = click.x;
                   event.y = click.y;
                   return event;
                 },
                 [](const Keys& keys) -> std::optional<display::InputEvent> {
                   display::InputEvent event = display::EventOf(Type::kKeys);
                   event.keys = keys.keys;
                   return event;
                 },
                 [](const NonCharacterKey&) -> std::optional<display::InputEvent> {
                   return display::EventOf(Type::kNonCharacterKey);
                 },
                 [](const FunctionKey& key) -> std::optional<display::InputEvent> {
                   display::InputEvent event = display::EventOf(Type::kFunctionKey);
                   event.function_key = key.key;
                   return event;
                 },
                 [](const auto&) -> std::optional<display::InputEvent> { return std::nullopt; }},
      message);
}

bool IsQrSize(int side) {
  // QR codes are 21 modules wide at the smallest and 177 at the largest, in steps of 4: 25 is a
  // size, 23 is not.
  return side >= 21 && side <= 177 && (side - 21) % 4 == 0;
}

int QrSide(std::string_view modules) {
  int side = 0;
  // Finds the least side whose square reaches the length: 441 modules give 21, while 442 give 22,
  // whose square 484 differs and is refused below. The casts do the product in size_t rather than
  // int.
  while (static_cast<std::size_t>(side) * static_cast<std::size_t>(side) < modules.size())
    ++side;
  // An empty text gives side 0, which IsQrSize refuses, so 0 can stand for "no square" without
  // clashing with a real side.
  if (static_cast<std::size_t>(side) * static_cast<std::size_t>(side) != modules.size() ||
      !IsQrSize(side) || modules.find_first_not_of("01") != std::string_view::npos)
    return 0;
  return side;
}

std::string ServerMessageText(const ServerMessage& message) {
  return Dumped(std::visit(
      Overloaded{
          [](const Welcome& welcome) {
            // These members must match the list in ReadWelcome name for name.
            ordered_json out = Typed("welcome");
            out["version"] = kProtocolVersion;
            out["room"] = welcome.room;
            out["seat"] = welcome.seat;
            out["host"] = welcome.host;
            out["link"] = welcome.link;
            out["room_idle"] = welcome.room_idle;
            return out;
          },
          [](const Seats& seats) {
            ordered_json out = Typed("seats");
            // Set as an array outright, because a member nothing was pushed to would be written as
            // null and ReadSeats would refuse it.
            out["seats"] = ordered_json::array();
            for (const SeatStatus& seat : seats.seats) {
              // The pairs of name and value become one object in the array.
              out["seats"].push_back({{"seat", seat.seat},
                                      {"kind", SeatKindName(seat.kind)},
                                      {"state", SeatStateName(seat.state)}});
            }
            return out;
          },
          [](const Links& links) {
            ordered_json out = Typed("links");
            out["links"] = ordered_json::array();
            for (const Invitation& link : links.links)
              out["links"].push_back({{"seat", link.seat}, {"link", link.link}, {"qr", link.qr}});
            return out;
          },
          [](const SideLines& side) {
            ordered_json out = Typed("side");
            out["lines"] = ordered_json::array();
            for (const display::SideLine& line : side.lines) {
              // Starting from an array writes a line without runs as [], which ReadSideLines reads
              // back as such.
              ordered_json runs = ordered_json::array();
              for (const display::SideRun& run : line)
                runs.push_back({{"text", run.text}, {"colour", run.colour}});
              out["lines"].push_back(std::move(runs));
            }
            return out;
          },
          [](const Refused& refused) {
            ordered_json out = Typed("refused");
            out["reason"] = refused.reason;
            return out;
          },
          [](const Ended& ended) {
            ordered_json out = Typed("ended");
            out["status"] = ended.status;
            return out;
          }},
      message));
}

Parsed<ServerMessage> ParseServerMessage(std::string_view text) {
  // The counterpart of the client's table: each name must be the one ServerMessageText passes to
  // Typed.
  static constexpr std::array<std::pair<const char*, Parsed<ServerMessage> (*)(const json&)>, 6>
      kReaders{{{"welcome", ReadWelcome},
                {"seats", ReadSeats},
                {"links", ReadLinks},
                {"side", ReadSideLines},
                {"refused", ReadRefused},
                {"ended", ReadEnded}}};
  return ReadTyped(text, kServerMessageLimit, kServerDepthLimit, kReaders);
}

const char* SeatKindName(SeatKind kind) {
  // The index is not checked, so `kind` must be one of the named values; a reader's cast gives no
  // other, as NameIndex stays within the list.
  return kSeatKindNames[static_cast<std::size_t>(kind)];
}
const char* SeatStateName(SeatState state) {
  return kSeatStateNames[static_cast<std::size_t>(state)];
}
const char* ComputersName(Computers computers) {
  return kComputersNameList[static_cast<std::size_t>(computers)];
}
std::optional<Computers> ComputersNamed(std::string_view name) {
  // The match is exact, capitals included; nullopt leaves it to the caller to word the refusal.
  for (std::size_t i = 0; i < kComputersNameList.size(); ++i) {
    if (name == kComputersNameList[i]) return static_cast<Computers>(i);
  }
  return std::nullopt;
}

}  // namespace net
