// The client's session fed the server's messages as they come over the wire: boards made by
// the server's encoder from boards drawn here, and the text messages written by the server's
// writer.
#include "client/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/board_surface.h"
#include "net/board_codec.h"
#include "net/link.h"
#include "net/message.h"

namespace {

constexpr const char* kRoom = "0123456789abcdef";
constexpr const char* kToken = "00112233445566778899aabbccddeeff";
// The smallest QR code's modules, all light: the session only passes them on.
const std::string kQr(21 * 21, '0');
constexpr const char* kOwnLink =
    "http://127.0.0.1:8080/#room=0123456789abcdef&seat=3&token=00112233445566778899aabbccddeeff";

std::string Text(const net::ServerMessage& message) {
  return net::ServerMessageText(message);
}

// The server's boards, one after the other: text and graphics drawn over the one before.
std::vector<display::BoardSurface> ServerBoards() {
  std::vector<display::BoardSurface> boards(3);
  boards[0].PutRun(2, 1, "HELLO", 7);
  boards[0].FillRect(10, 20, 100, 40, 3);
  boards[1] = boards[0];
  boards[1].PutChar(10, 5, U'艦', 6);
  boards[1].OutlineRect(0, 0, 639, 431, 12);
  boards[2] = boards[1];
  boards[2].BlankCells(2, 1, 5);
  boards[2].PutChar(11, 5, U'x', 2);  // over the right half of the full-width character
  boards[2].FillRect(50, 30, 60, 200, 0);
  return boards;
}

void ExpectSameBoard(const display::BoardSurface& shown, const display::BoardSurface& sent) {
  EXPECT_EQ(display::TextDump(shown), display::TextDump(sent));
  EXPECT_EQ(display::ColourDump(shown), display::ColourDump(sent));
  EXPECT_TRUE(std::ranges::equal(shown.GraphicsCopy(), sent.GraphicsCopy()));
}

std::vector<std::string> TextsOf(const std::vector<display::SideLine>& lines) {
  std::vector<std::string> texts;
  for (const display::SideLine& line : lines)
    texts.push_back(display::SideLineText(line));
  return texts;
}

TEST(Session, AppliesAWholeBoardAndItsDeltasAndRefusesADeltaOutOfTurn) {
  const std::vector<display::BoardSurface> boards = ServerBoards();
  net::BoardEncoder encoder;
  const net::Frame whole = encoder.Whole(boards[0]);
  const net::Frame first = *encoder.Delta(boards[1]);
  const net::Frame second = *encoder.Delta(boards[2]);

  client::Session session(std::nullopt);
  session.TakeFrame(whole);
  EXPECT_TRUE(session.TakeBoardChanged());
  EXPECT_FALSE(session.TakeBoardChanged());
  ExpectSameBoard(session.Board(), boards[0]);
  session.TakeFrame(first);
  session.TakeFrame(second);
  EXPECT_TRUE(session.Broken().empty()) << session.Broken();
  ExpectSameBoard(session.Board(), boards[2]);

  // A delta that skips one leaves the board as it was, and the connection of no more use.
  client::Session skipped(std::nullopt);
  skipped.TakeFrame(whole);
  skipped.TakeFrame(second);
  EXPECT_NE(skipped.Broken(), "");
  ExpectSameBoard(skipped.Board(), boards[0]);
  // The next connection starts from a whole board of whatever number.
  skipped.Reconnecting();
  EXPECT_EQ(skipped.Broken(), "");
  net::BoardEncoder again;
  skipped.TakeFrame(again.Whole(boards[2]));
  EXPECT_EQ(skipped.Broken(), "");
  ExpectSameBoard(skipped.Board(), boards[2]);

  // A delta is taken only after a whole board of the same connection.
  client::Session fresh(std::nullopt);
  fresh.TakeFrame(first);
  EXPECT_NE(fresh.Broken(), "");
}

TEST(Session, AMessageThatDoesNotReadBreaksTheConnection) {
  for (const std::string text : {"", "{", R"({"type":"welcome"})", R"({"type":"shoot"})"}) {
    client::Session session(std::nullopt);
    session.TakeText(text);
    EXPECT_NE(session.Broken(), "") << text;
    // Whatever follows on that connection is not taken.
    session.TakeText(Text(net::Ended{0}));
    EXPECT_FALSE(session.EndStatus().has_value()) << text;
  }
}

TEST(Session, SaysHelloWithItsClaimAndAfterAWelcomeWithTheSeatItGave) {
  const auto hello_of = [](const client::Session& session) {
    return *net::ParseClientMessage(session.HelloText());
  };
  const net::Hello claim{kRoom, 2, kToken};
  EXPECT_EQ(hello_of(client::Session(claim)), net::ClientMessage(claim));

  // A new room's host comes back to that room's seat, never to a room made anew.
  client::Session host(std::nullopt);
  EXPECT_EQ(hello_of(host), net::ClientMessage(net::CreateRoom{}));
  const net::CreateRoom searching{net::Computers::kSearching};
  EXPECT_EQ(hello_of(client::Session(std::nullopt, searching)), net::ClientMessage(searching));
  // A claimed seat goes back to its room, whatever a new room would have been.
  EXPECT_EQ(hello_of(client::Session(claim, searching)), net::ClientMessage(claim));
  // Before the setup the host's welcome names seat 1; the setup then gives it seat 3.
  host.TakeText(Text(net::Welcome{kRoom, 1, true, kOwnLink, 600}));
  host.TakeText(Text(net::Welcome{kRoom, 3, true, kOwnLink, 600}));
  EXPECT_EQ(hello_of(host), net::ClientMessage(net::Hello{kRoom, 3, kToken}));
  EXPECT_EQ(host.Welcomes(), 2);
  const net::Seats seats{{{1, net::SeatKind::kComputer, net::SeatState::kHere},
                          {3, net::SeatKind::kPerson, net::SeatState::kHere}}};
  host.TakeText(Text(seats));
  host.Reconnecting();
  host.TakeText(Text(net::Welcome{kRoom, 3, true, kOwnLink, 600}));
  host.TakeText(Text(seats));
  EXPECT_EQ(host.Welcomes(), 3);
  const std::vector<std::string> lines = TextsOf(host.TakeSideLines());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Seat 3, the host")
      << "the seat is named as the setup made it, once, not at every reconnect";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Seat 3, the host"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Seat 1, the host"), 0);
}

