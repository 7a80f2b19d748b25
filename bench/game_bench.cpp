// How fast whole games run: an 8-seat game of computers, headless with no notice time, the
// full program with its board layers, from the setup's clicks to "REPLAY ?".
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/options.h"
#include "app/program.h"
#include "display/headless_backend.h"
#include "game/game.h"

namespace {

// Turns played so far in this thread; the linker routes every call of PlayTurn through the
// wrapper below (-Wl,--wrap in bench/CMakeLists.txt).
thread_local std::int64_t turns_played = 0;

}  // namespace

// The symbols the linker's --wrap asks for: the real function under its prefixed mangled
// name, and the wrapper every caller reaches instead.
extern "C" bool __real__Z8PlayTurnR4Game(Game& g);
extern "C" bool __wrap__Z8PlayTurnR4Game(Game& g) {
  ++turns_played;
  return __real__Z8PlayTurnR4Game(g);
}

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

void BM_WholeGame(benchmark::State& bench) {
  Options options;
  options.headless = true;
  std::ostringstream err;
  std::int64_t games = 0;
  const std::int64_t turns_before = turns_played;
  // Seeds differ by thread and iteration, so every game is another deal.
  std::int64_t seed = 1 + 1'000'000 * bench.thread_index();
  for (auto _ : bench) {
    display::HeadlessBackend backend = EightComputerSeats();
    options.seed = seed++;
    const int status = RunProgram(backend, options, nullptr, err);
    if (status != 3) {
      bench.SkipWithError(("a game ended with status " + std::to_string(status)).c_str());
      break;
    }
    ++games;
  }
  bench.counters["games/s"] =
      benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
  bench.counters["turns/s"] = benchmark::Counter(static_cast<double>(turns_played - turns_before),
                                                 benchmark::Counter::kIsRate);
  bench.counters["turns/game"] = benchmark::Counter(
      static_cast<double>(turns_played - turns_before) / static_cast<double>(games ? games : 1),
      benchmark::Counter::kAvgThreads);
}

BENCHMARK(BM_WholeGame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMicrosecond)->UseRealTime()->ThreadPerCpu();

}  // namespace

BENCHMARK_MAIN();
