// Whole games over loopback: the same game as at one desk, the same after a restart of the
// server, over TLS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "display/display_runtime.h"
#include "flow/course.h"
#include "game/game.h"
#include "game/observer.h"
#include "net/token_hash.h"
#include "program/program.h"
#include "proof/signature.h"
#include "saves/save_file.h"
#include "server/server_fixture.h"
#include "support/game_driver.h"
#include "support/seat_board_check.h"

namespace {

using display::InputEvent;
using display::WaitKind;

// The seat whose client must send an event taken at a wait of `kind`: the deciding person in a
// battle, the host (seat 1, the lowest person seat) for everything else.
int AnsweringSeat(const Game& g, WaitKind kind) {
  const int current = g.state.CurrentPlayer;
  if (g.screen.FunctionKeyEnabled(1) &&
      (kind == WaitKind::kClick || kind == WaitKind::kClickOrKey) && current >= 1 &&
      current <= g.state.PlayerCount && g.state.PlayerTable[current].Control == 1)
    return current;
  return 1;
}

struct Answer {
  InputEvent event;
  int seat;
};

// The test driver's game at one desk, with every event it answered and who would answer it.
class AnsweringDriver : public display::Backend {
 public:
  explicit AnsweringDriver(GameDriver& driver) : driver_(driver) {}
  void Attach(Game& g) { game_ = &g; }
  std::optional<InputEvent> PollEvent() override { return driver_.PollEvent(); }
  display::BlockResult WaitEvent(WaitKind kind, int timeout_ms) override {
    display::BlockResult result = driver_.WaitEvent(kind, timeout_ms);
    if (result.event) answers.push_back({*result.event, AnsweringSeat(*game_, kind)});
    return result;
  }
  void Present(const display::BoardSurface& board) override { driver_.Present(board); }
  std::int64_t NowMs() override { return driver_.NowMs(); }
  void ReportFatal(const std::string& message) override { driver_.ReportFatal(message); }
  bool IsInteractive() const override { return false; }

  std::vector<Answer> answers;

