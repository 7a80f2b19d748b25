// The protocol's text messages: every message comes back as it was written, every broken rule
// is refused in one line that never quotes a token or a room id, and no text makes a reader
// throw.
#include "net/message.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr const char* kRoom = "0123456789abcdef";
constexpr const char* kToken = "00112233445566778899aabbccddeeff";
// Holds the same room and token as the constants above, with seat 2, so it can stand in a welcome
// for that seat.
constexpr const char* kLink =
    "http://127.0.0.1:8080/#room=0123456789abcdef&seat=2&token=00112233445566778899aabbccddeeff";

// The values sit on the limits the reader enforces: seat 8, the watch seat, and the clicks at 0,0
// and 639,431. The keys include characters of three and four bytes in UTF-8, because a key is
// measured as one character and not as one byte.
TEST(ClientMessages, EachComesBackAsWritten) {
  const net::ClientMessage messages[] = {
      net::Hello{kRoom, 8, kToken},
      net::Hello{kRoom, net::kWatchSeat, kToken},
      net::CreateRoom{},
      net::CreateRoom{net::Computers::kSearching},
      net::Click{0, 0},
      net::Click{639, 431},
      net::Keys{{"1", "\r", "\b", "あ", " ", "😀"}},
      net::NonCharacterKey{},
      net::FunctionKey{2},
      net::Relink{3},
      net::Relink{net::kWatchSeat},
  };
  for (const net::ClientMessage& message : messages) {
    const std::string text = net::ClientMessageText(message);
    const net::Parsed<net::ClientMessage> parsed = net::ParseClientMessage(text);
    // The text of a refused message is printed with its reason, and the test ends before the
    // result is dereferenced.
    ASSERT_TRUE(parsed) << text << ": " << parsed.refusal;
    EXPECT_EQ(*parsed, message) << text;
  }
  // A round trip alone would accept any spelling both sides agree on, so this pins the names and
  // the order of the members as sent.
  EXPECT_EQ(net::ClientMessageText(net::Click{5, 7}), R"({"type":"click","x":5,"y":7})");
  // A room of the rules' computer asks as a hello did before the choice was there.
  EXPECT_EQ(net::ClientMessageText(net::CreateRoom{}),
            R"({"type":"hello","version":2,"create":true})");
  // Naming the rules' computer outright is also accepted and reads as the same message as leaving
  // the member out.
  const net::Parsed<net::ClientMessage> rules =
      net::ParseClientMessage(R"({"type":"hello","version":2,"create":true,"computers":"rules"})");
  ASSERT_TRUE(rules) << rules.refusal;
  EXPECT_EQ(*rules, net::ClientMessage(net::CreateRoom{}));
}

