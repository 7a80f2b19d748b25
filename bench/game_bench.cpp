// How fast whole games run: an 8-seat game of computers, headless with no notice time, the
// full program from the setup's clicks to "REPLAY ?", on a runtime that draws the board and
// on one that draws nothing, and on one that draws a board for each seat as a server's room
// does; and how fast the searching player looks ahead.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "board/seat_views.h"
#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "flow/course.h"
#include "game/game.h"
#include "game/observer.h"
#include "game/random.h"
#include "search/search_player.h"

namespace {

// The setup's answers: eight seats, all of them computers, notice time 0, then the title's
// start; the game then runs on its own until it asks "REPLAY ?" and the script is used up.
display::HeadlessBackend EightComputerSeats() {
  display::HeadlessBackend backend;
  backend.PushClick(448, 250);
  backend.PushClick(500, 405);
  backend.PushClick(540, 90);
  backend.PushClick(328, 135);
  backend.PushClick(58, 378);
  return backend;
}

// Counts the turns of the game it watches; the only watcher, so the game runs as it would
// with none but for one call after each operation.
class TurnCounter : public GameObserver {
 public:
  void AfterOperation(const GameState&, Operation operation) override {
    if (operation == Operation::kTurn) ++turns_;
  }
  std::int64_t Turns() const { return turns_; }

 private:
  std::int64_t turns_ = 0;
};

// Whole games on the runtime given, through the program's own flow, with `seat_boards` boards
// besides the desk (none: a game at one desk), each recording its damage as a room's do.
void WholeGames(benchmark::State& bench, display::Drawing drawing, int seat_boards = 0) {
  std::int64_t games = 0;
  TurnCounter counter;
  // Seeds differ by thread and iteration, so every game is another deal.
  std::int64_t seed = 1 + 1'000'000 * bench.thread_index();
  for (auto _ : bench) {
    display::HeadlessBackend backend = EightComputerSeats();
    display::Runtime screen(backend, drawing);
    SeededRandom random;
    Game g{GameState{}, screen, random, &counter};
    if (seat_boards > 0) {
      KeepSeatBoards(g, seat_boards);
      screen.RecordDamage();
    }
    int status = 0;
    try {
      ProgramFlow(g, seed++);
    } catch (const display::ProgramEnd& end) {
      status = end.status;
    }
    if (status != 3) {
      bench.SkipWithError(("a game ended with status " + std::to_string(status)).c_str());
      break;
    }
    ++games;
  }
  bench.counters["games/s"] =
      benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
  bench.counters["turns/s"] =
      benchmark::Counter(static_cast<double>(counter.Turns()), benchmark::Counter::kIsRate);
  bench.counters["turns/game"] = benchmark::Counter(
      static_cast<double>(counter.Turns()) / static_cast<double>(games ? games : 1),
      benchmark::Counter::kAvgThreads);
}

void BM_WholeGame(benchmark::State& bench) {
  WholeGames(bench, display::Drawing::kDrawn);
}

void BM_WholeGameUndrawn(benchmark::State& bench) {
  WholeGames(bench, display::Drawing::kUndrawn);
}

// As a room draws: 8 boards, one for each seat, or 9, the watcher's too.
void BM_WholeGameSeatBoards(benchmark::State& bench) {
  WholeGames(bench, display::Drawing::kDrawn, static_cast<int>(bench.range(0)));
}

// Whole 8-seat games with a searching seat at a small budget, undrawn: the look-aheads its
// decisions play, per second of one thread.
void BM_SearchingSeat(benchmark::State& bench) {
  std::int64_t lookaheads = 0;
  double searching = 0;
  TurnCounter counter;
  std::int64_t seed = 1;
  SearchSettings settings;
  settings.budget = 200;
  for (auto _ : bench) {
    display::HeadlessBackend backend = EightComputerSeats();
    display::Runtime screen(backend, display::Drawing::kUndrawn);
    SeededRandom random;
    SearchPlayers search({static_cast<int>(seed % 8) + 1}, settings, seed);
    ObserverList observers;
    observers.Add(counter);
    observers.Add(search);
    Game g{GameState{}, screen, random, &observers};
    g.decider = &search;
    try {
      ProgramFlow(g, seed++);
    } catch (const display::ProgramEnd&) {
    }
    lookaheads += search.Statistics().lookaheads;
    searching += search.Statistics().seconds;
  }
  bench.counters["lookaheads/s"] = static_cast<double>(lookaheads) / searching;
  bench.counters["lookaheads/game"] =
      benchmark::Counter(static_cast<double>(lookaheads), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_WholeGame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WholeGameUndrawn)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WholeGameSeatBoards)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SearchingSeat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMicrosecond)->UseRealTime()->ThreadPerCpu();
BENCHMARK(BM_WholeGameUndrawn)->Unit(benchmark::kMicrosecond)->UseRealTime()->ThreadPerCpu();

}  // namespace

BENCHMARK_MAIN();
