// A room's seats: the host's setup, the links, the first battle held for the person seats, who
// may answer a wait, and every way a client can misbehave, each refused with nothing changed.
#include <gtest/gtest.h>

#include <atomic>

#include "display/display_runtime.h"
#include "game/game.h"
#include "game/state_json.h"
#include "net/board_codec.h"
#include "net/link.h"
#include "net/token.h"
#include "net/token_hash.h"
#include "server/room_file.h"
#include "server/server_fixture.h"
#include "support/game_driver.h"

namespace {

using display::InputEvent;
using display::WaitKind;

// A room of four seats, 1 and 2 persons, with its game readable while it waits.
struct TwoPersonRoom {
  explicit TwoPersonRoom(server::Settings settings = TestSettings())
      : server(settings, RunnerWith(SeededOptions(), [this](Game& g) { game = &g; })) {}

  static Options SeededOptions() {
    Options options;
    options.seed = 11;
    return options;
  }

  // The host's room, set up and waiting for seat 2.
  void SetUp() {
    ASSERT_TRUE(CreateRoom(host, server.Port()));
    room = server.OnlyRoom();
    ASSERT_TRUE(room);
    ASSERT_TRUE(AnswerSetup(host, *room, TableAnswers(4, {true, true, false, false}, 5, 0, 0)));
    ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) { return probe.held; }));
    ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return InvitationOf(c, 2).has_value(); }));
    link = *InvitationOf(host, 2);
  }
  void JoinSeatTwo() {
    ASSERT_TRUE(Join(guest, server.Port(), link));
    ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) {
      return !probe.held && probe.waiting && *probe.waiting != WaitKind::kPause;
    }));
  }
  void PlayToSeatTwosFirstPrompt() {
    SetUp();
    JoinSeatTwo();
    PlayToSeatTwosPrompt();
  }
  // The game as it stands at the wait the room is blocked in.
  std::string StateAtWait() const { return StateJson(game.load()->state); }
  int Current() const { return game.load()->state.CurrentPlayer; }
  int Control(int seat) const { return game.load()->state.PlayerTable[seat].Control; }
  // Answers click waits (the host's with the host's clicks) until one is seat 2's decision.
  void PlayToSeatTwosPrompt() {
    for (int step = 0; step < 400; ++step) {
      ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) {
        return probe.waiting && *probe.waiting == WaitKind::kClick;
      }));
      if (Current() == 2 && Control(2) == 1) return;
      ASSERT_TRUE(SendTaken(host, *room, VariedClick(game.load()->state, step)))
          << "step " << step << " current " << Current() << " control " << Control(Current())
          << "\n"
          << display::TextDump(game.load()->screen.Board());
    }
    FAIL() << "seat 2 never decided";
  }

  std::atomic<Game*> game{nullptr};
  ServerUnderTest server;
  std::shared_ptr<server::Room> room;
  TestClient host, guest;
  net::SeatLink link;
};

