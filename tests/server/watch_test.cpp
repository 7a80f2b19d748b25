// A room's watchers: the watch link the host is given, what a watcher sees and that nothing it
// sends is taken, the limit on watchers, and a new watch link ending the old one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "display/display_runtime.h"
#include "game/game.h"
#include "game/state_json.h"
#include "server/room_file.h"
#include "server/server_fixture.h"
#include "support/game_driver.h"

namespace {

using display::InputEvent;
using display::WaitKind;

Options Seeded() {
  Options options;
  options.seed = 11;
  return options;
}

// A closed game of four seats, 1 and 2 persons, held for seat 2 with the host's links in.
struct WatchedRoom {
  explicit WatchedRoom(server::Settings settings = TestSettings())
      : server(settings, RunnerWith(Seeded(), [this](Game& g) { game = &g; })) {}

  void SetUp() {
    room = HeldRoom(host, server, TableAnswers(4, {true, true, false, false}, 5, 0, 0));
    ASSERT_TRUE(room);
    seat_two = *InvitationOf(host, 2);
    watch = *InvitationOf(host, net::kWatchSeat);
  }

  // Whether `client` holds the watcher's board of the room's game as it now stands.
  bool HoldsWatchersBoard(TestClient& client) {
    return client.WaitFor([this](const TestClient& c) {
      return display::TextDump(c.Board()) ==
             display::TextDump(game.load()->screen.SeatBoard(display::kWatcherBoard));
    });
  }