TEST(Session, ShowsTheSeatsTheLinksAndTheBattleLogBesideTheBoard) {
  client::Session session(std::nullopt);
  session.TakeText(Text(net::Welcome{kRoom, 1, true, kOwnLink, 600}));
  const net::Seats seats{{{1, net::SeatKind::kPerson, net::SeatState::kHere},
                          {2, net::SeatKind::kPerson, net::SeatState::kAwaited},
                          {3, net::SeatKind::kComputer, net::SeatState::kHere},
                          {4, net::SeatKind::kPerson, net::SeatState::kStandIn}}};
  const auto link_of = [](int seat, char digit) {
    return net::LinkText({false, "127.0.0.1", 8080, kRoom, seat, std::string(32, digit)});
  };
  const std::string link2 = link_of(2, 'a');
  const std::string link4 = link_of(4, 'b');
  const std::string relinked4 = link_of(4, 'c');
  const std::string watch = link_of(net::kWatchSeat, 'd');
  const display::SideLine battle = {{"1 ", 7}, {"FIRE", 2}};
  for (const net::ServerMessage& message : std::vector<net::ServerMessage>{
           seats, net::Links{{{2, link2, kQr}, {4, link4, kQr}, {net::kWatchSeat, watch, kQr}}},
           net::SideLines{{battle, {{"next", 4}}}},
           // What comes again after a reconnect is not shown again; a new link for a seat is.
           seats,
           net::Links{{{2, link2, kQr}, {4, relinked4, kQr}, {net::kWatchSeat, watch, kQr}}}}) {
    session.TakeText(Text(message));
  }
  ASSERT_EQ(session.Broken(), "");
  const std::vector<display::SideLine> lines = session.TakeSideLines();
  EXPECT_EQ(TextsOf(lines),
            (std::vector<std::string>{"Seat 1, the host",
                                      "Seats: 1 here (you) 2 awaited 3 computer 4 stand-in",
                                      "Seat 2: " + link2, "Seat 4: " + link4, "Watch: " + watch,
                                      "1 FIRE", "next", "Seat 4: " + relinked4}));
  // Each seat in the colour of its state: here green, awaited yellow, a computer cyan, a seat
  // played by the computer for its away person red.
  std::vector<int> colours;
  for (const display::SideRun& run : lines[1])
    colours.push_back(run.colour);
  EXPECT_EQ(colours, (std::vector<int>{7, 4, 6, 5, 2}));
  EXPECT_EQ(lines[5], battle);
  EXPECT_TRUE(session.TakeSideLines().empty());

  session.TakeText(Text(net::Refused{"the room is full"}));
  session.TakeText(Text(net::Ended{3}));
  EXPECT_EQ(session.RefusedReason(), "the room is full");
  EXPECT_EQ(session.EndStatus(), 3);
}