// Whether a side line `client` has received holds `text`.
bool SawLine(const TestClient& client, const std::string& text) {
  for (const net::SideLines& side : client.Messages<net::SideLines>()) {
    for (const display::SideLine& line : side.lines) {
      std::string whole;
      for (const display::SideRun& run : line)
        whole += run.text;
      if (whole.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// Whether the room has said `text` beside the board to `client`, in a line of its own.
bool SaidBeside(const TestClient& client, const std::string& text) {
  for (const net::SideLines& lines : client.Messages<net::SideLines>()) {
    for (const display::SideLine& line : lines.lines) {
      if (line.size() == 1 && line.front().text == text) return true;
    }
  }
  return false;
}

InputEvent FunctionKey(int key) {
  InputEvent event = display::EventOf(InputEvent::Type::kFunctionKey);
  event.function_key = key;
  return event;
}

// Whether `client` has been refused and closed.
bool RefusedAndClosed(TestClient& client) {
  return client.WaitFor([](const TestClient& c) { return c.Closed(); }, std::chrono::seconds(10));
}

TEST(ServerRoom, TheHostSetsUpAndTheFirstBattleWaitsForEveryPersonSeat) {
  TwoPersonRoom room;
  room.SetUp();
  const net::Welcome first = room.host.Messages<net::Welcome>().front();
  EXPECT_TRUE(first.host);
  // After the setup the host holds the lowest person seat, and its link names it.
  const net::Welcome now = *room.host.Last<net::Welcome>();
  EXPECT_EQ(now.seat, 1);
  EXPECT_TRUE(net::ParseLink(now.link));
  ASSERT_TRUE(room.host.WaitFor([](const TestClient& c) {
    const auto last = c.Last<net::Seats>();
    return last && last->seats.size() == 4 && last->seats[1].state == net::SeatState::kAwaited;
  }));
  const net::Seats seats = *room.host.Last<net::Seats>();
  EXPECT_EQ(seats.seats[0].kind, net::SeatKind::kPerson);
  EXPECT_EQ(seats.seats[0].state, net::SeatState::kHere);
  EXPECT_EQ(seats.seats[2].kind, net::SeatKind::kComputer);
  // The battle has not begun: no turn has been played while seat 2 is awaited.
  const std::uint64_t taken = room.room->Probe().taken;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(room.room->Probe().held);
  EXPECT_EQ(room.room->Probe().taken, taken);

  room.JoinSeatTwo();
  const net::Welcome guest = *room.guest.Last<net::Welcome>();
  EXPECT_EQ(guest.seat, 2);
  EXPECT_FALSE(guest.host);
  // The guest sees the board the room shows, as a whole board first.
  ASSERT_TRUE(room.guest.WaitFor([](const TestClient& c) {
    const auto last = c.Last<net::Seats>();
    return last && last->seats.size() == 4 && last->seats[1].state == net::SeatState::kHere;
  }));
  EXPECT_TRUE(room.guest.BadFrames().empty());
  EXPECT_FALSE(room.guest.Messages<net::SideLines>().empty());
  // The links go to the host alone.
  EXPECT_TRUE(room.guest.Messages<net::Links>().empty());
}

TEST(ServerRoom, OnlyTheSeatThatDecidesAnswersAndOtherClicksAreDropped) {
  TwoPersonRoom room;
  room.SetUp();
  room.JoinSeatTwo();
  // Play on with the host's answers until a wait is seat 2's or seat 1's own decision, twice each.
  int checked = 0;
  for (int step = 0; step < 400 && checked < 4; ++step) {
    ASSERT_TRUE(WaitForProbe(*room.room, [](const server::RoomProbe& probe) {
      return probe.waiting && *probe.waiting == WaitKind::kClick;
    }));
    const int current = room.Current();
    TestClient& decider = current == 2 ? room.guest : room.host;
    TestClient& other = current == 2 ? room.host : room.guest;
    if (current == 1 || current == 2) {
      const std::uint64_t taken = room.room->Probe().taken;
      const std::string state = room.StateAtWait();
      SendEvent(other, ClickEvent(10, 10));
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      EXPECT_EQ(room.room->Probe().taken, taken);
      EXPECT_EQ(room.StateAtWait(), state);
      ++checked;
    }
    // A click where no prompt has anything is taken and ignored; a card button moves on.
    ASSERT_TRUE(SendTaken(decider, *room.room, VariedClick(room.game.load()->state, step)));
  }
  EXPECT_EQ(checked, 4);
}

TEST(ServerRoom, AClientThatDropsInAPromptComesBackToTheWholeBoardAndAnswersIt) {
  TwoPersonRoom room;
  room.SetUp();
  room.JoinSeatTwo();
  room.PlayToSeatTwosPrompt();
  room.guest.Close();
  ASSERT_TRUE(room.host.WaitFor([](const TestClient& c) {
    const auto seats = c.Last<net::Seats>();
    return seats && seats->seats[1].state == net::SeatState::kAway;
  }));
  TestClient back;
  ASSERT_TRUE(Join(back, room.server.Port(), room.link));
  // The first board after the welcome is whole, and it is the board the room shows.
  ASSERT_TRUE(back.WaitFor([&](const TestClient& c) {
    return display::TextDump(c.Board()) == display::TextDump(room.game.load()->screen.SeatBoard(2));
  }));
  std::optional<net::FrameHeader> first;
  for (const TestClient::Received& received : back.Everything()) {
    if (!received.binary || first) continue;
    first = net::ReadFrameHeader(std::span(
        reinterpret_cast<const std::uint8_t*>(received.bytes.data()), received.bytes.size()));
  }
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, net::FrameKind::kWhole);
  EXPECT_EQ(room.Current(), 2);
  EXPECT_TRUE(SendTaken(back, *room.room, ClickEvent(580, 70)));
}

// Settings whose grace a test waits out.
server::Settings ShortGrace() {
  server::Settings settings = TestSettings();
  settings.grace_ms = 300;
  return settings;
}

TEST(ServerRoom, AnAwaySeatsPromptIsLeftToTheComputerAndTheSeatGivenBackOnItsReturn) {
  TwoPersonRoom room(ShortGrace());
  room.PlayToSeatTwosFirstPrompt();
  // Seat 2 leaves in its own prompt: within the grace the prompt waits for it alone.
  room.guest.Close();
  const std::uint64_t taken = room.room->Probe().taken;
  SendEvent(room.host, ClickEvent(10, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(room.room->Probe().taken, taken);
  EXPECT_EQ(room.Control(2), 1);
  // Past the grace the computer has the seat and decides the prompt under way itself: with
  // nobody's click the game goes on to the host's own prompt.
  ASSERT_TRUE(room.host.WaitFor([](const TestClient& c) {
    const auto seats = c.Last<net::Seats>();
    return seats && seats->seats[1].state == net::SeatState::kStandIn;
  }));
  ASSERT_TRUE(room.host.WaitFor([](const TestClient& c) { return SaidBeside(c, "stand-in 2"); }));
  ASSERT_TRUE(WaitForProbe(*room.room, [&](const server::RoomProbe& probe) {
    return probe.waiting && *probe.waiting == WaitKind::kClick && room.Current() == 1;
  }));
  EXPECT_EQ(room.room->Probe().taken, taken);
  EXPECT_EQ(room.Control(2), 0);
  // Back through its link, the seat is its person's again and its prompts are its own.
  TestClient back;
  ASSERT_TRUE(Join(back, room.server.Port(), room.link));
  ASSERT_TRUE(room.host.WaitFor([](const TestClient& c) {
    const auto seats = c.Last<net::Seats>();
    return seats && seats->seats[1].state == net::SeatState::kHere &&
           seats->seats[1].kind == net::SeatKind::kPerson;
  }));
  room.PlayToSeatTwosPrompt();
  EXPECT_EQ(room.Control(2), 1);
  EXPECT_TRUE(SendTaken(back, *room.room, VariedClick(room.game.load()->state, 0)));
}

TEST(ServerRoom, WhileTheHostIsAwayTheOtherPersonHasItsDutiesUntilItReturns) {
  TwoPersonRoom room(ShortGrace());
  room.PlayToSeatTwosFirstPrompt();
  const std::string host_link = room.host.Last<net::Welcome>()->link;
  const int first_turn = room.game.load()->state.TurnIndex;
  room.host.Close();
  ASSERT_TRUE(room.guest.WaitFor([](const TestClient& c) { return SaidBeside(c, "host 2"); }));
  // The guest's F-key opens its dialog, which the guest's key answers.
  ASSERT_TRUE(SendTaken(room.guest, *room.room, FunctionKey(2)));
  ASSERT_TRUE(WaitForProbe(*room.room, [](const server::RoomProbe& probe) {
    return probe.waiting && *probe.waiting == WaitKind::kKey;
  }));
  ASSERT_TRUE(SendTaken(room.guest, *room.room, display::KeyEvent("0")));
  // The host's seat goes to its stand-in and the guest plays on into a later turn of its own.
  bool later_turn = false;
  for (int step = 0; step < 400 && !later_turn; ++step) {
    ASSERT_TRUE(WaitForProbe(*room.room, [&](const server::RoomProbe& probe) {
      return probe.waiting && *probe.waiting == WaitKind::kClick && room.Current() == 2;
    }));
    later_turn = room.Control(1) == 0 && room.game.load()->state.TurnIndex != first_turn;
    if (later_turn) break;
    ASSERT_TRUE(SendTaken(room.guest, *room.room, VariedClick(room.game.load()->state, step)));
  }
  ASSERT_TRUE(later_turn);
  // Back through its link, the host has its duties again: the guest's F-key is dropped.
  const net::Parsed<net::SeatLink> link = net::ParseLink(host_link);
  ASSERT_TRUE(link);
  TestClient host_back;
  ASSERT_TRUE(Join(host_back, room.server.Port(), *link));
  ASSERT_TRUE(room.guest.WaitFor([](const TestClient& c) { return SaidBeside(c, "host 1"); }));
  const std::uint64_t taken = room.room->Probe().taken;
  SendEvent(room.guest, FunctionKey(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(room.room->Probe().taken, taken);
  EXPECT_TRUE(SendTaken(host_back, *room.room, FunctionKey(2)));
}

TEST(ServerRoom, ARoomNobodyIsInWaitsOutTheGraceAndThenTheComputerEndsItsNotices) {
  std::atomic<Game*> game{nullptr};
  Options options;
  options.seed = 5;
  ServerUnderTest server(ShortGrace(), RunnerWith(options, [&](Game& g) { game = &g; }));
  TestClient host;
  ASSERT_TRUE(CreateRoom(host, server.Port()));
  const std::shared_ptr<server::Room> room = server.OnlyRoom();
  ASSERT_TRUE(room);
  // The host alone is a person, and every notice waits for a click.
  ASSERT_TRUE(AnswerSetup(host, *room, TableAnswers(4, {true, false, false, false}, 5, 0, 9)));
  const auto current = [&] { return game.load()->state.CurrentPlayer; };
  bool at_computers_notice = false;
  for (int step = 0; step < 400 && !at_computers_notice; ++step) {
    ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) {
      return probe.waiting && *probe.waiting != WaitKind::kPause;
    }));
    const WaitKind kind = *room->Probe().waiting;
    at_computers_notice = kind == WaitKind::kClickOrKey && current() != 1;
    if (at_computers_notice) break;
    ASSERT_TRUE(SendTaken(host, *room, VariedClick(game.load()->state, step)));
  }
  ASSERT_TRUE(at_computers_notice);
  const std::string state = StateJson(game.load()->state);
  host.Close();
  // Within the grace the notice waits for a person to come back.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(StateJson(game.load()->state), state);
  // Past it the computer ends the notices and the computers play on into later turns.
  const int turn = game.load()->state.TurnIndex;
  EXPECT_TRUE(WaitForProbe(*room, [&](const server::RoomProbe& probe) {
    return probe.waiting && game.load()->state.TurnIndex != turn;
  }));
}

TEST(ServerRoom, TheHostKeepsEverySeatsLinkForTheWholeGame) {
  TwoPersonRoom room;
  room.SetUp();
  room.JoinSeatTwo();
  room.PlayToSeatTwosPrompt();
  // Seat 2 taken and played: its link is still the host's to show, and comes again when the
  // host's client comes back.
  EXPECT_EQ(InvitationOf(room.host, 2)->token, room.link.token);
  TestClient host_again;
  ASSERT_TRUE(
      Join(host_again, room.server.Port(), *net::ParseLink(room.host.Last<net::Welcome>()->link)));
  ASSERT_TRUE(
      host_again.WaitFor([](const TestClient& c) { return !c.Messages<net::Links>().empty(); }));
  EXPECT_EQ(InvitationOf(host_again, 2)->token, room.link.token);
  EXPECT_TRUE(room.guest.Messages<net::Links>().empty());
}

// The F1 dialog opened by the host and answered with `key`; true once the dialog is over.
bool AnswerFunctionKeyOne(TwoPersonRoom& room, const std::string& key) {
  room.host.Send(net::ClientMessage{net::FunctionKey{1}});
  if (!WaitForProbe(*room.room, [](const server::RoomProbe& probe) {
        return probe.waiting && *probe.waiting == WaitKind::kKey;
      }))
    return false;
  return SendTaken(room.host, *room.room, display::KeyEvent(key)) &&
         WaitForProbe(*room.room, [](const server::RoomProbe& probe) {
           return probe.waiting && *probe.waiting != WaitKind::kKey;
         });
}

TEST(ServerRoom, TheHandsOpenOnlyWithEveryGuestsAgreementAndEverySeatIsTold) {
  TwoPersonRoom room;
  room.SetUp();
  room.JoinSeatTwo();
  room.PlayToSeatTwosPrompt();
  const auto open = [&room] { return room.game.load()->state.OpenMode == 1; };
  const auto both_saw = [&room](const std::string& text) {
    return room.guest.WaitFor([&](const TestClient& c) { return SawLine(c, text); }) &&
           room.host.WaitFor([&](const TestClient& c) { return SawLine(c, text); });
  };
  // Asked without seat 2's agreement, the hands stay closed and seat 2 is asked.
  ASSERT_TRUE(AnswerFunctionKeyOne(room, "9"));
  EXPECT_FALSE(open());
  EXPECT_TRUE(both_saw("the host asks to show every hand; seats 2: type 9 to agree"));
  // Seat 2's "9" is its agreement, which the room takes rather than the game.
  SendEvent(room.guest, display::KeyEvent("9"));
  EXPECT_TRUE(both_saw("seat 2 agrees to show every hand; the host's F1 9 shows them"));
  ASSERT_TRUE(AnswerFunctionKeyOne(room, "9"));
  EXPECT_TRUE(open());
  EXPECT_TRUE(both_saw("F1: every hand is shown"));
  ASSERT_TRUE(AnswerFunctionKeyOne(room, "9"));
  EXPECT_FALSE(open());
  EXPECT_TRUE(both_saw("F1: the hands are closed again"));
  // The opening used the agreement up: opening again asks again.
  ASSERT_TRUE(AnswerFunctionKeyOne(room, "9"));
  EXPECT_FALSE(open());
  // A seat F1 hands to the computer is told to every seat.
  ASSERT_TRUE(AnswerFunctionKeyOne(room, "2"));
  EXPECT_EQ(room.Control(2), 0);
  EXPECT_TRUE(both_saw("F1: seat 2 is played by the computer"));
}

TEST(ServerRoom, TheHostsNewLinkForASeatEndsTheOldOne) {
  TwoPersonRoom room;
  room.SetUp();
  room.JoinSeatTwo();
  const std::size_t links = room.host.Messages<net::Links>().size();
  room.host.Send(net::ClientMessage{net::Relink{2}});
  ASSERT_TRUE(RefusedAndClosed(room.guest));
  ASSERT_TRUE(room.host.WaitFor(
      [&](const TestClient& c) { return c.Messages<net::Links>().size() > links; }));
  const net::SeatLink renewed = *InvitationOf(room.host, 2);
  EXPECT_NE(renewed.token, room.link.token);
  TestClient old_link, new_link;
  ASSERT_TRUE(old_link.Connect(room.server.Port()));
  old_link.Send(net::ClientMessage{net::Hello{room.link.room, 2, room.link.token}});
  EXPECT_TRUE(RefusedAndClosed(old_link));
  EXPECT_TRUE(Join(new_link, room.server.Port(), renewed));
  // Only a seat of a person other than the host has a link to renew.
  room.host.Send(net::ClientMessage{net::Relink{3}});
  EXPECT_TRUE(RefusedAndClosed(room.host));
}

TEST(ServerRoom, EveryBadMessageIsRefusedAndChangesNothing) {
  TwoPersonRoom room;
  room.SetUp();
  room.JoinSeatTwo();
  const std::string room_id = room.link.room;
  const std::string other_token = *net::NewToken();
  struct Case {
    std::string name;
    bool joined;  // sent after a good hello for seat 2
    std::string message;
    bool binary = false;
  };
  const Case cases[] = {
      {"not JSON", false, "{\"type\":"},
      {"an unknown type", false, R"({"type":"shout"})"},
      {"input before a hello", false, R"({"type":"click","x":5,"y":5})"},
      {"a hello of another version", false, R"({"type":"hello","version":1,"create":true})"},
      {"no such room", false,
       R"({"type":"hello","version":2,"room":"0123456789abcdef","seat":2,"token":")" + other_token +
           "\"}"},
      {"a wrong token", false,
       R"({"type":"hello","version":2,"room":")" + room_id + R"(","seat":2,"token":")" +
           other_token + "\"}"},
      {"another seat's claim", false,
       R"({"type":"hello","version":2,"room":")" + room_id + R"(","seat":3,"token":")" +
           room.link.token + "\"}"},
      {"the host's seat claimed", false,
       R"({"type":"hello","version":2,"room":")" + room_id + R"(","seat":1,"token":")" +
           room.link.token + "\"}"},
      {"a binary frame", false, "\x01\x02", true},
      {"a message too long", false, std::string(5000, ' ')},
      {"a message far too long", false, std::string(1 << 20, 'x')},
      {"a second hello", true, R"({"type":"hello","version":2,"create":true})"},
      {"a click off the board", true, R"({"type":"click","x":640,"y":5})"},
      {"a relink by a guest", true, R"({"type":"relink","seat":2})"},
      {"an unknown member", true, R"({"type":"key","extra":1})"},
  };
  const std::string before = room.StateAtWait();
  const std::uint64_t taken = room.room->Probe().taken;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClient client;
    ASSERT_TRUE(client.Connect(room.server.Port()));
    if (c.joined) {
      client.Send(net::ClientMessage{net::Hello{room.link.room, 2, room.link.token}});
      ASSERT_TRUE(
          client.WaitFor([](const TestClient& t) { return t.Last<net::Welcome>().has_value(); }));
    }
    if (c.binary) {
      client.SendBinary(c.message);
    } else {
      client.Send(c.message);
    }
    EXPECT_TRUE(RefusedAndClosed(client));
    // Every fault is told, a message too long for the server among them, and the close
    // carries the same reason.
    const std::optional<net::Refused> refused = client.Last<net::Refused>();
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->reason.empty());
    EXPECT_EQ(refused->reason.find(room.link.token), std::string::npos);
    EXPECT_EQ(refused->reason.find(room_id), std::string::npos);
    EXPECT_EQ(client.CloseCode(), 1008);
    EXPECT_EQ(client.CloseReason(), refused->reason);
    EXPECT_EQ(room.room->Probe().taken, taken);
    EXPECT_EQ(room.StateAtWait(), before);
  }
}

