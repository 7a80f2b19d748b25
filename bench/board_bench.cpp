// How fast the bands redraw on a headless screen: a computer-only game redraws a band after
// every shot, so thousands of bands a second keep such a game far from waiting on drawing. And
// what a server's room spends on a whole game's boards: the desk and eight seat boards drawn,
// and a delta encoded for the clients of four seats after every operation, and the frames
// around the ships that a person's target choice draws.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "board/dealing.h"
#include "board/panels.h"
#include "board/seat_views.h"
#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "flow/course.h"
#include "game/game.h"
#include "game/observer.h"
#include "net/board_codec.h"

namespace {

// A dealt board with every hand face up, the widest drawing there is.
struct DealtBoard {
  explicit DealtBoard(int players) {
    LoadTables(game.state);
    game.state.PlayerCount = players;
    SetLayoutValues(game.state);
    game.state.DeckCount = kCardCount;
    game.state.OpenMode = 1;
    DealRound(game);
  }
  display::HeadlessBackend backend;
  display::Runtime screen{backend};
  SeededRandom random{1};
  Game game{GameState{}, screen, random};
};

// Redraws the bands of every seat in turn; `seat` is the field the drawing reads its player
// from (PanelPlayer for the fleet, CurrentPlayer for the hand).
void BM_DrawBand(benchmark::State& bench, void (*draw)(Game&), int GameState::*seat) {
  DealtBoard board(static_cast<int>(bench.range(0)));
  GameState& state = board.game.state;
  int p = 0;
  for (auto _ : bench) {
    state.*seat = p % state.PlayerCount + 1;
    draw(board.game);
    ++p;
  }
  bench.counters["bands/s"] =
      benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_DrawBand, DrawFleetPanel, DrawFleetPanel, &GameState::PanelPlayer)
    ->Arg(4)
    ->Arg(8);
BENCHMARK_CAPTURE(BM_DrawBand, DrawCardPanel, DrawCardPanel, &GameState::CurrentPlayer)
    ->Arg(4)
    ->Arg(8);

// Hands the boards of `clients` seats to a frame encoder each after every operation of the
// game and at every present, as a room hands them to its clients' (without the room's pacing,
// which a game of computers alone would leave with few frames).
class SeatEncoders : public GameObserver {
 public:
  SeatEncoders(const display::Runtime& screen, int clients) : screen_(screen), clients_(clients) {}
  void AfterOperation(const GameState&, Operation) override {
    const int count = std::min(screen_.SeatBoardCount(), clients_);
    for (int seat = 1; seat <= count; ++seat) {
      if (std::optional<net::Frame> frame =
              encoders_[static_cast<std::size_t>(seat - 1)].Delta(screen_.SeatBoard(seat))) {
        bytes += static_cast<std::int64_t>(frame->size());
        ++frames;
      }
    }
  }
  std::int64_t bytes = 0;
  std::int64_t frames = 0;

 private:
  const display::Runtime& screen_;
  int clients_;
  std::array<net::BoardEncoder, display::kMaxSeatBoards> encoders_;
};

// One whole 8-seat game of computers with a board for each seat recording its damage, as a room
// plays it, and `clients` seats' encoders following it.
// Returns their frames and bytes.
std::pair<std::int64_t, std::int64_t> PlayRoomGame(int clients, std::int64_t seed) {
  display::HeadlessBackend backend;
  // The setup's answers: eight seats, all computers, notice time 0, then the title's start.
  for (const auto& [x, y] : {std::pair{448, 250}, {500, 405}, {540, 90}, {328, 135}, {58, 378}})
    backend.PushClick(x, y);
  display::Runtime screen(backend);
  SeededRandom random;
  SeatEncoders encoders(screen, clients);
  Game g{GameState{}, screen, random, &encoders};
  KeepSeatBoards(g, display::kMaxSeatBoards);
  g.screen.RecordDamage();
  try {
    ProgramFlow(g, seed);
  } catch (const display::ProgramEnd&) {
  }
  return {encoders.frames, encoders.bytes};
}

// The same four games at every iteration (the time is theirs), so that the frames and bytes a game
// (the counters) compare between builds; range(0) seats have a client, whose frames follow every
// operation.
void BM_RoomGame(benchmark::State& bench) {
  constexpr std::int64_t kGames = 4;
  std::int64_t bytes = 0, frames = 0;
  for (auto _ : bench) {
    bytes = frames = 0;
    for (std::int64_t seed = 1; seed <= kGames; ++seed) {
      const auto [game_frames, game_bytes] = PlayRoomGame(static_cast<int>(bench.range(0)), seed);
      frames += game_frames;
      bytes += game_bytes;
    }
  }
  bench.counters["frames/game"] = static_cast<double>(frames) / kGames;
  bench.counters["bytes/game"] = static_cast<double>(bytes) / kGames;
}

// A person choosing a target, as the frames around the ships come and go on one seat's board
// (range(0) 1) or on every board (0) over panels of the board's own colours, its four
// clients' deltas made after each frame drawn or taken back: what such a choice costs the
// encoders, their outlines' counts and the bands the boards and the encoders copy.
void BM_TargetFrames(benchmark::State& bench) {
  display::HeadlessBackend backend;
  display::Runtime screen(backend);
  screen.AddSeatBoards(display::kMaxSeatBoards);
  screen.RecordDamage();
  for (int panel = 0; panel < 4; ++panel)
    screen.DrawBox(0, panel * 100, 639, panel * 100 + 99, 1 + panel, true);
  std::array<net::BoardEncoder, 4> encoders;
  std::int64_t bytes = 0;
  const auto send = [&] {
    for (std::size_t seat = 0; seat < encoders.size(); ++seat) {
      if (std::optional<net::Frame> frame =
              encoders[seat].Delta(screen.SeatBoard(static_cast<int>(seat) + 1)))
        bytes += static_cast<std::int64_t>(frame->size());
    }
  };
  send();
  const display::Audience audience =
      bench.range(0) != 0 ? display::SeatAudience(1) : display::kEveryBoard;
  int ship = 0;
  for (auto _ : bench) {
    const display::AudienceScope scope(screen, audience);
    const int x = 40 + ship % 7 * 80, y = 20 + ship / 7 % 4 * 100;
    screen.DrawBox(x, y, x + 60, y + 70, 15, false);
    send();
    screen.DrawBox(x, y, x + 60, y + 70, 1 + ship / 7 % 4, false);
    send();
    ++ship;
  }
  bench.counters["bytes/frame"] =
      static_cast<double>(bytes) / static_cast<double>(2 * bench.iterations());
}

BENCHMARK(BM_TargetFrames)->Arg(0)->Arg(1);

BENCHMARK(BM_RoomGame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
