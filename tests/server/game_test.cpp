// Whole games over loopback: the same game as at one desk, the same after a restart of the
// server, over TLS.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/texts.h"
#include "display/display_runtime.h"
#include "display/side_text.h"
#include "flow/course.h"
#include "game/game.h"
#include "game/keeper_faults.h"
#include "game/observer.h"
#include "game/tables.h"
#include "log/save_fault_lines.h"
#include "net/board_codec.h"
#include "net/token_hash.h"
#include "program/program.h"
#include "proof/signature.h"
#include "saves/save_file.h"
#include "server/server_fixture.h"
#include "server/server_state.h"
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
  for (int y = 0; y < display::kBoardHeight; ++y) {
    if (!std::equal(a.GraphicsLine(y), a.GraphicsLine(y) + display::kBoardWidth, b.GraphicsLine(y)))
      return false;
  }
  return display::TextDump(a) == display::TextDump(b);
}

constexpr std::int64_t kSeed = 20261219;

SetupAnswers FourPersonsFourComputers() {
  return TableAnswers(8, {true, true, true, true, false, false, false, false}, 5, 0, 0);
}

// A game played at one desk, the test driver answering for its persons: every answer, and how
// many of them the setup took.
struct OneDeskGame {
  std::vector<Answer> answers;
  std::size_t setup_events = 0;
};

OneDeskGame PlayAtOneDesk(const SetupAnswers& setup, const Options& options, Ending& local) {
  GameDriver::Policy policy;
  policy.seed = 5;
  policy.function_key_chance = 0;
  policy.replay_answers = {false};
  GameDriver driver(policy);
  driver.Script(SetupEvents(setup));
  AnsweringDriver desk(driver);
  std::ostringstream err;
  RunProgram(desk, options, nullptr, err, [&](Game& g, std::optional<std::int64_t> seed) {
    local.game = &g;
    g.observer = &local;
    driver.Attach(g);
    desk.Attach(g);
    ProgramFlow(g, seed);
  });
  EXPECT_TRUE(driver.Fatal().empty()) << driver.Fatal();
  return {desk.answers, SetupEvents(setup).size()};
}

// Sends the answers of `game` over the network, each from the client of the seat that makes
// it once its wait has come; seats 2 to `persons` join through the host's invitations when the
// first battle waits for them. `before` runs before answer k is sent, `held` while the first
// battle waits, before the seats join.
void SendAnswers(const server::Room& room, int port,
                 std::vector<std::unique_ptr<TestClient>>& clients, const OneDeskGame& game,
                 int persons, const std::function<void(std::size_t k)>& before,
                 const std::function<void()>& held = {}) {
  for (std::size_t k = 0; k < game.answers.size(); ++k) {
    if (k == game.setup_events) {
      ASSERT_TRUE(WaitForProbe(room, [](const server::RoomProbe& probe) { return probe.held; }));
      ASSERT_TRUE(clients[1]->WaitFor([persons](const TestClient& c) {
        for (int seat = 2; seat <= persons; ++seat) {
          if (!InvitationOf(c, seat)) return false;
        }
        return true;
      }));
      if (held) held();
      for (int seat = 2; seat <= persons; ++seat)
        ASSERT_TRUE(
            Join(*clients[static_cast<std::size_t>(seat)], port, *InvitationOf(*clients[1], seat)));
    }
    const Answer& answer = game.answers[k];
    ASSERT_TRUE(WaitForProbe(room,
                             [k](const server::RoomProbe& probe) {
                               return probe.taken == k && probe.waiting &&
                                      *probe.waiting != WaitKind::kPause;
                             }))
        << "answer " << k;
    if (before) before(k);
    SendEvent(*clients[static_cast<std::size_t>(answer.seat)], answer.event);
  }
  ASSERT_TRUE(
      clients[1]->WaitFor([](const TestClient& c) { return c.Last<net::Ended>().has_value(); }));
  EXPECT_EQ(clients[1]->Last<net::Ended>()->status, 0);
  ASSERT_TRUE(WaitForProbe(room, [&](const server::RoomProbe&) { return room.Finished(); }));
}

std::vector<std::unique_ptr<TestClient>> ClientsFor(int persons) {
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int seat = 0; seat <= persons; ++seat)
    clients.push_back(std::make_unique<TestClient>());
  return clients;
}

