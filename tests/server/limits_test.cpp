// The limits that keep one client from costing the others anything, as a family behind one
// router and an attacker meet them: seats and rooms counted against an address, connections in
// all, rooms nobody came to, and how the server tells each refusal and its own stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/token.h"
#include "server/room_file.h"
#include "server/server_fixture.h"
#include "server/server_state.h"

namespace {

using namespace std::chrono_literals;

// A server whose log the test reads once it has stopped.
struct LoggedServer {
  explicit LoggedServer(const server::Settings& settings)
      : server(settings, RunnerWith(Options{}), log) {
    std::string error;
    started = server.Start(error);
    EXPECT_TRUE(started) << error;
  }
  // The log, all of it once the server has stopped.
  std::string StoppedLog() {
    server.Stop();
    return log.str();
  }
  std::ostringstream log;
  server::Server server;
  bool started = false;
};

// The reason a `create` from a new connection is refused with ("" when it makes a room), after
// checking that the close carries the same reason.
std::string CreateRefusal(int port) {
  TestClient client;
  if (!client.Connect(port)) return "the connection was not taken";
  client.Send(net::ClientMessage{net::CreateRoom{}});
  client.WaitFor([](const TestClient& c) { return c.Closed() || c.Last<net::Welcome>(); });
  if (client.Last<net::Welcome>()) return "";
  const std::optional<net::Refused> refused = client.Last<net::Refused>();
  if (!refused) return "closed without a refusal";
  EXPECT_EQ(client.CloseCode(), 1008);
  EXPECT_EQ(client.CloseReason(), refused->reason);
  return refused->reason;
}

// `count` clients connected, none of which has said hello.
std::vector<std::unique_ptr<TestClient>> Connected(int port, int count) {
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int k = 0; k < count; ++k) {
    clients.push_back(std::make_unique<TestClient>());
    EXPECT_TRUE(clients.back()->Connect(port));
  }
  return clients;
}

