// A server on a free loopback port for one test, its rooms running the program's course as
// `--serve` runs it, and the steps every room test takes: a room made, its setup answered, its
// seats joined through the links the host receives.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/backend.h"
#include "display/side_text.h"
#include "flow/setup_answers.h"
#include "game/game_state.h"
#include "net/link.h"
#include "program/options.h"
#include "server/room.h"
#include "server/server.h"
#include "server/test_client.h"

// A temporary folder, removed with everything in it at the end of its scope.
struct TempDir {
  TempDir();
  ~TempDir();
  std::filesystem::path path;
};

// The program's run for each room, with `options` (a seed), and `before` called on the game
// before the room's body runs (to watch it).
server::GameRunner RunnerWith(Options options, std::function<void(Game&)> before = {});

struct ServerUnderTest {
  explicit ServerUnderTest(server::Settings settings = {},
                           server::GameRunner runner = RunnerWith({}));
  ~ServerUnderTest();
  int Port() const { return server->Port(); }
  std::shared_ptr<server::Room> OnlyRoom() const;

  server::Settings settings;
  std::unique_ptr<server::Server> server;
};

// Settings for the tests: a free port, and no limit on how fast a client sends.
server::Settings TestSettings();

// Waits until the room's probe satisfies `test`; false after `timeout`.
bool WaitForProbe(const server::Room& room,
                  const std::function<bool(const server::RoomProbe&)>& test,
                  std::chrono::milliseconds timeout = kPatience);
// Sends `event` from `client` and waits until the room has taken one more event.
bool SendTaken(TestClient& client, const server::Room& room, const display::InputEvent& event);
void SendEvent(TestClient& client, const display::InputEvent& event);

// A click on one of the places a prompt offers (a button of the status column, a player button,
// a ship of some band), a different one at each step, so that a game clicked on moves on.
display::InputEvent VariedClick(const GameState& state, int step);

// A host connected with a new room, made as `create` asks, whose welcome has arrived.
bool CreateRoom(TestClient& host, int port, net::CreateRoom create = {});
// The setup's answers sent by the host one at a time; true when the room holds the first battle
// for its seats (or, with no other person seat, plays on).
bool AnswerSetup(TestClient& host, const server::Room& room, const SetupAnswers& answers);
// A new room of `host`'s, its setup answered with `answers`, once its first battle waits for
// its person seats and the host holds their links and the watch link; none when that fails.
std::shared_ptr<server::Room> HeldRoom(TestClient& host, const ServerUnderTest& server,
                                       const SetupAnswers& answers);
// The invitation link of `seat`, from the host's last links message.
std::optional<net::SeatLink> InvitationOf(const TestClient& host, int seat);
// Connects `client` with the hello of `link`; true once its welcome has arrived.
bool Join(TestClient& client, int port, const net::SeatLink& link);
// How many times `client` has been sent `lines`, one after the other in one `side` message.
int TimesSent(const TestClient& client, const std::vector<display::SideLine>& lines);