TEST(ServerRoom, AFloodIsRefusedAndTheRoomPlaysOn) {
  server::Settings settings = TestSettings();
  settings.limits.messages_per_second = server::Limits{}.messages_per_second;
  settings.limits.message_burst = server::Limits{}.message_burst;
  TwoPersonRoom room(settings);
  room.SetUp();
  room.JoinSeatTwo();
  TestClient flood;
  ASSERT_TRUE(Join(flood, room.server.Port(), room.link));  // replaces the guest at seat 2
  for (int i = 0; i < 100; ++i)
    SendEvent(flood, InputEvent(display::EventOf(InputEvent::Type::kNonCharacterKey)));
  ASSERT_TRUE(RefusedAndClosed(flood));
  ASSERT_TRUE(flood.Last<net::Refused>());
  EXPECT_EQ(flood.Last<net::Refused>()->reason, "too many messages");
  // The seat's link still holds it.
  TestClient back;
  EXPECT_TRUE(Join(back, room.server.Port(), room.link));
}

TEST(ServerRoom, AClientThatNeverReadsIsClosedWithoutHoldingUpItsRoom) {
  server::Settings settings = TestSettings();
  // Small, so that what the system buffers for a connection does not outlast the game.
  settings.limits.outgoing_bytes = 16 * 1024;
  settings.limits.socket_send_buffer = 4096;
  ServerUnderTest server(settings, RunnerWith({}));
  // The host asks for a room of computers with short notice pauses, answers its setup and
  // reads nothing of the game.
  SilentClient silent;
  ASSERT_TRUE(silent.Connect(server.Port()));
  ASSERT_TRUE(silent.Send(net::ClientMessageText(net::CreateRoom{})));
  const std::vector<InputEvent> setup =
      SetupEvents(TableAnswers(4, {false, false, false, false}, 5, 0, 1));
  for (const InputEvent& event : setup)
    ASSERT_TRUE(silent.Send(net::ClientMessageText(*net::MessageOfEvent(event))));
  std::shared_ptr<server::Room> room;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(room = server.OnlyRoom()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(room);
  // The host is closed once its queue is full, the setup answered...
  ASSERT_TRUE(WaitForProbe(
      *room,
      [&](const server::RoomProbe& probe) {
        return probe.taken == setup.size() && room->EmptySince().has_value();
      },
      kPatience));
  // ...and the game goes on.
  const std::uint64_t waits = room->Probe().waits;
  EXPECT_TRUE(
      WaitForProbe(*room, [&](const server::RoomProbe& probe) { return probe.waits > waits + 5; }));
}

TEST(ServerRoom, TheServerHoldsAtMostItsRooms) {
  server::Settings settings = TestSettings();
  settings.limits.rooms = 1;
  ServerUnderTest server(settings);
  TestClient first, second;
  ASSERT_TRUE(CreateRoom(first, server.Port()));
  ASSERT_TRUE(second.Connect(server.Port()));
  second.Send(net::ClientMessage{net::CreateRoom{}});
  ASSERT_TRUE(RefusedAndClosed(second));
  ASSERT_TRUE(second.Last<net::Refused>());
  EXPECT_NE(second.Last<net::Refused>()->reason.find("room"), std::string::npos);
}

TEST(ServerRoom, ALinkNamesTheHostTheHostCameByOnlyWhenItIsTheServersOwn) {
  server::Settings settings = TestSettings();
  settings.allowed_origins = {"http://play.example:8443"};
  ServerUnderTest server(settings);
  const std::string port = std::to_string(server.Port());
  const struct {
    std::string host_header;
    std::string origin;  // of the links
  } cases[] = {
      {"", "http://127.0.0.1:" + port + "/"},
      {"LocalHost:" + port, "http://localhost:" + port + "/"},
      {"[::1]:" + port, "http://[::1]:" + port + "/"},
      // A name an attacker's request may carry, the server's name on another port, and a
      // header that names no port: the address listened on.
      {"evil.example:" + port, "http://127.0.0.1:" + port + "/"},
      {"localhost:1", "http://127.0.0.1:" + port + "/"},
      {"localhost", "http://127.0.0.1:" + port + "/"},
      {"play.example:8443", "http://play.example:8443/"},
  };
  for (const auto& test : cases) {
    TestClient host;
    ASSERT_TRUE(host.Connect(server.Port(), "", false, test.host_header)) << test.host_header;
    host.Send(net::ClientMessage{net::CreateRoom{}});
    ASSERT_TRUE(host.WaitFor([](const TestClient& c) {
      return c.Last<net::Welcome>().has_value();
    })) << test.host_header;
    EXPECT_TRUE(host.Last<net::Welcome>()->link.starts_with(test.origin + "#room="))
        << test.host_header << ": " << host.Last<net::Welcome>()->link;
  }
}

TEST(RoomFile, KeepsAnInvitationOnlyWhileItIsOutAndAsTheTokenOfItsHash) {
  const std::string token(net::kTokenDigits, 'c');
  const std::string hash = net::TokenHash(token);
  const server::RoomRecord record{"0123456789abcdef",
                                  {false, "play.example", 8443},
                                  {{1, true, std::string(64, 'a'), true, false},
                                   {2, false, hash, false, false, token},
                                   {3, false, std::string(64, 'b'), true, false}},
                                  std::string(64, 'd')};
  server::RoomRecord read;
  std::string error;
  ASSERT_TRUE(server::ParseRoomRecord(server::RoomRecordJson(record), read, error)) << error;
  EXPECT_EQ(read, record);
  struct Case {
    const char* what;
    server::SeatRecord seat;
  };
  for (const Case& c : {
           Case{"another token than the hash's",
                {2, false, std::string(64, 'b'), false, false, token}},
           Case{"a token that is not one", {2, false, hash, false, false, "c"}},
           Case{"a seat already taken", {2, false, hash, true, false, token}},
       }) {
    server::RoomRecord bad = record;
    bad.seats[1] = c.seat;
    EXPECT_FALSE(server::ParseRoomRecord(server::RoomRecordJson(bad), read, error)) << c.what;
    EXPECT_EQ(error, "a seat's invitation is not the token of its hash") << c.what;
  }
  // A file of version 2 knows no invitations: its seats are read without them.
  std::string old = server::RoomRecordJson(record);
  old.replace(old.find(R"("version":4)"), 11, R"("version":2)");
  const std::string watch = R"(,"watch_sha256":")";
  const std::size_t watch_at = old.find(watch);
  old.erase(watch_at, old.find('"', watch_at + watch.size()) + 1 - watch_at);
  EXPECT_FALSE(server::ParseRoomRecord(old, read, error));
  const std::string member = R"(,"invitation":")";
  for (std::size_t at = old.find(member); at != std::string::npos; at = old.find(member))
    old.erase(at, old.find('"', at + member.size()) + 1 - at);
  ASSERT_TRUE(server::ParseRoomRecord(old, read, error)) << error << "\n" << old;
  EXPECT_TRUE(read.seats[1].invitation.empty());
}