bool NoRoomLeft(const server::Server& server) {
  for (int k = 0; k < 500; ++k) {
    if (server.RoomIds().empty()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

TEST(ServerLimits, PageLoadsCountForNothingAndSeatsPastTheLimitAreToldWhy) {
  server::Settings settings = TestSettings();
  settings.limits.seats_per_address = 2;
  LoggedServer logged(settings);
  const int port = logged.server.Port();
  // A family's pages: their requests and their connections before a hello are no seats.
  for (int k = 0; k < 6; ++k)
    EXPECT_NE(HttpGet(port, "/").status, 0);
  const std::vector<std::unique_ptr<TestClient>> pages = Connected(port, 6);
  TestClient first, second;
  ASSERT_TRUE(CreateRoom(first, port));
  ASSERT_TRUE(CreateRoom(second, port));
  EXPECT_EQ(CreateRefusal(port), "too many seats are taken from this address");
  // A seat is given back when its connection ends, and when its hello is refused.
  first.Close();
  std::string refusal = "not tried";
  for (int k = 0; k < 100 && !refusal.empty(); ++k) {
    TestClient no_room;
    ASSERT_TRUE(no_room.Connect(port));
    no_room.Send(net::ClientMessage{net::Hello{"0123456789abcdef", 2, *net::NewToken()}});
    ASSERT_TRUE(no_room.WaitFor([](const TestClient& c) { return c.Closed(); }));
    refusal = no_room.Last<net::Refused>() ? no_room.Last<net::Refused>()->reason : "none";
    if (refusal == "there is no such room") refusal = "";
    if (!refusal.empty()) std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(CreateRefusal(port), "");
  EXPECT_NE(logged.StoppedLog().find("zarubatosu: a seat was refused (127.0.0.1): its address "
                                     "holds 2 seats\n"),
            std::string::npos);
}

TEST(ServerLimits, TheServerTakesAtMostItsConnectionsInAll) {
  server::Settings settings = TestSettings();
  settings.limits.connections = 3;
  LoggedServer logged(settings);
  const int port = logged.server.Port();
  const std::vector<std::unique_ptr<TestClient>> clients = Connected(port, 3);
  TestClient one_more;
  EXPECT_FALSE(one_more.Connect(port));
  clients.back()->Close();
  bool connected = false;
  for (int attempt = 0; attempt < 100 && !connected; ++attempt) {
    TestClient again;
    connected = again.Connect(port);
    if (!connected) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(connected);
  EXPECT_NE(logged.StoppedLog().find("zarubatosu: a connection was closed at once (127.0.0.1): "
                                     "the server holds its 3 connections\n"),
            std::string::npos);
}

// Counts the lines of `log` that start with `prefix`.
int LinesStartingWith(const std::string& log, const std::string& prefix) {
  int count = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    count += line.starts_with(prefix) ? 1 : 0;
  return count;
}

// A connection waiting to be accepted while the process has no file descriptor left: the
// listener waits between its attempts (100 ms), where retrying at once would fill the log's
// budget of the minute within milliseconds and spin a core.
TEST(ServerLimits, OutOfDescriptorsTheListenerWaitsInsteadOfSpinning) {
#if defined(ZARUBATOSU_ADDRESS_SANITIZER) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own checks need file descriptors";
#endif
  LoggedServer logged(TestSettings());
  const int port = logged.server.Port();
  boost::asio::io_context io;
  // Its descriptor taken before they run out; it connects once they have.
  boost::asio::ip::tcp::socket waiting(io, boost::asio::ip::tcp::v4());
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit low = limit;
  low.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY))
    filler.push_back(fd);
  waiting.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
  std::this_thread::sleep_for(500ms);
  for (const int fd : filler)
    close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  // And it takes connections again once descriptors are free.
  EXPECT_NE(HttpGet(port, "/").status, 0);
  const std::string log = logged.StoppedLog();
  const int faults = LinesStartingWith(log, "zarubatosu: a connection could not be accepted: ");
  EXPECT_GE(faults, 1) << log;
  EXPECT_LE(faults, 10) << log;
  EXPECT_EQ(log.find("more session errors this minute are not logged"), std::string::npos) << log;
}

// One client making room after room: past the rooms its address may hold at once, and past
// those it may make in a minute even when it leaves each one.
TEST(ServerLimits, OneAddressMakesOnlySoManyRoomsAtOnceAndAMinute) {
  server::Settings settings = TestSettings();
  settings.limits.rooms_per_address = 2;
  settings.limits.rooms_per_address_a_minute = 3;
  settings.unjoined_room_idle_ms = 100;
  LoggedServer logged(settings);
  const int port = logged.server.Port();
  {
    TestClient first, second;
    ASSERT_TRUE(CreateRoom(first, port));
    ASSERT_TRUE(CreateRoom(second, port));
    EXPECT_EQ(CreateRefusal(port), "too many rooms are open from this address");
  }
  ASSERT_TRUE(NoRoomLeft(logged.server));
  {
    TestClient third;
    ASSERT_TRUE(CreateRoom(third, port));
  }
  ASSERT_TRUE(NoRoomLeft(logged.server));
  EXPECT_EQ(CreateRefusal(port), "too many rooms were made from this address in the last minute");
  const std::string log = logged.StoppedLog();
  EXPECT_NE(log.find("zarubatosu: a room was refused (127.0.0.1): too many rooms are open from "
                     "this address\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("zarubatosu: a room was refused (127.0.0.1): too many rooms were made from "
                     "this address in the last minute\n"),
            std::string::npos)
      << log;
  // Each room left by its maker is told when it goes.
  EXPECT_EQ(LinesStartingWith(log,
                              "zarubatosu: a room nobody came to was closed (127.0.0.1): "
                              "its maker left it"),
            3)
      << log;
}

TEST(ServerLimits, ARoomOnlyItsMakerWasEverInClosesSoonerThanOneSomebodyCameTo) {
  server::Settings settings = TestSettings();
  settings.room_idle_ms = 600'000;
  settings.unjoined_room_idle_ms = 100;
  ServerUnderTest server(settings);
  {
    TestClient maker;
    ASSERT_TRUE(CreateRoom(maker, server.Port()));
  }
  ASSERT_TRUE(NoRoomLeft(*server.server));
  TestClient host;
  ASSERT_TRUE(CreateRoom(host, server.Port()));
  const net::Parsed<net::SeatLink> link = net::ParseLink(host.Last<net::Welcome>()->link);
  ASSERT_TRUE(link);
  {
    // The host comes back on a second connection (a reload): the room has been joined.
    TestClient again;
    ASSERT_TRUE(Join(again, server.Port(), *link));
    host.Close();
  }
  // Ten times the wait of a room nobody came to, and it is still there.
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(server.server->RoomIds().size(), 1u);
}

// After a restart a room whose game never reached a turn start is one nobody came to: it does
// not stay the whole --room-idle again.
TEST(ServerLimits, ARoomMadeAndLeftIsNotKeptLongerByARestart) {
  TempDir dir;
  server::Settings settings = TestSettings();
  settings.state_dir = (dir.path / "rooms").string();
  settings.room_idle_ms = 600'000;
  {
    ServerUnderTest first(settings);
    TestClient maker;
    ASSERT_TRUE(CreateRoom(maker, first.Port()));
    first.server->FlushFiles();
  }
  settings.unjoined_room_idle_ms = 500;
  ServerUnderTest second(settings);
  EXPECT_EQ(second.server->RoomIds().size(), 1u);
  EXPECT_TRUE(NoRoomLeft(*second.server));
  second.server->FlushFiles();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path / "rooms"));
}

TEST(ServerLimits, AStoppingServerClosesEachClientWithItsReason) {
  ServerUnderTest server(TestSettings());
  TestClient host, waiting;
  ASSERT_TRUE(CreateRoom(host, server.Port()));
  ASSERT_TRUE(waiting.Connect(server.Port()));
  server.server->Stop();
  for (TestClient* client : {&host, &waiting}) {
    ASSERT_TRUE(client->WaitFor([](const TestClient& c) { return c.Closed(); }));
    EXPECT_EQ(client->CloseCode(), 1001);
    EXPECT_EQ(client->CloseReason(), "the server is stopping");
    // No refusal: the client comes back to a server that brings its rooms back.
    EXPECT_FALSE(client->Last<net::Refused>());
  }
}

TEST(ServerLimits, ARoomTheDiskCannotKeepIsRefusedAndLeavesNothing) {
  TempDir dir;
  const std::filesystem::path rooms = dir.path / "rooms";
  server::Settings settings = TestSettings();
  settings.state_dir = rooms.string();
  LoggedServer logged(settings);
  const int port = logged.server.Port();
  // The folder can no longer take a file: a file stands in its place.
  std::filesystem::remove_all(rooms);
  std::ofstream(rooms) << "";
  EXPECT_EQ(CreateRefusal(port), "the server cannot keep another room");
  EXPECT_TRUE(logged.server.RoomIds().empty());
  std::filesystem::remove(rooms);
  std::filesystem::create_directories(rooms);
  TestClient host;
  ASSERT_TRUE(CreateRoom(host, port));
  // The room is on the disk before its host is welcomed.
  const std::vector<std::string> ids = logged.server.RoomIds();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(server::RoomFilePath(rooms.string(), ids.front())));
  EXPECT_NE(logged.StoppedLog().find("zarubatosu: cannot keep a new room in"), std::string::npos);
}