TEST(ServerGame, FourRemotePersonsPlayTheGameOfOneDesk) {
  // At one desk: the test driver answers for the four persons.
  Options options;
  options.seed = kSeed;
  Ending local;
  const OneDeskGame game = PlayAtOneDesk(FourPersonsFourComputers(), options, local);
  ASSERT_GT(game.answers.size(), game.setup_events + 20);

  // Over the network: the same answers, each sent by the seat that makes it when its wait comes.
  Ending remote;
  ObserverList watchers;
  ServerUnderTest server(TestSettings(), RunnerWith(options, [&](Game& g) {
                           remote.game = &g;
                           if (g.observer != nullptr) watchers.Add(*g.observer);
                           watchers.Add(remote);
                           g.observer = &watchers;
                         }));
  std::vector<std::unique_ptr<TestClient>> clients = ClientsFor(4);
  ASSERT_TRUE(CreateRoom(*clients[1], server.Port()));
  const std::shared_ptr<server::Room> room = server.OnlyRoom();
  ASSERT_TRUE(room);
  SendAnswers(*room, server.Port(), clients, game, 4, [&](std::size_t k) {
    if (k + 1 != game.answers.size()) return;
    // Every client sees its seat's board of the game's end before it is answered.
    ASSERT_TRUE(WaitForProbe(
        *room, [&](const server::RoomProbe&) { return remote.seat_boards.size() >= 4; }));
    for (int seat = 1; seat <= 4; ++seat) {
      const display::BoardSurface& own = remote.seat_boards[static_cast<std::size_t>(seat - 1)];
      EXPECT_TRUE(clients[static_cast<std::size_t>(seat)]->WaitFor([&](const TestClient& c) {
        return SameBoard(c.Board(), own);
      })) << "seat "
          << seat;
      EXPECT_EQ(HiddenCardsShown(own, remote.last_state, seat), "") << "seat " << seat;
    }
  });
  EXPECT_EQ(remote.signature.Value(), local.signature.Value());
  EXPECT_TRUE(SameBoard(remote.board, local.board));
  for (int seat = 1; seat <= 4; ++seat)
    EXPECT_TRUE(clients[static_cast<std::size_t>(seat)]->BadFrames().empty());
}

// --- the capture: everything each client receives, checked against the game of its moment ---

// A frame the room made for a client, with the game as it stood when the frame was made.
struct MadeFrame {
  std::uint32_t sequence = 0;
  int board_seat = 0;  // whose board: 0 the desk
  GameState state;
};

// A catalogue text without the blanks that place it on the board.
std::string_view WithoutBlanks(std::string_view text) {
  constexpr std::string_view kWide = "\u3000";
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const std::string_view blank : {std::string_view(" "), kWide}) {
      if (text.starts_with(blank)) text.remove_prefix(blank.size()), trimmed = true;
      if (text.ends_with(blank)) text.remove_suffix(blank.size()), trimmed = true;
    }
  }
  return text;
}

// Card `card` as a line beside the board names it in `language`: a gunfire card with its gun
// class and damage.
std::string LoggedName(const GameState& state, int card, Language language) {
  std::string name(WithoutBlanks(TextsOf(language).card_names[static_cast<std::size_t>(card)]));
  const int code = state.CardTable[card].Code;
  if (IsGunfireCode(code))
    name += " " + std::to_string(GunClass(code)) + "-" + std::to_string(GunfireDamage(code));
  return name;
}

// "" when `line`, in a closed game, names no card a seat holds in its hand (a run of the line
// that is the card's name as the log writes it); else which card.
// The card being played is the board's to show, and every reinforcement card bears one name,
// that of the reinforcement arriving at a turn start: a held card of either name is not told.
std::string HandCardTold(const display::SideLine& line, const GameState& state) {
  if (state.OpenMode == 1 || state.OpenMode == 3) return "";
  const std::string text = display::SideLineText(line);
  for (const Language language : {Language::kJapanese, Language::kEnglish}) {
    const std::string played = state.PlayCard >= 1 && state.PlayCard <= kCardCount
                                   ? LoggedName(state, state.PlayCard, language)
                                   : "";
    for (int card = 1; card <= kCardCount; ++card) {
      const int holder = state.CardTable[card].Holder;
      if (holder < 1 || holder > state.PlayerCount || IsReinforcementCard(card)) continue;
      const std::string name = LoggedName(state, card, language);
      const auto names = [&name](const display::SideRun& run) { return run.text == name; };
      if (name != played && std::ranges::any_of(line, names))
        return "seat " + std::to_string(holder) + "'s card " + std::to_string(card) + " in \"" +
               text + "\"";
    }
  }
  return "";
}

