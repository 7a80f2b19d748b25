// The server as its own process: killed without warning in the middle of a game, the program
// started again on the same state folder brings the room back where its last turn start left
// it, and the host's link still holds the seat; and every room, no more than a second behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "display/board_surface.h"
#include "flow/setup_answers.h"
#include "net/link.h"
#include "net/message.h"
#include "server/server_fixture.h"

namespace {

// A port on the loopback address that nothing listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

// `zarubatosu --serve` on 127.0.0.1:`port`, its rooms kept in `state_dir`; its standard error
// goes to `err_fd` when one is given.
pid_t StartServer(int port, const std::string& state_dir, int err_fd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    execl(ZARUBATOSU_PROGRAM, ZARUBATOSU_PROGRAM, "--serve", "--listen", listen.c_str(),
          "--state-dir", state_dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Connects `client` once the server takes connections, within ten seconds.
bool ConnectWhenUp(TestClient& client, int port) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (client.Connect(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The text of the client's board once it has stood still for `still`, within 30 seconds.
std::string SettledBoard(const TestClient& client, std::chrono::milliseconds still) {
  std::string last = display::TextDump(client.Board());
  auto since = std::chrono::steady_clock::now();
  const auto deadline = since + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string now = display::TextDump(client.Board());
    if (now != last) {
      last = now;
      since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - since >= still) {
      return now;
    }
  }
  return "";
}

}  // namespace

TEST(ServerProcess, KilledInAGameAndStartedAgainItBringsTheRoomBack) {
  TempDir state;
  const int port = FreePort();
  pid_t server = StartServer(port, state.path.string());
  ASSERT_GT(server, 0);
  TestClient host;
  ASSERT_TRUE(ConnectWhenUp(host, port));
  host.Send(net::ClientMessage{net::CreateRoom{}});
  ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return c.Last<net::Welcome>().has_value(); }));
  const net::SeatLink link = *net::ParseLink(host.Last<net::Welcome>()->link);
  // Four computers whose every notice waits for a click: the game goes on one notice a click,
  // so that it stands still wherever the host stops clicking.
  SetupAnswers answers;
  answers.players = 4;
  answers.persons = {false, false, false, false};
  answers.message_time = 9;
  for (const display::InputEvent& event : SetupEvents(answers)) {
    host.Send(*net::MessageOfEvent(event));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Every board the game stood at, the battle's turns well begun.
  std::vector<std::string> seen;
  for (int click = 0; click < 40; ++click) {
    seen.push_back(SettledBoard(host, std::chrono::milliseconds(300)));
    host.Send(*net::MessageOfEvent(ClickEvent(320, 216)));
  }
  ASSERT_NE(seen.back().find("PLAYER"), std::string::npos) << seen.back();

  ASSERT_EQ(kill(server, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(server, &status, 0), server);
  host.Close();

  server = StartServer(port, state.path.string());
  TestClient back;
  ASSERT_TRUE(ConnectWhenUp(back, port));
  back.Send(net::ClientMessage{net::Hello{link.room, link.seat, link.token}});
  ASSERT_TRUE(back.WaitFor([](const TestClient& c) { return c.Last<net::Welcome>().has_value(); }));
  EXPECT_TRUE(back.Last<net::Welcome>()->host);
  // The room goes on from its last turn start with the same draws: it stands at a notice the
  // game stood at before, in the middle of the battle, not at the setup.
  const std::string after = SettledBoard(back, std::chrono::milliseconds(1000));
  EXPECT_NE(after.find("PLAYER"), std::string::npos) << after;
  EXPECT_NE(std::find(seen.begin() + 1, seen.end(), after), seen.end()) << after;

  kill(server, SIGKILL);
  waitpid(server, &status, 0);
}

// A second program on the state folder of a running server says so in one line and fails; the
// first goes on with its room.
TEST(ServerProcess, ASecondServerOnTheStateFolderRefusesToStart) {
  TempDir state;
  const int port = FreePort();
  const pid_t first = StartServer(port, state.path.string());
  ASSERT_GT(first, 0);
  TestClient host;
  ASSERT_TRUE(ConnectWhenUp(host, port));
  host.Send(net::ClientMessage{net::CreateRoom{}});
  ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return c.Last<net::Welcome>().has_value(); }));
  const net::SeatLink link = *net::ParseLink(host.Last<net::Welcome>()->link);
  host.Close();

  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t second = StartServer(FreePort(), state.path.string(), err[1]);
  close(err[1]);
  ASSERT_GT(second, 0);
  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((ended = waitpid(second, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    kill(second, SIGKILL);
    waitpid(second, &status, 0);
  }
  std::string said;
  char buffer[512];
  for (ssize_t got = 0; (got = read(err[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  close(err[0]);
  EXPECT_EQ(ended, second) << "the second server did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
  // Its last word (the lines before it are of the page's files, whatever the build).
  const std::string refusal = "zarubatosu: another server keeps its rooms in " +
                              state.path.string() + ": this one does not start\n";
  EXPECT_TRUE(said.ends_with(refusal)) << said;

  TestClient back;
  ASSERT_TRUE(ConnectWhenUp(back, port));
  back.Send(net::ClientMessage{net::Hello{link.room, link.seat, link.token}});
  EXPECT_TRUE(back.WaitFor([](const TestClient& c) { return c.Last<net::Welcome>().has_value(); }));
  kill(first, SIGKILL);
  waitpid(first, &status, 0);
}

namespace {

using Clock = std::chrono::steady_clock;

// The seat the status column names as playing (the digits under "PLAYER"), 0 none.
int SeatPlaying(const display::BoardSurface& board) {
  if (board.TextAt(70, 3, 6) != "PLAYER") return 0;
  const std::string digits = board.TextAt(72, 5, 3);
  const std::size_t first = digits.find_first_of("0123456789");
  return first == std::string::npos ? 0 : std::stoi(digits.substr(first));
}

// One room of computers played on by its host, one notice a click, and every board its host
// was shown with when it was first shown.
struct PacedRoom {
  TestClient host;
  net::SeatLink link;
  std::vector<std::pair<Clock::time_point, std::string>> boards;
  std::vector<Clock::time_point> turn_starts;  // when the board first named a new seat playing
  int seat = 0;
  Clock::time_point changed = Clock::now();
  bool clicked = false;

  // Looks at the host's board: a new board is kept; one that has stood still for `still`
  // (the notice waits) gets one click.
  void Step(std::chrono::milliseconds still) {
    const display::BoardSurface board = host.Board();
    std::string text = display::TextDump(board);
    const Clock::time_point now = Clock::now();
    if (boards.empty() || boards.back().second != text) {
      boards.emplace_back(now, std::move(text));
      changed = now;
      clicked = false;
      const int playing = SeatPlaying(board);
      if (playing != 0 && playing != seat) turn_starts.push_back(now);
      if (playing != 0) seat = playing;
    } else if (!clicked && now - changed >= still) {
      host.Send(*net::MessageOfEvent(ClickEvent(320, 216)));
      clicked = true;
    }
  }
};

}  // namespace

// Killed without warning, the server brings every room back at a turn start no older than
// one second of play before the kill, or the last one before that second when turns are
// slower: the saves are coalesced, never further behind than that.
TEST(ServerProcess, KilledItBringsEveryRoomBackNoMoreThanASecondBehind) {
  constexpr int kRooms = 3;
  constexpr auto kPlay = std::chrono::seconds(6);
  constexpr auto kBound = std::chrono::seconds(1);
  TempDir state;
  const int port = FreePort();
  pid_t server = StartServer(port, state.path.string());
  ASSERT_GT(server, 0);
  std::vector<std::unique_ptr<PacedRoom>> rooms;
  SetupAnswers answers;
  answers.players = 4;
  answers.persons = {false, false, false, false};
  answers.message_time = 9;
  for (int r = 0; r < kRooms; ++r) {
    auto room = std::make_unique<PacedRoom>();
    ASSERT_TRUE(ConnectWhenUp(room->host, port));
    room->host.Send(net::ClientMessage{net::CreateRoom{}});
    ASSERT_TRUE(
        room->host.WaitFor([](const TestClient& c) { return c.Last<net::Welcome>().has_value(); }));
    room->link = *net::ParseLink(room->host.Last<net::Welcome>()->link);
    for (const display::InputEvent& event : SetupEvents(answers)) {
      room->host.Send(*net::MessageOfEvent(event));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    rooms.push_back(std::move(room));
  }
  const Clock::time_point end = Clock::now() + kPlay;
  while (Clock::now() < end) {
    for (auto& room : rooms)
      room->Step(std::chrono::milliseconds(60));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const Clock::time_point killed = Clock::now();
  ASSERT_EQ(kill(server, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(server, &status, 0), server);

  server = StartServer(port, state.path.string());
  for (auto& room : rooms) {
    ASSERT_GE(room->turn_starts.size(), 3u) << "the rooms played too few turns to tell";
    room->host.Close();
    TestClient back;
    ASSERT_TRUE(ConnectWhenUp(back, port));
    back.Send(net::ClientMessage{net::Hello{room->link.room, room->link.seat, room->link.token}});
    ASSERT_TRUE(
        back.WaitFor([](const TestClient& c) { return c.Last<net::Welcome>().has_value(); }));
    const std::string after = SettledBoard(back, std::chrono::milliseconds(1000));
    // The turn start the room must be at or past: the last one shown a second before the kill.
    Clock::time_point due = room->turn_starts.front();
    for (const Clock::time_point start : room->turn_starts) {
      if (start <= killed - kBound) due = start;
    }
    const auto shown = std::find_if(room->boards.rbegin(), room->boards.rend(),
                                    [&](const auto& board) { return board.second == after; });
    ASSERT_NE(shown, room->boards.rend()) << "the room came back at a board never shown:\n"
                                          << after;
    EXPECT_GE(shown->first, due)
        << "the room came back "
        << std::chrono::duration_cast<std::chrono::milliseconds>(killed - shown->first).count()
        << " ms before the kill";
  }
  kill(server, SIGKILL);
  waitpid(server, &status, 0);
}