// Each text breaks a rule and is paired with the part of the refusal that names it. Some break
// two, which fixes the order of the checks: a hello of version 1 with an unknown member is refused
// for its version, and a click that gives its type twice is refused for the repetition.
TEST(ClientMessages, BrokenRulesAreRefusedInOneLine) {
  // The object is level 1, the array of keys level 2 and the empty array inside it level 3, one
  // past the limit of 2.
  std::string deep = R"({"type":"keys","keys":[[]]})";
  std::string keys33 = R"({"type":"keys","keys":[)";
  // Writes 33 keys, one more than a message may hold, with a comma before each but the first.
  for (int i = 0; i < 33; ++i)
    keys33 += std::string(i ? "," : "") + "\"a\"";
  keys33 += "]}";
  // The padding alone is 4096 bytes, so the text around it takes the whole over the limit. The
  // size is refused before the unknown member pad is looked at.
  std::string oversize = R"({"type":"key","pad":")" + std::string(4096, 'x') + "\"}";
  const struct {
    // A std::string and not a char pointer, because three cases hold a NUL that would cut the text
    // short. The byte named in their refusals counts from 0: the fkey message is 23 bytes long, so
    // a NUL right after it is byte 23.
    std::string text;
    const char* reason;  // a part of the refusal
  } cases[] = {
      {oversize, "more than 4096"},
      {"", "not JSON"},
      {R"({"type":"click","x":1,"y":2)", "not JSON"},
      {"[1,2]", "must be a JSON object"},
      {R"({"x":1})", "no \"type\""},
      {R"({"type":7})", "no \"type\""},
      {R"({"type":"shoot"})", "no message has the type \"shoot\""},
      {R"({"type":"click","x":1,"y":2,"z":3})", "no member \"z\""},
      {R"({"type":"click","x":1})", "lacks its member \"y\""},
      {R"({"type":"click","x":1,"x":2,"y":3})", "appears twice"},
      {R"({"type":"click","type":"hello","x":1,"y":3})", "appears twice"},
      {R"({"type":"click","x":640,"y":0})", "x is not a whole number from 0 to 639"},
      {R"({"type":"click","x":0,"y":-1})", "y is not a whole number from 0 to 431"},
      {R"({"type":"click","x":0,"y":432})", "from 0 to 431"},
      {R"({"type":"click","x":1.5,"y":0})", "not a whole number"},
      {R"({"type":"click","x":18446744073709551615,"y":0})", "not a whole number"},
      {R"({"type":"click","x":"1","y":0})", "not a whole number"},
      {deep, "nested deeper than 2"},
      {keys33, "more than 32"},
      {R"({"type":"keys","keys":[]})", "no key text"},
      {R"({"type":"keys","keys":"a"})", "not an array"},
      {R"({"type":"keys","keys":[1]})", "not a text"},
      {R"({"type":"keys","keys":["ab"]})", "neither one character"},
      {R"({"type":"keys","keys":["\n"]})", "neither one character"},
      {R"({"type":"keys","keys":["\u007f"]})", "neither one character"},
      {R"({"type":"keys","keys":["\u0085"]})", "neither one character"},
      {R"({"type":"keys","keys":[""]})", "neither one character"},
      {"{\"type\":\"keys\",\"keys\":[\"\xff\"]}", "not JSON"},
      // The parser would end the text at a NUL and take the message before it.
      {std::string(R"({"type":"fkey","key":1})") + '\0' + "garbage", "a NUL byte at byte 23"},
      {std::string(R"({"type":"fkey","key":1})") + '\0', "a NUL byte at byte 23"},
      {std::string(R"({"type":"keys","keys":[")") + '\0' + "\"]}", "a NUL byte at byte 24"},
      {R"({"type":"key","key":1})", "no member \"key\""},
      {R"({"type":"fkey","key":3})", "from 1 to 2"},
      {R"({"type":"relink","seat":9})", "from 0 to 8"},
      {R"({"type":"hello","version":1,"create":true})", "only version 2"},
      {R"({"type":"hello","version":1,"create":true,"name":"x"})", "only version 2"},
      {R"({"type":"hello","create":true})", "lacks its member \"version\""},
      {R"({"type":"hello","version":2,"create":false})", "create is not true"},
      {R"({"type":"hello","version":2,"create":true,"seat":1})", "no member \"seat\""},
      {R"({"type":"hello","version":2,"create":true,"computers":"strong"})",
       "computers is not \"rules\" or \"searching\""},
      {R"({"type":"hello","version":2,"create":true,"computers":"Searching"})",
       "computers is not \"rules\" or \"searching\""},
      {R"({"type":"hello","version":2,"create":true,"computers":1})", "computers is not a text"},
      {R"({"type":"hello","version":2,"create":true,"computers":"searching","seat":1})",
       "no member \"seat\""},
      {R"({"type":"hello","version":2,"room":"0123456789abcdef","seat":1,"token":"x",)"
       R"("computers":"searching"})",
       "no member \"computers\""},
  };
  // Hellos built from the constants, each with one thing wrong: a room in capitals, a token of 31
  // digits, seat 9, no seat, or an extra member whose value is the token, which the refusal must
  // not repeat.
  const struct {
    std::string text;
    const char* reason;
  } rest[] = {
      {std::string(R"({"type":"hello","version":2,"room":"0123456789ABCDEF","seat":2,"token":")") +
           kToken + "\"}",
       "room is not 16 hex digits"},
      {std::string(R"({"type":"hello","version":2,"room":")") + kRoom +
           R"(","seat":2,"token":"00112233445566778899aabbccddeef"})",
       "token is not 32 hex digits"},
      {std::string(R"({"type":"hello","version":2,"room":")") + kRoom + R"(","seat":9,"token":")" +
           kToken + "\"}",
       "seat is not a whole number from 0 to 8"},
      {std::string(R"({"type":"hello","version":2,"room":")") + kRoom + R"(","token":")" + kToken +
           "\"}",
       "lacks its member \"seat\""},
      {std::string(R"({"type":"hello","version":2,"room":")") + kRoom + R"(","seat":1,"token":")" +
           kToken + R"(","extra":")" + kToken + "\"}",
       "no member \"extra\""},
  };
  // A failed ASSERT returns from the lambda only, so the loops below go on to the next text. It
  // also needs a function returning void, which this lambda is.
  auto check = [](const std::string& text, const char* reason) {
    const net::Parsed<net::ClientMessage> parsed = net::ParseClientMessage(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_NE(parsed.refusal.find(reason), std::string::npos) << text << ": " << parsed.refusal;
    // A refusal has to stay a single line even when the refused text holds control characters.
    EXPECT_EQ(parsed.refusal.find('\n'), std::string::npos) << parsed.refusal;
    // Neither the room id nor the token, nor their first halves, are ever quoted.
    for (const std::string& secret :
         {std::string(kRoom), std::string(kToken).substr(0, 16), std::string("0123456789ABCDEF")})
      EXPECT_EQ(parsed.refusal.find(secret), std::string::npos) << parsed.refusal;
  };
  for (const auto& test : cases)
    check(test.text, test.reason);
  for (const auto& test : rest)
    check(test.text, test.reason);
  // A member named like a room id is quoted only in part.
  check(std::string(R"({"type":"click","x":1,"y":2,")") + kRoom + "\":1}", "no member \"01234567");
}