// Every frame and line the room makes, each with what the game then allowed it to show.
struct Capture {
  // Watches the room of `settings`; `game` is the room's game, `host_seat` the host's seat.
  Capture(server::Settings& settings, const std::atomic<Game*>& game, int host_seat) {
    settings.watch.frame = [this, &game, host_seat](int seat, int board_seat,
                                                    std::uint32_t sequence) {
      const std::lock_guard lock(mutex);
      std::vector<std::vector<MadeFrame>>& connections = frames[seat == 0 ? host_seat : seat];
      // Every connection starts with a whole frame, which a new encoder numbers 1.
      if (sequence == 1 || connections.empty()) connections.emplace_back();
      connections.back().push_back({sequence, board_seat, game.load()->state});
    };
    settings.watch.line = [this, &game](const display::SideLine& line) {
      const std::lock_guard lock(mutex);
      std::string& told = lines[display::SideLineText(line)];
      if (told.empty()) told = HandCardTold(line, game.load()->state);
    };
  }

  // Checks everything the clients of `seat` received (in the order they connected): each frame
  // decoded in order onto a board of the test's own and the board checked against the game of
  // the frame's moment, and every line beside the board told as the room made it.
  void CheckSeat(int seat, const std::vector<const TestClient*>& clients) {
    const std::lock_guard lock(mutex);
    const std::vector<std::vector<MadeFrame>>& made = frames[seat];
    std::size_t connection = 0;
    for (const TestClient* client : clients) {
      display::BoardSurface board;
      net::BoardDecoder decoder;
      const std::vector<MadeFrame>* run = nullptr;
      std::size_t next = 0;
      for (const TestClient::Received& received : client->Everything()) {
        if (!received.binary) {
          CheckText(seat, received.bytes);
          continue;
        }
        const std::span frame(reinterpret_cast<const std::uint8_t*>(received.bytes.data()),
                              received.bytes.size());
        const std::optional<net::FrameHeader> header = net::ReadFrameHeader(frame);
        ASSERT_TRUE(header) << "seat " << seat;
        if (header->kind == net::FrameKind::kWhole) {
          ASSERT_LT(connection, made.size()) << "seat " << seat << ": a whole frame never made";
          run = &made[connection++];
          next = 0;
        }
        ASSERT_NE(run, nullptr) << "seat " << seat << ": a delta before any whole frame";
        ASSERT_LT(next, run->size()) << "seat " << seat << ": a frame never made";
        const MadeFrame& moment = (*run)[next++];
        ASSERT_EQ(header->sequence, moment.sequence) << "seat " << seat;
        ASSERT_EQ(decoder.Apply(frame, board), "") << "seat " << seat;
        EXPECT_EQ(HiddenCardsShown(board, moment.state, moment.board_seat), "")
            << "seat " << seat << ", frame " << moment.sequence;
        ++checked_frames;
      }
    }
  }

  void CheckText(int seat, const std::string& text) {
    ++checked_texts;
    const net::Parsed<net::ServerMessage> message = net::ParseServerMessage(text);
    ASSERT_TRUE(message) << text;
    if (const auto* side = std::get_if<net::SideLines>(&*message)) {
      for (const display::SideLine& line : side->lines) {
        const auto made = lines.find(display::SideLineText(line));
        ASSERT_NE(made, lines.end()) << "a line the room never made: " << text;
        EXPECT_EQ(made->second, "") << "seat " << seat;
      }
      return;
    }
    // The other messages carry numbers, states and links, nothing of a card.
    EXPECT_TRUE(std::holds_alternative<net::Welcome>(*message) ||
                std::holds_alternative<net::Seats>(*message) ||
                std::holds_alternative<net::Links>(*message) ||
                std::holds_alternative<net::Ended>(*message))
        << text;
  }

  std::mutex mutex;
  std::map<int, std::vector<std::vector<MadeFrame>>> frames;  // by seat, by connection
  std::map<std::string, std::string> lines;                   // what each line tells
  std::size_t checked_frames = 0;
  std::size_t checked_texts = 0;
};

struct CapturedGame {
  const char* name;
  std::int64_t seed;
  SetupAnswers setup;
  int persons;         // seats 1 to `persons` are the persons
  int reconnect_seat;  // whose client drops half-way through the game and comes back
};

// The name of a game in a test's listing, instead of its 88 bytes.
void PrintTo(const CapturedGame& game, std::ostream* out) {
  *out << game.name;
}

class ServerCapture : public testing::TestWithParam<CapturedGame> {};

