// The server with the disk's flushes slowed (slow_fsync, put before the C library by the test's
// environment): making a room, joining it and playing on hand its files to the writer, so that
// no other connection and no room's game waits for the disk meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "game/game.h"
#include "net/token.h"
#include "server/server_fixture.h"
#include "support/game_driver.h"

namespace {

using display::WaitKind;
using Clock = std::chrono::steady_clock;

// How long each flush of the state folder takes, and the most a connection may wait while one is
// under way: half of it, far above an answer's own time and far below a single flush.
constexpr std::chrono::milliseconds kSlowFlush(1500);
constexpr std::chrono::milliseconds kNoStall = kSlowFlush / 2;

std::chrono::milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// A new connection's answer: a hello to a room that is not there, refused through the server's
// list of rooms.
std::chrono::milliseconds NewConnectionsAnswer(int port) {
  const Clock::time_point start = Clock::now();
  TestClient probe;
  EXPECT_TRUE(probe.Connect(port));
  probe.Send(net::ClientMessage{net::Hello{*net::NewRoomId(), 1, *net::NewToken()}});
  EXPECT_TRUE(
      probe.WaitFor([](const TestClient& c) { return c.Last<net::Refused>().has_value(); }));
  return Since(start);
}

// The state folder, with every flush under it slowed for as long as the test runs.
struct SlowDisk {
  SlowDisk() {
    setenv("ZARUBATOSU_SLOW_FSYNC_MS", std::to_string(kSlowFlush.count()).c_str(), 1);
    setenv("ZARUBATOSU_SLOW_FSYNC_DIR", state.path.c_str(), 1);
  }
  ~SlowDisk() { unsetenv("ZARUBATOSU_SLOW_FSYNC_DIR"); }
  TempDir state;
};

TEST(ServerStall, RoomsMadeJoinedAndPlayedOnASlowDiskStallNoOtherConnectionNorTheirGames) {
  SlowDisk disk;
  server::Settings settings = TestSettings();
  settings.state_dir = disk.state.path.string();
  Options options;
  options.seed = 5;
  std::atomic<Game*> game{nullptr};
  // The first room's game; the second room is only made.
  ServerUnderTest server(settings, RunnerWith(options, [&](Game& g) {
                           Game* none = nullptr;
                           game.compare_exchange_strong(none, &g);
                         }));

  // A room made: its files go to the disk while the next connection is answered.
  TestClient host;
  Clock::time_point start = Clock::now();
  ASSERT_TRUE(CreateRoom(host, server.Port()));
  EXPECT_LT(Since(start), kNoStall) << "making a room waited for the disk";
  EXPECT_LT(NewConnectionsAnswer(server.Port()), kNoStall);
  const std::shared_ptr<server::Room> room = server.OnlyRoom();
  ASSERT_TRUE(room);

  // A second room while the first one's files are still on their way.
  TestClient other_host;
  start = Clock::now();
  ASSERT_TRUE(CreateRoom(other_host, server.Port()));
  EXPECT_LT(Since(start), kNoStall);

  // A seat's first taking writes the room's file: neither the room's game nor a new connection
  // waits for it.
  ASSERT_TRUE(AnswerSetup(host, *room, TableAnswers(4, {true, true, false, false}, 5, 0, 0)));
  ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return InvitationOf(c, 2).has_value(); }));
  TestClient guest;
  ASSERT_TRUE(Join(guest, server.Port(), *InvitationOf(host, 2)));
  start = Clock::now();
  (void)room->Probe();
  EXPECT_LT(Since(start), kNoStall) << "the room's mutex was held across the disk";
  EXPECT_LT(NewConnectionsAnswer(server.Port()), kNoStall);

  // The game plays on through its turn starts, each saved, with no click waiting for the disk.
  ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) {
    return !probe.held && probe.waiting && *probe.waiting == WaitKind::kClick;
  }));
  for (int step = 0; step < 12; ++step) {
    ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) {
      return probe.waiting && *probe.waiting == WaitKind::kClick;
    }));
    TestClient& seat = game.load()->state.CurrentPlayer == 2 ? guest : host;
    start = Clock::now();
    ASSERT_TRUE(SendTaken(seat, *room, VariedClick(game.load()->state, step)));
    EXPECT_LT(Since(start), kNoStall) << "a click at step " << step << " waited for the disk";
  }

  // And the disk was slow indeed: what was handed over takes at least one slowed flush.
  start = Clock::now();
  server.server->FlushFiles();
  EXPECT_GE(Since(start), kSlowFlush / 2) << "the flushes were not slowed: the test proves nothing";
}

}  // namespace