// A thrown exception would fail the test by itself, so the loop only has to check what comes back.
TEST(ClientMessages, NoTextMakesTheReaderThrow) {
  // Bytes of valid messages changed at random: each is read or refused with a reason.
  const std::string seeds[] = {
      net::ClientMessageText(net::Hello{kRoom, 3, kToken}),
      net::ClientMessageText(net::Keys{{"x", "\r", "ア"}}),
      net::ClientMessageText(net::Click{600, 400}),
  };
  // The fixed seed gives the same 3000 texts on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    // Takes the three seeds in turn, 1000 texts from each, and changes a copy so that the damage
    // does not pile up from one round to the next.
    std::string text = seeds[static_cast<std::size_t>(i) % std::size(seeds)];
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int c = 0; c < changes; ++c) {
      // The remainder needs a text that is not empty. At most four bytes are erased in a round,
      // and every seed is far longer than that.
      const std::size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0:
          // Keeps the low eight bits of the number, so any byte can turn up, among them NUL and
          // bytes that are not UTF-8.
          text[at] = static_cast<char>(rng());
          break;
        case 1:
          text.erase(at, 1);
          break;
        default:
          // Picks one of the nine characters of the literal, most of them marks that JSON gives a
          // meaning, to upset the structure and not just the values.
          text.insert(at, 1, "{}[]\",:0\\"[rng() % 9]);
      }
    }
    const net::Parsed<net::ClientMessage> parsed = net::ParseClientMessage(text);
    // Exactly one of the two must hold: a value with no reason, or a reason with no value. Both
    // present or both missing makes the two sides equal and fails.
    EXPECT_NE(parsed.value.has_value(), !parsed.refusal.empty()) << text;
  }
}