// Whole closed games over loopback: every frame and message every client receives, one of
// them dropping and coming back half-way, shows no card its seat may not see, checked against
// the game as it stood when the room made it.
TEST_P(ServerCapture, NoClientReceivesACardItsSeatMayNotSee) {
  const CapturedGame& captured = GetParam();
  Options options;
  options.seed = captured.seed;
  Ending local;
  const OneDeskGame game = PlayAtOneDesk(captured.setup, options, local);

  std::atomic<Game*> room_game{nullptr};
  Ending remote;
  ObserverList observers;
  server::Settings settings = TestSettings();
  Capture capture(settings, room_game, 1);
  ServerUnderTest server(settings, RunnerWith(options, [&](Game& g) {
                           room_game = &g;
                           remote.game = &g;
                           if (g.observer != nullptr) observers.Add(*g.observer);
                           observers.Add(remote);
                           g.observer = &observers;
                         }));
  std::vector<std::unique_ptr<TestClient>> clients = ClientsFor(captured.persons);
  ASSERT_TRUE(CreateRoom(*clients[1], server.Port()));
  const std::shared_ptr<server::Room> room = server.OnlyRoom();
  ASSERT_TRUE(room);
  const auto seat = static_cast<std::size_t>(captured.reconnect_seat);
  std::unique_ptr<TestClient> dropped;
  // A watcher comes while the first battle waits, drops and comes back with the seat, and
  // sends every answer before the seat that makes it: none may be taken.
  std::optional<net::SeatLink> watch;
  auto watcher = std::make_unique<TestClient>();
  std::unique_ptr<TestClient> dropped_watcher;
  const auto drop_and_come_back = [&server](std::unique_ptr<TestClient>& client,
                                            std::unique_ptr<TestClient>& gone,
                                            const net::SeatLink& link) {
    gone = std::move(client);
    gone->Close();
    client = std::make_unique<TestClient>();
    ASSERT_TRUE(Join(*client, server.Port(), link));
    // Its whole board has come.
    ASSERT_TRUE(client->WaitFor([](const TestClient& c) {
      return display::TextDump(c.Board()).find_first_not_of(" \n") != std::string::npos;
    }));
  };
  const auto held = [&] {
    watch = InvitationOf(*clients[1], net::kWatchSeat);
    ASSERT_TRUE(watch);
    ASSERT_TRUE(Join(*watcher, server.Port(), *watch));
  };
  SendAnswers(
      *room, server.Port(), clients, game, captured.persons,
      [&](std::size_t k) {
        SendEvent(*watcher, game.answers[k].event);
        if (k != (game.setup_events + game.answers.size()) / 2) return;
        drop_and_come_back(clients[seat], dropped,
                           *net::ParseLink(clients[seat]->Last<net::Welcome>()->link));
        drop_and_come_back(watcher, dropped_watcher, *watch);
      },
      held);
  for (std::size_t p = 1; p < clients.size(); ++p) {
    std::vector<const TestClient*> of_seat;
    if (p == seat) of_seat.push_back(dropped.get());
    of_seat.push_back(clients[p].get());
    capture.CheckSeat(static_cast<int>(p), of_seat);
  }
  ASSERT_TRUE(dropped_watcher);
  EXPECT_TRUE(
      watcher->WaitFor([](const TestClient& c) { return c.Last<net::Ended>().has_value(); }));
  const std::size_t seats_frames = capture.checked_frames;
  capture.CheckSeat(display::kWatcherBoard, {dropped_watcher.get(), watcher.get()});
  EXPECT_GT(capture.checked_frames - seats_frames, 50u);
  // Had a watcher's answer been taken, the game would have gone another way.
  EXPECT_EQ(remote.signature.Value(), local.signature.Value());
  EXPECT_GT(capture.checked_frames, 100u);
  std::cout << captured.name << ": " << capture.checked_frames << " frames and "
            << capture.checked_texts << " text messages checked\n";
}

INSTANTIATE_TEST_SUITE_P(
    ClosedGames, ServerCapture,
    testing::Values(CapturedGame{"FourPersonsFourComputers", kSeed, FourPersonsFourComputers(), 4,
                                 3},
                    CapturedGame{"ThreePersonsTwoComputers", 7,
                                 TableAnswers(5, {true, true, true, false, false}, 3, 2, 0), 3, 1}),
    [](const testing::TestParamInfo<CapturedGame>& game) { return std::string(game.param.name); });

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Answers `steps` click waits, each from the seat that decides (`current` reads it at the wait):
// the host, or seat 2, with a click on a place a prompt offers (from the `first` of the varied
// clicks on).
bool PlayOn(TestClient& host, TestClient& guest, const server::Room& room,
            const std::function<const GameState&()>& state, int steps, int first = 0) {
  for (int step = first; step < first + steps; ++step) {
    if (!WaitForProbe(room, [](const server::RoomProbe& probe) {
          return probe.waiting && *probe.waiting == WaitKind::kClick;
        }))
      return false;
    TestClient& decider = state().CurrentPlayer == 2 ? guest : host;
    if (!SendTaken(decider, room, VariedClick(state(), step))) return false;
  }
  return true;
}