 private:
  GameDriver& driver_;
  Game* game_ = nullptr;
};

// The board at the game's last wait ("REPLAY ?"), and the signature of the whole game.
struct Ending : GameObserver {
  void AfterOperation(const GameState& state, Operation operation) override {
    signature.AfterOperation(state, operation);
    if (operation != Operation::kWait) return;
    board = game->screen.Board();
    last_state = state;
    seat_boards.clear();
    for (int seat = 1; seat <= game->screen.SeatBoardCount(); ++seat)
      seat_boards.push_back(game->screen.SeatBoard(seat));
  }
  void OnSinking(const GameState& state, int ship, SinkCause cause) override {
    signature.OnSinking(state, ship, cause);
  }
  void OnAttack(const GameState& state, Attack attack, bool hit) override {
    signature.OnAttack(state, attack, hit);
  }
  Game* game = nullptr;
  SignatureWatch signature;
  display::BoardSurface board;
  std::vector<display::BoardSurface> seat_boards;  // a room's: what each seat's client sees
  GameState last_state;
};

// The pixels first: a client's wait looks again at every message it receives, holding up its
// reading meanwhile, and most looks end there.
bool SameBoard(const display::BoardSurface& a, const display::BoardSurface& b) {
  return std::equal(a.GraphicsPixels().begin(), a.GraphicsPixels().end(),
                    b.GraphicsPixels().begin(), b.GraphicsPixels().end()) &&
         display::TextDump(a) == display::TextDump(b);
}

constexpr std::int64_t kSeed = 20261219;

SetupAnswers FourPersonsFourComputers() {
  return TableAnswers(8, {true, true, true, true, false, false, false, false}, 5, 0, 0);
}

TEST(ServerGame, FourRemotePersonsPlayTheGameOfOneDesk) {
  // At one desk: the test driver answers for the four persons.
  GameDriver::Policy policy;
  policy.seed = 5;
  policy.function_key_chance = 0;
  policy.replay_answers = {false};
  GameDriver driver(policy);
  driver.Script(SetupEvents(FourPersonsFourComputers()));
  AnsweringDriver desk(driver);
  Options options;
  options.seed = kSeed;
  Ending local;
  std::ostringstream err;
  RunProgram(desk, options, nullptr, err, [&](Game& g, std::optional<std::int64_t> seed) {
    local.game = &g;
    g.observer = &local;
    driver.Attach(g);
    desk.Attach(g);
    ProgramFlow(g, seed);
  });
  ASSERT_TRUE(driver.Fatal().empty()) << driver.Fatal();
  const std::size_t setup_events = SetupEvents(FourPersonsFourComputers()).size();
  ASSERT_GT(desk.answers.size(), setup_events + 20);

  // Over the network: the same answers, each sent by the seat that makes it when its wait comes.
  Ending remote;
  ObserverList watchers;
  ServerUnderTest server(TestSettings(), RunnerWith(options, [&](Game& g) {
                           remote.game = &g;
                           if (g.observer != nullptr) watchers.Add(*g.observer);
                           watchers.Add(remote);
                           g.observer = &watchers;
                         }));
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int seat = 0; seat <= 4; ++seat)
    clients.push_back(std::make_unique<TestClient>());
  ASSERT_TRUE(CreateRoom(*clients[1], server.Port()));
  const std::shared_ptr<server::Room> room = server.OnlyRoom();
  ASSERT_TRUE(room);
  for (std::size_t k = 0; k < desk.answers.size(); ++k) {
    if (k == setup_events) {
      ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) { return probe.held; }));
      ASSERT_TRUE(clients[1]->WaitFor([](const TestClient& c) {
        return InvitationOf(c, 2) && InvitationOf(c, 3) && InvitationOf(c, 4);
      }));
      for (int seat = 2; seat <= 4; ++seat)
        ASSERT_TRUE(Join(*clients[seat], server.Port(), *InvitationOf(*clients[1], seat)));
    }
    const Answer& answer = desk.answers[k];
    ASSERT_TRUE(WaitForProbe(*room,
                             [k](const server::RoomProbe& probe) {
                               return probe.taken == k && probe.waiting &&
                                      *probe.waiting != WaitKind::kPause;
                             }))
        << "answer " << k;
    if (k + 1 == desk.answers.size()) {
      // Every client sees its seat's board of the game's end before it is answered.
      ASSERT_TRUE(WaitForProbe(
          *room, [&](const server::RoomProbe&) { return remote.seat_boards.size() >= 4; }));
      for (int seat = 1; seat <= 4; ++seat) {
        const display::BoardSurface& own = remote.seat_boards[static_cast<std::size_t>(seat - 1)];
        EXPECT_TRUE(clients[seat]->WaitFor([&](const TestClient& c) {
          return SameBoard(c.Board(), own);
        })) << "seat "
            << seat;
        EXPECT_EQ(HiddenCardsShown(own, remote.last_state, seat), "") << "seat " << seat;
      }
    }
    SendEvent(*clients[answer.seat], answer.event);
  }
  ASSERT_TRUE(
      clients[1]->WaitFor([](const TestClient& c) { return c.Last<net::Ended>().has_value(); }));
  EXPECT_EQ(clients[1]->Last<net::Ended>()->status, 0);
  ASSERT_TRUE(WaitForProbe(*room, [&](const server::RoomProbe&) { return room->Finished(); }));
  EXPECT_EQ(remote.signature.Value(), local.signature.Value());
  EXPECT_TRUE(SameBoard(remote.board, local.board));
  for (int seat = 1; seat <= 4; ++seat)
    EXPECT_TRUE(clients[seat]->BadFrames().empty());
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Answers `steps` click waits, each from the seat that decides (`current` reads it at the wait):
// the host, or seat 2, with a click on a place a prompt offers.
bool PlayOn(TestClient& host, TestClient& guest, const server::Room& room,
            const std::function<const GameState&()>& state, int steps) {
  for (int step = 0; step < steps; ++step) {
    if (!WaitForProbe(room, [](const server::RoomProbe& probe) {
          return probe.waiting && *probe.waiting == WaitKind::kClick;
        }))
      return false;
    TestClient& decider = state().CurrentPlayer == 2 ? guest : host;
    if (!SendTaken(decider, room, VariedClick(state(), step))) return false;
  }
  return true;
}