// An event goes to a message, to text, back to a message and back to an event, the whole way an
// input takes between two programs. The later parts cover events that have no message and runs of
// keys too long for one.
TEST(ClientMessages, InputEventsTravelAsMessages) {
  using Type = display::InputEvent::Type;
  display::InputEvent click = display::EventOf(Type::kClick);
  click.x = 12;
  click.y = 431;
  display::InputEvent keys = display::EventOf(Type::kKeys);
  keys.keys = {"7", "\r"};
  display::InputEvent fkey = display::EventOf(Type::kFunctionKey);
  fkey.function_key = 1;
  for (const display::InputEvent& event :
       {click, keys, fkey, display::EventOf(Type::kNonCharacterKey)}) {
    const std::optional<net::ClientMessage> message = net::MessageOfEvent(event);
    // Both optionals on this path are checked before use, since dereferencing an empty one is
    // undefined.
    ASSERT_TRUE(message.has_value());
    const net::Parsed<net::ClientMessage> parsed =
        net::ParseClientMessage(net::ClientMessageText(*message));
    ASSERT_TRUE(parsed);
    const std::optional<display::InputEvent> back = net::EventOfMessage(*parsed);
    ASSERT_TRUE(back.has_value());
    // Every field is compared for every kind of event, so one that the message does not carry,
    // such as the keys of a click, must come back as EventOf left it.
    EXPECT_EQ(back->type, event.type);
    EXPECT_EQ(back->x, event.x);
    EXPECT_EQ(back->y, event.y);
    EXPECT_EQ(back->keys, event.keys);
    EXPECT_EQ(back->function_key, event.function_key);
  }
  // What the protocol does not carry, and what is no input.
  display::InputEvent off_board = click;
  // One past the last column, 639. The writing side refuses it as the reader would, so it does not
  // go out only to be turned down.
  off_board.x = 640;
  display::InputEvent many_keys = keys;
  many_keys.keys.assign(33, "a");
  // Not UTF-8: a lead byte without its last byte, an overlong slash, a surrogate.
  display::InputEvent bad_keys[3] = {keys, keys, keys};
  // The literal is split because a hex escape takes every hex digit after it, and the A would
  // otherwise be read as part of \x81.
  bad_keys[0].keys = {
      "\xE3\x81"
      "A"};
  bad_keys[1].keys = {"\xC0\xAF"};
  bad_keys[2].keys = {"\xED\xA0\x80"};
  for (const display::InputEvent& event : {display::EventOf(Type::kClose), off_board, many_keys,
                                           bad_keys[0], bad_keys[1], bad_keys[2]})
    EXPECT_FALSE(net::MessageOfEvent(event).has_value());
  // A longer run of keys goes as messages of 32 keys at most, in order.
  display::InputEvent pasted = keys;
  // The copy keeps the event's type, and only its keys are replaced.
  pasted.keys.clear();
  // Seventy keys make messages of 32, 32 and 6. The letters repeat every 26 and not every 32, so
  // messages in the wrong order would show in the joined run.
  for (int i = 0; i < 70; ++i)
    pasted.keys.push_back(std::string(1, static_cast<char>('a' + i % 26)));
  const std::vector<net::ClientMessage> split = net::MessagesOfEvent(pasted);
  ASSERT_EQ(split.size(), 3u);
  std::vector<std::string> joined;
  for (const net::ClientMessage& message : split) {
    // std::get throws if a part is not a Keys message, which fails the test.
    const auto& part = std::get<net::Keys>(message).keys;
    EXPECT_LE(part.size(), net::kKeysLimit);
    joined.insert(joined.end(), part.begin(), part.end());
  }
  // Equal only if no key was lost, repeated or moved where the run was cut.
  EXPECT_EQ(joined, pasted.keys);
  // Key 40 falls in the second message, yet nothing at all may come back: a run with one bad key
  // is dropped whole, not sent up to the message that holds it.
  pasted.keys[40] = "\x01";
  EXPECT_TRUE(net::MessagesOfEvent(pasted).empty());
  EXPECT_TRUE(net::MessagesOfEvent(display::EventOf(Type::kClose)).empty());
  EXPECT_EQ(net::MessagesOfEvent(click).size(), 1u);
  // A hello and a relink are valid messages but no input, so they turn into no event.
  EXPECT_FALSE(net::EventOfMessage(net::Hello{kRoom, 1, kToken}).has_value());
  EXPECT_FALSE(net::EventOfMessage(net::Relink{2}).has_value());
}

// Covers empty lists as well as full ones, and each seat state the table of seats can show here.
// The QR texts hold one digit for each module, 441 for a side of 21 and 31329 for a side of 177,
// the smallest and largest sizes of a QR code.
TEST(ServerMessages, EachComesBackAsWritten) {
  const net::ServerMessage messages[] = {
      net::Welcome{kRoom, 2, false, kLink, 600},
      net::Welcome{kRoom, 1, true, kLink, 0},
      net::Welcome{kRoom, net::kWatchSeat, false, kLink, 600},
      net::Seats{{{1, net::SeatKind::kPerson, net::SeatState::kHere},
                  {2, net::SeatKind::kPerson, net::SeatState::kAwaited},
                  {3, net::SeatKind::kComputer, net::SeatState::kHere},
                  {4, net::SeatKind::kPerson, net::SeatState::kAway},
                  {5, net::SeatKind::kPerson, net::SeatState::kStandIn}}},
      net::Seats{},
      net::Links{{{2, kLink, std::string(21 * 21, '1')}, {3, kLink, std::string(177 * 177, '0')}}},
      net::Links{{{net::kWatchSeat, kLink, std::string(21 * 21, '1')}}},
      net::SideLines{{{{"第1戦", 7}, {" 2 -> 5", 2}}, {}}},
      net::Refused{"a click's x is not a whole number from 0 to 639"},
      net::Ended{0},
      net::Ended{-1},
  };
  for (const net::ServerMessage& message : messages) {
    const std::string text = net::ServerMessageText(message);
    const net::Parsed<net::ServerMessage> parsed = net::ParseServerMessage(text);
    ASSERT_TRUE(parsed) << text << ": " << parsed.refusal;
    EXPECT_EQ(*parsed, message) << text;
  }
}