// The seeded game of the rooms of a server whose rooms are kept in a folder of their own, and
// the game's state as it stands at the wait its room is blocked in.
struct KeptRooms {
  KeptRooms() { settings.state_dir = state.path.string(); }
  static Options Seeded() {
    Options options;
    options.seed = kSeed;
    return options;
  }

  TempDir state;
  server::Settings settings = TestSettings();
  std::atomic<Game*> game{nullptr};
  const server::GameRunner runner = RunnerWith(Seeded(), [this](Game& g) { game = &g; });
  const std::function<const GameState&()> current = [this]() -> const GameState& {
    return game.load()->state;
  };
};

TEST(ServerGame, ARestartedServerBringsItsRoomsBackAndClientsGoOn) {
  KeptRooms kept;
  const server::Settings& settings = kept.settings;
  const server::GameRunner& runner = kept.runner;
  const std::function<const GameState&()>& current = kept.current;
  std::atomic<Game*>& game = kept.game;
  net::SeatLink host_link, guest_link, watch_link;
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
    watch_link = *InvitationOf(host, net::kWatchSeat);
    host_link = *net::ParseLink(host.Last<net::Welcome>()->link);
    ASSERT_TRUE(Join(guest, first.Port(), guest_link));
    ASSERT_TRUE(PlayOn(host, guest, *room, current, 30));
    ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) {
      return probe.waiting && *probe.waiting == WaitKind::kClick;
    }));
    first.server->FlushFiles();
    saved_before = ReadText(server::RoomGamePath(settings.state_dir, id));
    ASSERT_FALSE(saved_before.empty());
    // The room's file keeps the tokens' hashes, never a token.
    const std::string record = ReadText(server::RoomFilePath(settings.state_dir, id));
    EXPECT_EQ(record.find(guest_link.token), std::string::npos);
    EXPECT_EQ(record.find(host_link.token), std::string::npos);
    EXPECT_EQ(record.find(watch_link.token), std::string::npos);
    EXPECT_NE(record.find(net::TokenHash(guest_link.token)), std::string::npos);
  }
  // The same folder, a new server: the room is back at the turn start it saved last.
  ServerUnderTest second(settings, runner);
  const std::shared_ptr<server::Room> room = second.server->FindRoom(id);
  ASSERT_TRUE(room);
  SavedGame saved;
  std::string error;
  ASSERT_TRUE(ParseSavedGame(saved_before, saved, error)) << error;
  TestClient host, guest, watcher;
  ASSERT_TRUE(Join(host, second.Port(), host_link));
  ASSERT_TRUE(Join(guest, second.Port(), guest_link));
  EXPECT_TRUE(host.Last<net::Welcome>()->host);
  // The watch link watches the room brought back.
  ASSERT_TRUE(Join(watcher, second.Port(), watch_link));
  EXPECT_EQ(watcher.Last<net::Welcome>()->seat, net::kWatchSeat);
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

// The side line that names the searching seats, as the client last received it; "" when none
// came.
std::string SearchingSeatsLine(const TestClient& client) {
  std::string found;
  for (const net::SideLines& side : client.Messages<net::SideLines>()) {
    for (const display::SideLine& line : side.lines) {
      const std::string text = display::SideLineText(line);
      if (text.starts_with("強いコンピューター")) found = text;
    }
  }
  return found;
}