TEST(RoomFile, KeepsTheOriginOfTheLinksAndReadsAFileFromBefore) {
  const server::RoomRecord record{
      "0123456789abcdef",
      {false, "play.example", 8443},
      {{0, true, std::string(64, 'a'), true, false}, {4, false, std::string(64, 'b'), false, true}},
      std::string(64, 'c')};
  server::RoomRecord read;
  std::string error;
  ASSERT_TRUE(server::ParseRoomRecord(server::RoomRecordJson(record), read, error)) << error;
  EXPECT_EQ(read, record);
  // A file of version 1 knows no origin: the room's links take the address listened on.
  const std::string old = R"({"version":1,"room":"0123456789abcdef","seats":[{"seat":0,)"
                          R"("host":true,"token_sha256":")" +
                          std::string(64, 'a') + R"(","taken":true,"stand_in":false}]})";
  ASSERT_TRUE(server::ParseRoomRecord(old, read, error)) << error;
  EXPECT_EQ(read.base, server::LinkBase{});
  for (const std::string& bad : {std::string(R"({"tls":false,"host":"a b","port":8443})"),
                                 std::string(R"({"tls":false,"host":"play.example","port":0})"),
                                 std::string(R"({"tls":false,"host":"play.example"})")}) {
    std::string text = server::RoomRecordJson(record);
    const std::size_t at = text.find(R"({"host")");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, text.find('}', at) + 1 - at, bad);
    EXPECT_FALSE(server::ParseRoomRecord(text, read, error)) << text;
  }
}