// A watcher's session says once that it watches, names no seat its own, and comes back by its
// watch link.
TEST(Session, AWatcherIsToldItWatchesAndComesBackWatching) {
  const std::string watch =
      net::LinkText({false, "127.0.0.1", 8080, kRoom, net::kWatchSeat, kToken});
  client::Session session(net::Hello{kRoom, net::kWatchSeat, kToken});
  const net::Seats seats{{{1, net::SeatKind::kPerson, net::SeatState::kHere},
                          {2, net::SeatKind::kComputer, net::SeatState::kHere}}};
  for (const net::ServerMessage& message : std::vector<net::ServerMessage>{
           net::Welcome{kRoom, net::kWatchSeat, false, watch, 600}, seats,
           net::Welcome{kRoom, net::kWatchSeat, false, watch, 600}}) {
    session.TakeText(Text(message));
  }
  ASSERT_EQ(session.Broken(), "");
  EXPECT_EQ(
      TextsOf(session.TakeSideLines()),
      (std::vector<std::string>{"Watching: you hold no seat, and your clicks and keys play nothing",
                                "Seats: 1 here 2 computer"}));
  EXPECT_EQ(session.HelloText(),
            net::ClientMessageText(net::Hello{kRoom, net::kWatchSeat, kToken}));
  display::InputEvent click = display::EventOf(display::InputEvent::Type::kClick);
  click.x = 10;
  click.y = 10;
  EXPECT_TRUE(session.MessagesFor(click).empty());
  EXPECT_EQ(client::Session(std::nullopt).MessagesFor(click).size(), 1u);
}

TEST(Session, TurnsInputIntoMessagesAndSplitsALongRunOfKeys) {
  const client::Session session(std::nullopt);
  display::InputEvent click = display::EventOf(display::InputEvent::Type::kClick);
  click.x = 639;
  click.y = 431;
  display::InputEvent f2 = display::EventOf(display::InputEvent::Type::kFunctionKey);
  f2.function_key = 2;
  display::InputEvent typed = display::EventOf(display::InputEvent::Type::kKeys);
  for (int i = 0; i < 70; ++i)
    typed.keys.push_back(i == 69 ? "\r" : "9");

  const auto read = [](const std::vector<std::string>& texts) {
    std::vector<net::ClientMessage> messages;
    for (const std::string& text : texts)
      messages.push_back(*net::ParseClientMessage(text));
    return messages;
  };
  using Messages = std::vector<net::ClientMessage>;
  EXPECT_EQ(read(session.MessagesFor(click)), (Messages{net::Click{639, 431}}));
  EXPECT_EQ(read(session.MessagesFor(f2)), (Messages{net::FunctionKey{2}}));
  EXPECT_EQ(
      read(session.MessagesFor(display::EventOf(display::InputEvent::Type::kNonCharacterKey))),
      (Messages{net::NonCharacterKey{}}));
  EXPECT_TRUE(session.MessagesFor(display::EventOf(display::InputEvent::Type::kClose)).empty());
  const std::vector<net::ClientMessage> keys = read(session.MessagesFor(typed));
  ASSERT_EQ(keys.size(), 3u);
  std::vector<std::string> joined;
  for (const net::ClientMessage& message : keys) {
    const auto& part = std::get<net::Keys>(message).keys;
    EXPECT_LE(part.size(), net::kKeysLimit);
    joined.insert(joined.end(), part.begin(), part.end());
  }
  EXPECT_EQ(joined, typed.keys);
}

}  // namespace