// A room whose host chose searching computers runs its computer seats searching, and so it
// comes back after a restart; a room of the rules' computer names none.
TEST(ServerGame, ARoomWhoseComputersSearchKeepsThemAfterARestart) {
  TempDir state;
  server::Settings settings = TestSettings();
  settings.state_dir = state.path.string();
  Options options;
  options.seed = kSeed;
  options.search_budget = 16;  // a few look-aheads: the test is of who decides, not how well
  const server::GameRunner runner = RunnerWith(options);
  const SetupAnswers one_person = TableAnswers(4, {true, false, false, false}, 5, 0, 0);
  const auto named = [](const TestClient& c) { return !SearchingSeatsLine(c).empty(); };
  const auto at_click = [](const server::RoomProbe& probe) {
    return probe.waiting && *probe.waiting == WaitKind::kClick;
  };
  net::SeatLink host_link;
  std::string id;
  {
    ServerUnderTest first(settings, runner);
    TestClient rules_host, host;
    ASSERT_TRUE(CreateRoom(rules_host, first.Port()));
    ASSERT_TRUE(CreateRoom(host, first.Port(), net::CreateRoom{net::Computers::kSearching}));
    id = host.Last<net::Welcome>()->room;
    const std::shared_ptr<server::Room> room = first.server->FindRoom(id);
    const std::shared_ptr<server::Room> rules_room =
        first.server->FindRoom(rules_host.Last<net::Welcome>()->room);
    ASSERT_TRUE(room && rules_room);
    ASSERT_TRUE(AnswerSetup(host, *room, one_person));
    ASSERT_TRUE(AnswerSetup(rules_host, *rules_room, one_person));
    ASSERT_TRUE(host.WaitFor(named));
    EXPECT_EQ(SearchingSeatsLine(host), "強いコンピューター 2 3 4");
    ASSERT_TRUE(WaitForProbe(*room, at_click));
    ASSERT_TRUE(WaitForProbe(*rules_room, at_click));
    EXPECT_FALSE(named(rules_host));
    host_link = *net::ParseLink(host.Last<net::Welcome>()->link);
    first.server->FlushFiles();
    EXPECT_NE(
        ReadText(server::RoomFilePath(settings.state_dir, id)).find(R"("computers":"searching")"),
        std::string::npos);
  }
  ServerUnderTest second(settings, runner);
  const std::shared_ptr<server::Room> room = second.server->FindRoom(id);
  ASSERT_TRUE(room);
  TestClient host;
  ASSERT_TRUE(Join(host, second.Port(), host_link));
  // The game taken up again names its searching seats first.
  ASSERT_TRUE(host.WaitFor(named));
  EXPECT_EQ(SearchingSeatsLine(host), "強いコンピューター 2 3 4");
}

TEST(ServerGame, ARestartBeforeTheFirstTurnGivesTheHostTheSetupsLinksAgain) {
  KeptRooms kept;
  const server::Settings& settings = kept.settings;
  const server::GameRunner& runner = kept.runner;
  const SetupAnswers answers = TableAnswers(4, {true, true, false, false}, 5, 0, 0);
  net::SeatLink host_link, guest_link;
  std::string id;
  {
    ServerUnderTest first(settings, runner);
    TestClient host;
    ASSERT_TRUE(CreateRoom(host, first.Port()));
    const std::shared_ptr<server::Room> room = first.OnlyRoom();
    id = room->Id();
    ASSERT_TRUE(AnswerSetup(host, *room, answers));
    ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return InvitationOf(c, 2).has_value(); }));
    guest_link = *InvitationOf(host, 2);
    host_link = *net::ParseLink(host.Last<net::Welcome>()->link);
    first.server->FlushFiles();
  }
  ServerUnderTest second(settings, runner);
  const std::shared_ptr<server::Room> room = second.server->FindRoom(id);
  ASSERT_TRUE(room);
  TestClient host, guest;
  ASSERT_TRUE(Join(host, second.Port(), host_link));
  ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return InvitationOf(c, 2).has_value(); }));
  EXPECT_EQ(InvitationOf(host, 2)->token, guest_link.token);
  // No turn was saved: the setup is answered anew, and the invitation sent out before holds.
  ASSERT_TRUE(AnswerSetup(host, *room, answers));
  ASSERT_TRUE(Join(guest, second.Port(), guest_link));
  ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) { return !probe.held; }));
  // Once taken, the seat's token is its person's alone: the file keeps only its hash.
  second.server->FlushFiles();
  const std::string record = ReadText(server::RoomFilePath(settings.state_dir, id));
  EXPECT_EQ(record.find(guest_link.token), std::string::npos);
  EXPECT_NE(record.find(net::TokenHash(guest_link.token)), std::string::npos);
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
    server.server->FlushFiles();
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

