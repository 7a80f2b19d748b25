// The server on a state folder whose disk fails where permissions cannot make it fail for root
// (fail_files, put before the C library by the test's environment): a folder that cannot be
// listed at the start, and one that cannot be flushed while rooms are saved in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/game.h"
#include "game/keeper_faults.h"
#include "log/save_fault_lines.h"
#include "server/room_file.h"
#include "server/server_fixture.h"
#include "support/game_driver.h"

namespace {

namespace fs = std::filesystem;

// The state folder inside a temporary folder, so that the file that turns its flush's fault on
// stands beside it; the faults' variables name it from construction to the end of the scope.
struct FailingDisk {
  FailingDisk() {
    fs::create_directory(rooms);
    setenv("ZARUBATOSU_FAIL_FLUSH_DIR", rooms.c_str(), 1);
  }
  ~FailingDisk() {
    unsetenv("ZARUBATOSU_FAIL_FLUSH_DIR");
    unsetenv("ZARUBATOSU_FAIL_LIST_DIR");
  }
  void FailListing() { setenv("ZARUBATOSU_FAIL_LIST_DIR", rooms.c_str(), 1); }
  void FailFlushes() { std::ofstream(rooms.string() + ".fail-flush") << "on\n"; }
  void FlushAgain() { fs::remove(rooms.string() + ".fail-flush"); }

  TempDir temporary;
  fs::path rooms = temporary.path / "rooms";
};

// A restart that cannot list the state folder says so in one line with the system's reason and
// serves on: a client of a room it could not bring back is told there is no such room, a new
// room is made, and the files of the room left behind stay on the disk.
TEST(ServerFault, AStateFolderThatCannotBeListedIsToldAndTheServerServesOn) {
  FailingDisk disk;
  server::Settings settings = TestSettings();
  settings.state_dir = disk.rooms.string();
  std::string id;
  net::SeatLink host_link;
  {
    ServerUnderTest first(settings);
    TestClient host;
    ASSERT_TRUE(CreateRoom(host, first.Port()));
    id = first.OnlyRoom()->Id();
    host_link = *net::ParseLink(host.Last<net::Welcome>()->link);
    first.server->FlushFiles();
  }
  disk.FailListing();
  std::ostringstream log;
  server::Server second(settings, RunnerWith({}), log);
  std::string error;
  ASSERT_TRUE(second.Start(error)) << error;
  // Without the fault (the library not loaded) the rest would wait for a refusal in vain.
  ASSERT_EQ(log.str(), "zarubatosu: cannot list the rooms kept in " + settings.state_dir +
                           ": Permission denied: the rooms not listed are not brought back\n");
  TestClient guest;
  ASSERT_TRUE(guest.Connect(second.Port()));
  guest.Send(net::ClientMessage{net::Hello{host_link.room, host_link.seat, host_link.token}});
  EXPECT_TRUE(guest.WaitFor([](const TestClient& c) {
    const std::optional<net::Refused> refused = c.Last<net::Refused>();
    return refused && refused->reason == "there is no such room";
  }));
  TestClient host;
  EXPECT_TRUE(CreateRoom(host, second.Port()));
  second.Stop();
  EXPECT_TRUE(fs::exists(server::RoomFilePath(settings.state_dir, id)));
}

// A room's file renamed into place in a folder that then cannot be flushed is told to the host
// as saved but not safely, once; once the folder is flushed again, that saving works again.
TEST(ServerFault, AFolderThatCannotBeFlushedIsToldToTheHostAsNotSafe) {
  FailingDisk disk;
  server::Settings settings = TestSettings();
  settings.state_dir = disk.rooms.string();
  std::atomic<Game*> game{nullptr};
  ServerUnderTest server(settings, RunnerWith({}, [&](Game& g) { game = &g; }));
  TestClient host, guest;
  ASSERT_TRUE(CreateRoom(host, server.Port()));
  const std::shared_ptr<server::Room> room = server.OnlyRoom();
  server.server->FlushFiles();
  disk.FailFlushes();
  // The first battle's links are kept in the room's file.
  ASSERT_TRUE(AnswerSetup(host, *room, TableAnswers(4, {true, true, false, false}, 5, 0, 0)));
  ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return InvitationOf(c, 2).has_value(); }));
  const Language language = game.load()->language;
  const std::vector<display::SideLine> not_safe =
      KeepingFailedLines({KeeperFault::Kind::kNotDurable, "Input/output error"}, language);
  EXPECT_TRUE(host.WaitFor([&](const TestClient& h) { return TimesSent(h, not_safe) == 1; }));
  server.server->FlushFiles();
  disk.FlushAgain();
  // A seat's first taking writes the room's file again.
  ASSERT_TRUE(Join(guest, server.Port(), *InvitationOf(host, 2)));
  const std::vector<display::SideLine> again = KeepingWorksAgainLines(language);
  EXPECT_TRUE(host.WaitFor([&](const TestClient& h) { return TimesSent(h, again) == 1; }));
  EXPECT_EQ(TimesSent(host, not_safe), 1);
  EXPECT_EQ(TimesSent(guest, not_safe), 0);
}

}  // namespace