TEST(ServerLimits, TheConnectionsFitTheFileLimitAndTheSoftLimitIsRaised) {
  server::Settings settings = TestSettings();
  settings.limits.connections = 1000;
  settings.limits.rooms = 10;
  std::ostringstream log;
  server::ServerState state(settings, RunnerWith(Options{}), log);
  // Half the files for the connections, the other half for the rest; a limit above twice the
  // connections changes nothing.
  state.FitConnectionsTo(4000);
  state.FitConnectionsTo(256);
  EXPECT_EQ(log.str(),
            "zarubatosu: the process may open 256 files: at most 128 connections are "
            "taken at once\n");
  std::vector<std::shared_ptr<server::ConnectionSlot>> slots;
  for (int k = 0; k < 128; ++k)
    slots.push_back(state.TakeSlot("127.0.0.1"));
  EXPECT_NE(slots.back(), nullptr);
  EXPECT_EQ(state.TakeSlot("127.0.0.1"), nullptr);
  slots.pop_back();
  EXPECT_NE(state.TakeSlot("127.0.0.1"), nullptr);

  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max < 2) GTEST_SKIP() << "no hard limit";
  rlimit lowered = limit;
  lowered.rlim_cur = limit.rlim_max / 2;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  { ServerUnderTest server(TestSettings()); }
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
}

TEST(ServerLimits, OnAWildcardAddressLinksAndPagesNameAnAddressOthersReach) {
  server::Settings settings = TestSettings();
  settings.address = "0.0.0.0";
  std::ostringstream log;
  server::ServerState state(settings, RunnerWith(Options{}), log);
  state.SetPort(8080);
  const std::vector<std::string> reachable = server::ReachableAddresses("0.0.0.0");
  for (const char* local : {"localhost", "127.0.0.1", "0.0.0.0"}) {
    SCOPED_TRACE(local);
    const server::LinkBase base = state.LinkBaseFor(server::LinkBase{false, local, 8080});
    EXPECT_EQ(base.host, reachable.empty() ? std::string(local) : reachable.front());
  }
  const std::vector<std::string> pages = server::PageAddresses(settings, 8080);
  ASSERT_EQ(pages.size(), std::max<std::size_t>(reachable.size(), 1));
  if (!reachable.empty()) {
    EXPECT_EQ(pages.front(), "http://" + reachable.front() + ":8080/");
  }
  std::ostringstream out;
  server::TellPageAddresses(settings, 8080, out, " (Ctrl+C stops it)");
  EXPECT_EQ(out.str().rfind("zarubatosu: serving at " + pages.front() + " (Ctrl+C stops it)\n", 0),
            0u);
}

TEST(ServerLimits, ReachableAddressesLeaveOutThoseOfThisMachineAlone) {
  const std::vector<std::string> interfaces = {
      "127.0.0.1", "::1", "169.254.3.4", "fe80::1", "192.168.1.5", "2001:db8::5", "10.0.0.2"};
  const struct {
    const char* listen;
    std::vector<std::string> reachable;
  } cases[] = {
      {"0.0.0.0", {"192.168.1.5", "10.0.0.2"}},
      {"::", {"192.168.1.5", "10.0.0.2", "2001:db8::5"}},
      {"127.0.0.1", {}},
      {"192.168.1.5", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listen);
    EXPECT_EQ(server::ReachableOf(interfaces, c.listen), c.reachable);
  }
}

TEST(ServerLimits, TheAddressesOfOneRouterAreCountedAsOne) {
  const struct {
    const char* address;
    const char* key;
  } cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"::1", "::/64"},
      {"not an address", "not an address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(server::LimitKey(c.address), c.key);
  }
}

}  // namespace