// A second server on a state folder in use refuses to start, in one line naming the folder, and
// leaves the first's rooms alone; once the first has gone, a server starts on the folder again.
TEST(ServerGame, ASecondServerOnTheStateFolderRefusesAndTheRoomsStay) {
  TempDir state;
  server::Settings settings = TestSettings();
  settings.state_dir = state.path.string();
  // Were the second to take the room, it would close it at once and remove its files.
  server::Settings second_settings = settings;
  second_settings.room_idle_ms = 0;
  std::string id;
  {
    ServerUnderTest first(settings);
    TestClient host;
    ASSERT_TRUE(CreateRoom(host, first.Port()));
    id = first.OnlyRoom()->Id();
    first.server->FlushFiles();
    {
      std::ostringstream log;
      server::Server second(second_settings, RunnerWith({}), log);
      std::string error;
      EXPECT_FALSE(second.Start(error));
      EXPECT_EQ(error, "another server keeps its rooms in " + settings.state_dir +
                           ": this one does not start");
      EXPECT_TRUE(second.RoomIds().empty());
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(first.server->FindRoom(id));
    EXPECT_TRUE(std::filesystem::exists(server::RoomFilePath(settings.state_dir, id)));
  }
  ServerUnderTest again(settings);
  EXPECT_TRUE(again.server->FindRoom(id));
}

// Of more rooms on the disk than the limit, the newest come back and count against it; the
// others stay on the disk as they were, and the start says so.
TEST(ServerGame, RoomsBeyondTheLimitStayOnTheDiskAndTheNewestComeBack) {
  TempDir state;
  server::Settings settings = TestSettings();
  settings.state_dir = state.path.string();
  std::vector<std::string> ids;
  {
    ServerUnderTest first(settings);
    TestClient hosts[4];
    for (TestClient& host : hosts)
      ASSERT_TRUE(CreateRoom(host, first.Port()));
    ids = first.server->RoomIds();  // in the order of their ids
    first.server->FlushFiles();
  }
  ASSERT_EQ(ids.size(), 4u);
  // The order of age is the reverse of the ids': the last id kept last.
  const auto now = std::filesystem::file_time_type::clock::now();
  std::map<std::string, std::filesystem::file_time_type> kept;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    for (const std::string& path : {server::RoomFilePath(settings.state_dir, ids[i]),
                                    server::RoomGamePath(settings.state_dir, ids[i])}) {
      if (!std::filesystem::exists(path)) continue;
      kept[path] = now - std::chrono::hours(ids.size() - i);
      std::filesystem::last_write_time(path, kept[path]);
    }
  }
  settings.limits.rooms = 2;
  std::ostringstream log;
  {
    server::Server second(settings, RunnerWith({}), log);
    std::string error;
    ASSERT_TRUE(second.Start(error)) << error;
    EXPECT_EQ(second.RoomIds(), (std::vector<std::string>{ids[2], ids[3]}));
    TestClient host;
    ASSERT_TRUE(host.Connect(second.Port()));
    host.Send(net::ClientMessage{net::CreateRoom{}});
    EXPECT_TRUE(host.WaitFor([](const TestClient& c) {
      const std::optional<net::Refused> refused = c.Last<net::Refused>();
      return refused && refused->reason == "the server has no place for another room";
    }));
    second.Stop();
  }
  EXPECT_NE(log.str().find("2 rooms are kept on disk beyond the limit of 2 rooms\n"),
            std::string::npos)
      << log.str();
  for (const auto& [path, time] : kept) {
    if (path.find(ids[0]) == std::string::npos && path.find(ids[1]) == std::string::npos) continue;
    EXPECT_EQ(std::filesystem::last_write_time(path), time) << path;
  }
  EXPECT_TRUE(std::filesystem::exists(server::RoomFilePath(settings.state_dir, ids[0])));
  EXPECT_TRUE(std::filesystem::exists(server::RoomFilePath(settings.state_dir, ids[1])));
}

// A state folder that cannot be listed at the start is told in one line with the system's
// reason; the server goes on without the rooms it could not list, and keeps their files.
TEST(ServerGame, AStateFolderThatCannotBeListedIsToldInOneLine) {
  TempDir state;
  const std::filesystem::path not_a_folder = state.path / "rooms";
  std::ofstream(not_a_folder) << "a file where the folder should be\n";
  server::Settings settings = TestSettings();
  settings.state_dir = not_a_folder.string();
  std::ostringstream log;
  {
    server::ServerState listed(settings, RunnerWith({}), log);
    listed.BringBackRooms();
    EXPECT_TRUE(listed.RoomIds().empty());
  }
  EXPECT_EQ(log.str(), "zarubatosu: cannot list the rooms kept in " + settings.state_dir +
                           ": Not a directory: the rooms not listed are not brought back\n");
  EXPECT_EQ(ReadText(not_a_folder), "a file where the folder should be\n");
}

