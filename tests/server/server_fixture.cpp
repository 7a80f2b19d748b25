/*
 * Runs a real server inside the test process and drives it over real connections. Rooms get their
 * game from a runner that calls the program's own run function. The helpers then build on one
 * another: a host connects and asks for a room, setup answers go out one at a time, and other
 * clients join with links read from the host's messages. Room state is polled through probes and
 * client state through received messages, so each step waits for its effect before the next one
 * starts.
 */
#include "server/server_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "flow/course.h"
#include "game/game.h"
#include "net/link.h"
#include "program/program.h"
#include "program/serve.h"

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "zarubatosu-server-XXXXXX").string();
  // mkdtemp writes the chosen name over the trailing X characters, so the pattern must be a
  // writable string.
  path = mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failure instead of throwing, which would end the
  // process from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

server::GameRunner RunnerWith(Options options, std::function<void(Game&)> before) {
  // Options and hook are captured by copy because the runner outlives this call.
  return [options, before](display::Backend& backend, net::Computers computers,
                           const server::GameBody& body) {
    return RunProgram(backend, RoomOptions(options, computers), nullptr, std::cerr,
                      [&](Game& g, std::optional<std::int64_t> seed) {
                        // The hook defaults to an empty function, and calling one would throw.
                        if (before) before(g);
                        body(g, seed);
                      });
  };
}

server::Settings TestSettings() {
  server::Settings settings;
  // Port 0 lets the system pick, so the number to connect to comes from Port(), not from these
  // settings.
  settings.port = 0;
  settings.io_threads = 2;
  // A test plays faster than a person clicks.
  settings.limits.messages_per_second = 100'000;
  settings.limits.message_burst = 100'000;
  return settings;
}

ServerUnderTest::ServerUnderTest(server::Settings s, server::GameRunner runner)
    : settings(std::move(s)),
      server(std::make_unique<server::Server>(settings, std::move(runner), std::cerr)) {
  std::string error;
  // A constructor cannot use gtest's ASSERT macros, which return from the function, so a failed
  // start ends the whole run.
  if (!server->Start(error)) {
    std::cerr << "the server under test did not start: " << error << "\n";
    std::abort();
  }
}

ServerUnderTest::~ServerUnderTest() {
  server->Stop();
}

// Null when there is no room and also when there are several.
std::shared_ptr<server::Room> ServerUnderTest::OnlyRoom() const {
  const std::vector<std::string> ids = server->RoomIds();
  return ids.size() == 1 ? server->FindRoom(ids.front()) : nullptr;
}

bool WaitForProbe(const server::Room& room,
                  const std::function<bool(const server::RoomProbe&)>& test,
                  std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The deadline is checked before the probe, so a zero timeout returns false without looking at
  // the room.
  while (std::chrono::steady_clock::now() < deadline) {
    if (test(room.Probe())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

void SendEvent(TestClient& client, const display::InputEvent& event) {
  // A failed assertion leaves only this function; SendTaken still goes on to wait.
  const std::optional<net::ClientMessage> message = net::MessageOfEvent(event);
  ASSERT_TRUE(message) << "an event the protocol does not carry";
  client.Send(*message);
}

bool SendTaken(TestClient& client, const server::Room& room, const display::InputEvent& event) {
  // Read before sending: if the room took the event first, the wait would be for yet another one.
  const std::uint64_t taken = room.Probe().taken;
  SendEvent(client, event);
  return WaitForProbe(room,
                      [taken](const server::RoomProbe& probe) { return probe.taken > taken; });
}

display::InputEvent VariedClick(const GameState& state, int step) {
  std::vector<std::pair<int, int>> places;
  for (int k = 0; k < 6; ++k)
    places.emplace_back(580, 70 + 36 * k);
  for (int q = 1; q <= 8; ++q)
    places.emplace_back(545 + 50 * ((q - 1) / 4), 300 + 42 * ((q - 1) % 4));
  for (int q = 1; q <= state.PlayerCount; ++q) {
    // With BandRows 6 and BandOffset 0, band 1 has top 36 and gets clicks at y 54, x 32 to 392;
    // band 5 has top 468 and is left out as too low.
    const int top = 18 * (q * state.BandRows + state.BandOffset) - 72;
    for (int k = 1; k <= 6 && top >= 0 && top + 18 < 432; ++k)
      places.emplace_back(72 * k - 40, top + 18);
  }
  // The 14 fixed places keep the divisor above zero. With 20 places, step 3 gives 21 % 20 = 1, the
  // point (580, 106).
  const auto& [x, y] = places[static_cast<std::size_t>(step * 7) % places.size()];
  return ClickEvent(x, y);
}

bool CreateRoom(TestClient& host, int port, net::CreateRoom create) {
  if (!host.Connect(port)) return false;
  host.Send(net::ClientMessage{create});
  return host.WaitFor([](const TestClient& c) { return c.Last<net::Welcome>().has_value(); });
}

bool AnswerSetup(TestClient& host, const server::Room& room, const SetupAnswers& answers) {
  for (const display::InputEvent& event : SetupEvents(answers)) {
    // An answer goes out only while the game waits for something other than a pause.
    if (!WaitForProbe(room, [](const server::RoomProbe& probe) {
          return probe.waiting && *probe.waiting != display::WaitKind::kPause;
        }))
      return false;
    if (!SendTaken(host, room, event)) return false;
  }
  return true;
}

std::shared_ptr<server::Room> HeldRoom(TestClient& host, const ServerUnderTest& server,
                                       const SetupAnswers& answers) {
  if (!CreateRoom(host, server.Port())) return nullptr;
  std::shared_ptr<server::Room> room = server.OnlyRoom();
  // AnswerSetup returns once the last answer is taken, so the hold is awaited here, then the watch
  // link, which reaches the host as a separate message.
  if (!room || !AnswerSetup(host, *room, answers) ||
      !WaitForProbe(*room, [](const server::RoomProbe& probe) { return probe.held; }) ||
      !host.WaitFor(
          [](const TestClient& c) { return InvitationOf(c, net::kWatchSeat).has_value(); }))
    return nullptr;
  return room;
}

std::optional<net::SeatLink> InvitationOf(const TestClient& host, int seat) {
  const std::optional<net::Links> links = host.Last<net::Links>();
  if (!links) return std::nullopt;
  for (const net::Invitation& invitation : links->links) {
    if (invitation.seat != seat) continue;
    const net::Parsed<net::SeatLink> link = net::ParseLink(invitation.link);
    // A link that does not parse is passed over and the search goes on.
    if (link) return *link;
  }
  return std::nullopt;
}

bool Join(TestClient& client, int port, const net::SeatLink& link) {
  if (!client.Connect(port)) return false;
  client.Send(net::ClientMessage{net::Hello{link.room, link.seat, link.token}});
  return client.WaitFor([](const TestClient& c) { return c.Last<net::Welcome>().has_value(); });
}

int TimesSent(const TestClient& client, const std::vector<display::SideLine>& lines) {
  int times = 0;
  for (const net::SideLines& message : client.Messages<net::SideLines>()) {
    const std::vector<display::SideLine>& sent = message.lines;
    // Adding on the left avoids unsigned wraparound when a message is shorter than the lines
    // sought. Overlapping runs each count: {a, a} is found twice in {a, a, a}. A run split over
    // two messages is not found.
    for (std::size_t at = 0; at + lines.size() <= sent.size(); ++at) {
      if (std::equal(lines.begin(), lines.end(), sent.begin() + static_cast<std::ptrdiff_t>(at)))
        ++times;
    }
  }
  return times;
}