  std::atomic<Game*> game{nullptr};
  ServerUnderTest server;
  std::shared_ptr<server::Room> room;
  TestClient host, guest;
  net::SeatLink seat_two, watch;
};

// Connects `client` with the hello of `link`: true once welcomed, false once refused.
bool TryJoin(TestClient& client, int port, const net::SeatLink& link) {
  if (!client.Connect(port)) return false;
  client.Send(net::ClientMessage{net::Hello{link.room, link.seat, link.token}});
  client.WaitFor([](const TestClient& c) { return c.Last<net::Welcome>() || c.Closed(); });
  return client.Last<net::Welcome>().has_value();
}

bool ClosedWithReason(TestClient& client, const std::string& reason) {
  return client.WaitFor([&reason](const TestClient& c) {
    return c.Closed() && c.Last<net::Refused>() && c.Last<net::Refused>()->reason == reason;
  });
}

// The watcher joins while the first battle waits for seat 2 and is no seat it waits for; it
// sees the board of a seat that holds no cards, the lines and the seats; at a prompt of the
// host's, neither its click nor its F-key is taken, while the host's is; and it comes back to a
// whole board.
TEST(ServerWatchers, AWatcherSeesTheRoomAndNothingItSendsIsTaken) {
  WatchedRoom room;
  room.SetUp();
  EXPECT_TRUE(net::IsWatchLink(room.watch));
  TestClient watcher;
  ASSERT_TRUE(Join(watcher, room.server.Port(), room.watch));
  const net::Welcome welcome = *watcher.Last<net::Welcome>();
  EXPECT_EQ(welcome.seat, net::kWatchSeat);
  EXPECT_FALSE(welcome.host);
  EXPECT_EQ(*net::ParseLink(welcome.link), room.watch);
  EXPECT_TRUE(room.HoldsWatchersBoard(watcher));
  ASSERT_TRUE(watcher.WaitFor([](const TestClient& c) {
    const auto seats = c.Last<net::Seats>();
    return seats && seats->seats.size() == 4 && !c.Messages<net::SideLines>().empty();
  }));
  // The battle still waits for seat 2 alone.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(room.room->Probe().held);
  EXPECT_EQ(room.host.Last<net::Seats>()->seats[1].state, net::SeatState::kAwaited);

  ASSERT_TRUE(Join(room.guest, room.server.Port(), room.seat_two));
  bool checked = false;
  for (int step = 0; step < 400 && !checked; ++step) {
    ASSERT_TRUE(WaitForProbe(*room.room, [](const server::RoomProbe& probe) {
      return !probe.held && probe.waiting && *probe.waiting == WaitKind::kClick;
    }));
    const Game& g = *room.game.load();
    TestClient& decider = g.state.CurrentPlayer == 2 ? room.guest : room.host;
    const InputEvent click = VariedClick(g.state, step);
    if (g.state.CurrentPlayer != 1 || g.state.PlayerTable[1].Control != 1) {
      ASSERT_TRUE(SendTaken(decider, *room.room, click));
      continue;
    }
    const std::uint64_t taken = room.room->Probe().taken;
    const std::string state = StateJson(g.state);
    InputEvent fkey = display::EventOf(InputEvent::Type::kFunctionKey);
    fkey.function_key = 1;
    SendEvent(watcher, click);
    SendEvent(watcher, fkey);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(room.room->Probe().taken, taken);
    EXPECT_EQ(StateJson(room.game.load()->state), state);
    EXPECT_FALSE(watcher.Closed());
    ASSERT_TRUE(SendTaken(room.host, *room.room, click));
    checked = true;
  }
  EXPECT_TRUE(checked);
  ASSERT_TRUE(WaitForProbe(*room.room, [](const server::RoomProbe& probe) {
    return probe.waiting && *probe.waiting != WaitKind::kPause;
  }));
  EXPECT_TRUE(room.HoldsWatchersBoard(watcher));
  EXPECT_TRUE(watcher.Messages<net::Links>().empty());
  EXPECT_TRUE(watcher.BadFrames().empty());

  // Gone and back: a whole board again.
  watcher.Close();
  TestClient again;
  ASSERT_TRUE(Join(again, room.server.Port(), room.watch));
  EXPECT_TRUE(room.HoldsWatchersBoard(again));
  // A watcher is not the host: it may not ask for links.
  again.Send(net::ClientMessage{net::Relink{net::kWatchSeat}});
  EXPECT_TRUE(ClosedWithReason(again, "only the host may ask for a new link"));
}

// One watcher past the room's limit is refused with the reason; once one leaves, another comes.
TEST(ServerWatchers, TheLimitRefusesAWatcherTooManyUntilOneLeaves) {
  server::Settings settings = TestSettings();
  settings.limits.watchers_per_room = 2;
  WatchedRoom room(settings);
  room.SetUp();
  TestClient first, second, third;
  ASSERT_TRUE(TryJoin(first, room.server.Port(), room.watch));
  ASSERT_TRUE(TryJoin(second, room.server.Port(), room.watch));
  EXPECT_FALSE(TryJoin(third, room.server.Port(), room.watch));
  EXPECT_TRUE(ClosedWithReason(third, "the room has no place for another watcher"));
  // The seats are no watchers: seat 2 is still taken.
  ASSERT_TRUE(TryJoin(room.guest, room.server.Port(), room.seat_two));
  first.Close();
  // The room hears of the close a moment after the client has closed: a refused try is made
  // again.
  bool joined = false;
  for (int attempt = 0; attempt < 100 && !joined; ++attempt) {
    TestClient next;
    joined = TryJoin(next, room.server.Port(), room.watch);
    if (!joined) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(joined);
}

// The host's relink of the watch link refuses its watchers and its old link; the new one
// watches. A seat's link, or a token of another seat, is no watch link.
TEST(ServerWatchers, ANewWatchLinkEndsTheOldOne) {
  WatchedRoom room;
  room.SetUp();
  TestClient watcher, old_link, wrong;
  ASSERT_TRUE(Join(watcher, room.server.Port(), room.watch));
  net::SeatLink seat_token = room.watch;
  seat_token.token = room.seat_two.token;
  EXPECT_FALSE(TryJoin(wrong, room.server.Port(), seat_token));
  EXPECT_TRUE(ClosedWithReason(wrong, "the link does not watch this room"));

  room.host.Send(net::ClientMessage{net::Relink{net::kWatchSeat}});
  EXPECT_TRUE(ClosedWithReason(watcher, "the host has given the room a new watch link"));
  ASSERT_TRUE(room.host.WaitFor([&room](const TestClient& c) {
    const auto watch = InvitationOf(c, net::kWatchSeat);
    return watch && watch->token != room.watch.token;
  }));
  EXPECT_FALSE(TryJoin(old_link, room.server.Port(), room.watch));
  EXPECT_TRUE(ClosedWithReason(old_link, "the link does not watch this room"));
  TestClient renewed;
  ASSERT_TRUE(TryJoin(renewed, room.server.Port(), *InvitationOf(room.host, net::kWatchSeat)));
  EXPECT_TRUE(room.HoldsWatchersBoard(renewed));
}

// The room's file keeps the watch link's hash (none: empty); a file from before watch links
// reads as a room without one, and a hash of another form is refused.
TEST(RoomFile, KeepsTheWatchLinksHash) {
  server::RoomRecord record{"0123456789abcdef",
                            {false, "play.example", 8443},
                            {{1, true, std::string(64, 'a'), true, false}},
                            ""};
  server::RoomRecord read;
  std::string error;
  ASSERT_TRUE(server::ParseRoomRecord(server::RoomRecordJson(record), read, error)) << error;
  EXPECT_EQ(read, record);
  const std::string before =
      R"({"version":2,"room":"0123456789abcdef","link_base":{"tls":false,"host":"h","port":1},)"
      R"("seats":[{"seat":1,"host":true,"token_sha256":")" +
      std::string(64, 'a') + R"(","taken":true,"stand_in":false}]})";
  ASSERT_TRUE(server::ParseRoomRecord(before, read, error)) << error;
  EXPECT_EQ(read.watch_token_hash, "");
  for (const std::string& bad : {std::string(63, 'c'), std::string(64, 'C')}) {
    record.watch_token_hash = bad;
    EXPECT_FALSE(server::ParseRoomRecord(server::RoomRecordJson(record), read, error)) << bad;
    EXPECT_EQ(error, "the room's watch_sha256 is neither empty nor a token hash");
  }
}

}  // namespace