// A room's file or game that cannot be written is told to the room's host alone, as the window
// tells it, once however many writes fail the same way; once a write goes through again, the
// host is told that too, and a host that connects again is told both again. A folder stands
// where the file is to be renamed, which no rename replaces, even as root.
TEST(ServerGame, ARoomsFileThatCannotBeWrittenIsToldToItsHostAlone) {
  const struct {
    const char* file;
    bool game;
  } cases[] = {{"the room's file", false}, {"the room's game", true}};
  for (const auto& failing : cases) {
    SCOPED_TRACE(failing.file);
    KeptRooms kept;
    const server::Settings& settings = kept.settings;
    const std::function<const GameState&()>& current = kept.current;
    ServerUnderTest server(settings, kept.runner);
    TestClient host, guest;
    ASSERT_TRUE(CreateRoom(host, server.Port()));
    const std::shared_ptr<server::Room> room = server.OnlyRoom();
    server.server->FlushFiles();
    const std::filesystem::path path = failing.game
                                           ? server::RoomGamePath(settings.state_dir, room->Id())
                                           : server::RoomFilePath(settings.state_dir, room->Id());
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    // The setup gives the seats links (the room's file), the battle's turns start (its game).
    ASSERT_TRUE(AnswerSetup(host, *room, TableAnswers(4, {true, true, false, false}, 5, 0, 0)));
    ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return InvitationOf(c, 2).has_value(); }));
    const net::SeatLink guest_link = *InvitationOf(host, 2);
    const net::SeatLink host_link = *net::ParseLink(host.Last<net::Welcome>()->link);
    if (failing.game) {
      ASSERT_TRUE(Join(guest, server.Port(), guest_link));
    }
    const Language language = kept.game.load()->language;
    const std::vector<display::SideLine> failed =
        KeepingFailedLines({KeeperFault::Kind::kUnsaved, "Is a directory"}, language);
    const std::vector<display::SideLine> again = KeepingWorksAgainLines(language);
    ASSERT_TRUE(host.WaitFor([&](const TestClient& h) { return TimesSent(h, failed) > 0; }));
    if (failing.game) {
      ASSERT_TRUE(PlayOn(host, guest, *room, current, 12));
    }
    server.server->FlushFiles();

    std::filesystem::remove(path);
    if (!failing.game) {
      ASSERT_TRUE(Join(guest, server.Port(), guest_link));
    }
    bool recovered = false;
    // Played on, a click at a time, until a write of the file goes through.
    for (int step = 0; step < 200 && !recovered; ++step) {
      recovered = host.WaitFor([&](const TestClient& h) { return TimesSent(h, again) > 0; },
                               std::chrono::milliseconds(50));
      if (!recovered) {
        ASSERT_TRUE(PlayOn(host, guest, *room, current, 1, step));
      }
    }
    EXPECT_TRUE(recovered);
    EXPECT_EQ(TimesSent(host, failed), 1);
    EXPECT_EQ(TimesSent(host, again), 1);
    EXPECT_EQ(TimesSent(guest, failed), 0);
    EXPECT_EQ(TimesSent(guest, again), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));

    TestClient host_again;
    ASSERT_TRUE(Join(host_again, server.Port(), host_link));
    EXPECT_TRUE(host_again.WaitFor([&](const TestClient& h) {
      return TimesSent(h, failed) == 1 && TimesSent(h, again) == 1;
    }));
  }
}

// A browser offers permessage-deflate and gets it; a client that does not offer it is sent the
// same messages uncompressed. Both hold their seat's board at the waits.
TEST(ServerGame, AClientThatOffersDeflateGetsItAndTheSameBoards) {
  std::atomic<Game*> game{nullptr};
  Options options;
  options.seed = kSeed;
  ServerUnderTest server(TestSettings(), RunnerWith(options, [&](Game& g) { game = &g; }));
  const std::function<const GameState&()> current = [&]() -> const GameState& {
    return game.load()->state;
  };
  TestClient host, guest;
  host.OfferDeflate();
  ASSERT_TRUE(CreateRoom(host, server.Port()));
  EXPECT_NE(host.Extensions().find("permessage-deflate"), std::string::npos);
  const std::shared_ptr<server::Room> room = server.OnlyRoom();
  ASSERT_TRUE(AnswerSetup(host, *room, TableAnswers(4, {true, true, false, false}, 5, 0, 0)));
  ASSERT_TRUE(host.WaitFor([](const TestClient& c) { return InvitationOf(c, 2).has_value(); }));
  ASSERT_TRUE(Join(guest, server.Port(), *InvitationOf(host, 2)));
  EXPECT_EQ(guest.Extensions(), "");
  ASSERT_TRUE(PlayOn(host, guest, *room, current, 20));
  ASSERT_TRUE(WaitForProbe(*room, [](const server::RoomProbe& probe) {
    return probe.waiting && *probe.waiting == WaitKind::kClick;
  }));
  for (const auto& [client, seat] : {std::pair{&host, 1}, std::pair{&guest, 2}}) {
    EXPECT_TRUE(client->WaitFor([&, seat = seat](const TestClient& c) {
      return display::TextDump(c.Board()) == display::TextDump(game.load()->screen.SeatBoard(seat));
    })) << "seat "
        << seat;
    EXPECT_TRUE(client->BadFrames().empty());
  }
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