TEST(ServerMessages, TextNotUtf8IsWrittenWithReplacements) {
  // The byte FF occurs nowhere in UTF-8, and JSON text must be UTF-8, so it cannot be written as
  // it stands.
  const std::string text = net::ServerMessageText(net::Refused{"bad \xff byte"});
  const net::Parsed<net::ServerMessage> parsed = net::ParseServerMessage(text);
  ASSERT_TRUE(parsed) << parsed.refusal;
  // The bad byte comes back as the three bytes of U+FFFD, the replacement character, and the text
  // on both sides of it is kept.
  EXPECT_EQ(std::get<net::Refused>(*parsed).reason, "bad \xEF\xBF\xBD byte");
}

// A link inside a message is held to the link form too, so the welcome with a bare root is refused
// in the words of the link's reader. A QR side must be 21 plus a multiple of 4, so 23 by 23 is
// refused though it is square. Status 2147483648 is one more than a 32-bit int holds.
TEST(ServerMessages, BrokenRulesAreRefused) {
  // An open start with a valid version and room. Each case that uses it adds the remaining members
  // and the closing brace, so the fault lies in what it adds.
  const std::string welcome = R"({"type":"welcome","version":2,"room":"0123456789abcdef",)";
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {welcome + R"("seat":2,"host":false,"link":"http://x:1/","room_idle":1})",
       "the link's port is not followed"},
      {welcome + R"("seat":2,"host":0,"link":")" + kLink + "\",\"room_idle\":1}",
       "host is not true or false"},
      {welcome + R"("seat":2,"host":true,"link":")" + kLink + "\",\"room_idle\":-1}",
       "room_idle is not a whole number"},
      {welcome + R"("seat":2,"host":true,"link":")" + kLink + "\"}", "lacks its member"},
      {R"({"type":"links","links":[{"seat":2,"link":")" + std::string(kLink) +
           R"(","qr":"0101"}]})",
       "no square of QR modules"},
      {R"({"type":"links","links":[{"seat":2,"link":")" + std::string(kLink) + R"(","qr":")" +
           std::string(23 * 23, '0') + "\"}]}",
       "no square of QR modules"},
      {R"({"type":"links","links":[{"seat":2,"link":")" + std::string(kLink) + R"(","qr":")" +
           std::string(21 * 21 - 1, '0') + "2\"}]}",
       "no square of QR modules"},
      {R"({"type":"welcome","version":3,"room":"0123456789abcdef","seat":2,"host":false,"link":""})",
       "only version 2"},
      {R"({"type":"seats","seats":[{"seat":1,"kind":"person","state":"gone"}]})",
       "state \"gone\" is unknown"},
      {R"({"type":"seats","seats":[{"seat":1,"kind":"robot","state":"here"}]})",
       "kind \"robot\" is unknown"},
      {R"({"type":"seats","seats":[{"seat":1,"kind":"person","state":"here"},)"
       R"({"seat":1,"kind":"person","state":"here"}]})",
       "stands twice"},
      {R"({"type":"seats","seats":[3]})", "not an object"},
      {R"({"type":"links","links":[{"seat":2}]})", "lacks its member \"link\""},
      {R"({"type":"side","lines":[[{"text":"a","colour":8}]]})", "from 0 to 7"},
      {R"({"type":"side","lines":["a"]})", "not an array"},
      {R"({"type":"side","lines":[[[[]]]]})", "nested deeper than 4"},
      {R"({"type":"ended","status":2147483648})", "ended message's status"},
      {R"({"type":"hello","version":2,"create":true})", "no message has the type \"hello\""},
  };
  for (const auto& test : cases) {
    const net::Parsed<net::ServerMessage> parsed = net::ParseServerMessage(test.text);
    // Ends the test at the first text that is wrongly accepted and prints it, as there would be no
    // refusal to search.
    ASSERT_FALSE(parsed) << test.text;
    EXPECT_NE(parsed.refusal.find(test.reason), std::string::npos)
        << test.text << ": " << parsed.refusal;
  }
}

}  // namespace
