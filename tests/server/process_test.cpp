// The server as its own process: killed without warning in the middle of a game, the program
// started again on the same state folder brings the room back where its last turn start left
// it, and the host's link still holds the seat.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <chrono>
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

// `zarubatosu --serve` on 127.0.0.1:`port`, its rooms kept in `state_dir`.
pid_t StartServer(int port, const std::string& state_dir) {
  const pid_t pid = fork();
  if (pid == 0) {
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