TEST(ServerGame, ARestartedServerBringsItsRoomsBackAndClientsGoOn) {
  TempDir state;
  server::Settings settings = TestSettings();
  settings.state_dir = state.path.string();
  std::atomic<Game*> game{nullptr};
  Options options;
  options.seed = kSeed;
  const server::GameRunner runner = RunnerWith(options, [&](Game& g) { game = &g; });
  const std::function<const GameState&()> current = [&]() -> const GameState& {
    return game.load()->state;
  };
  net::SeatLink host_link, guest_link;
  std::string id;
  std::string saved_before;
  {
    ServerUnderTest first(settings, runner);
    TestClient host, guest;
    ASSERT_TRUE(CreateRoom(host, first.Port()));
    const std::shared_ptr<server::Room> room = first.OnlyRoom();
    id = room->Id();
    ASSERT_TRUE(AnswerSetup(host, *room, TableAnswers(4, {true, true, false, false}, 5, 0, 0)));
    ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return InvitationOf(c, 2).has_value(); }));
    guest_link = *InvitationOf(host, 2);
    host_link = *net::ParseLink(host.Last<net::Welcome>()->link);
    ASSERT_TRUE(Join(guest, first.Port(), guest_link));
    ASSERT_TRUE(PlayOn(host, guest, *room, current, 30));
    ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) {
      return probe.waiting && *probe.waiting == WaitKind::kClick;
    }));
    saved_before = ReadText(server::RoomGamePath(settings.state_dir, id));
    ASSERT_FALSE(saved_before.empty());
    // The room's file keeps the tokens' hashes, never a token.
    const std::string record = ReadText(server::RoomFilePath(settings.state_dir, id));
    EXPECT_EQ(record.find(guest_link.token), std::string::npos);
    EXPECT_EQ(record.find(host_link.token), std::string::npos);
    EXPECT_NE(record.find(net::TokenHash(guest_link.token)), std::string::npos);
  }
  // The same folder, a new server: the room is back at the turn start it saved last.
  ServerUnderTest second(settings, runner);
  const std::shared_ptr<server::Room> room = second.server->FindRoom(id);
  ASSERT_TRUE(room);
  SavedGame saved;
  std::string error;
  ASSERT_TRUE(ParseSavedGame(saved_before, saved, error)) << error;
  TestClient host, guest;
  ASSERT_TRUE(Join(host, second.Port(), host_link));
  ASSERT_TRUE(Join(guest, second.Port(), guest_link));
  EXPECT_TRUE(host.Last<net::Welcome>()->host);
  ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) {
    return probe.waiting && *probe.waiting == WaitKind::kClick;
  }));
  EXPECT_EQ(game.load()->state.TurnIndex, saved.state.TurnIndex);
  EXPECT_EQ(game.load()->state.CurrentPlayer, saved.state.CurrentPlayer);
  EXPECT_TRUE(host.WaitFor([&](const TestClient& c) {
    return display::TextDump(c.Board()) == display::TextDump(game.load()->screen.SeatBoard(1));
  }));
  EXPECT_TRUE(PlayOn(host, guest, *room, current, 5));
}

TEST(ServerGame, ARoomNobodyIsInIsClosedAndItsFilesRemoved) {
  TempDir state;
  server::Settings settings = TestSettings();
  settings.state_dir = state.path.string();
  settings.room_idle_ms = 200;
  ServerUnderTest server(settings);
  std::string id;
  {
    TestClient host;
    ASSERT_TRUE(CreateRoom(host, server.Port()));
    id = server.OnlyRoom()->Id();
    EXPECT_TRUE(std::filesystem::exists(server::RoomFilePath(settings.state_dir, id)));
  }
  // The server lets go of the room before the room's thread removes its files.
  const auto closed = [&] {
    return server.server->RoomIds().empty() && std::filesystem::is_empty(state.path);
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!closed() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(server.server->RoomIds().empty());
  EXPECT_FALSE(std::filesystem::exists(server::RoomFilePath(settings.state_dir, id)));
  EXPECT_TRUE(std::filesystem::is_empty(state.path));
}

TEST(ServerGame, TlsServesTheRoomsOverWss) {
  TempDir dir;
  const std::string cert = (dir.path / "cert.pem").string();
  const std::string key = (dir.path / "key.pem").string();
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + key +
      "' -out '" + cert + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  server::Settings settings = TestSettings();
  settings.tls_cert = cert;
  settings.tls_key = key;
  ServerUnderTest server(settings);
  TestClient host;
  ASSERT_TRUE(host.Connect(server.Port(), "", true));
  host.Send(net::ClientMessage{net::CreateRoom{}});
  ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return c.Last<net::Welcome>().has_value(); }));
  EXPECT_EQ(host.Last<net::Welcome>()->link.rfind("https://", 0), 0u);
  ASSERT_TRUE(host.WaitFor([](const TestClient& c) {
    return display::TextDump(c.Board()).find_first_not_of(" \n") != std::string::npos;
  }));
  // Plain HTTP gets no answer from it.
  EXPECT_EQ(HttpGet(server.Port(), "/").status, 0);
}

TEST(ServerGame, ACertificateThatCannotBeUsedIsToldInOneLine) {
  server::Settings settings = TestSettings();
  settings.tls_cert = "/nonexistent/cert.pem";
  settings.tls_key = "/nonexistent/key.pem";
  server::Server server(settings, RunnerWith({}), std::cerr);
  std::string error;
  EXPECT_FALSE(server.Start(error));
  EXPECT_NE(error.find("certificate"), std::string::npos);
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