TEST(RoomFile, KeepsWhoPlaysTheComputerSeats) {
  server::RoomRecord record{"0123456789abcdef",
                            {false, "play.example", 8443},
                            {{0, true, std::string(64, 'a'), true, false}},
                            ""};
  // The rules' computer goes unsaid: such a file reads as it did before the choice.
  EXPECT_EQ(server::RoomRecordJson(record).find("computers"), std::string::npos);
  record.computers = net::Computers::kSearching;
  const std::string searching = server::RoomRecordJson(record);
  server::RoomRecord read;
  std::string error;
  ASSERT_TRUE(server::ParseRoomRecord(searching, read, error)) << error;
  EXPECT_EQ(read.computers, net::Computers::kSearching);
  const struct {
    std::string value;
    const char* error;
  } bad[] = {
      {R"("strong")", "the room's computers are not \"rules\" or \"searching\""},
      {"true", "the room's computers are not \"rules\" or \"searching\""},
  };
  for (const auto& [value, expected] : bad) {
    std::string text = searching;
    const std::string member = R"("computers":"searching")";
    ASSERT_NE(text.find(member), std::string::npos) << text;
    text.replace(text.find(member), member.size(), R"("computers":)" + value);
    EXPECT_FALSE(server::ParseRoomRecord(text, read, error)) << text;
    EXPECT_EQ(error, expected) << text;
  }
}

}  // namespace
