// What a save costs the thread that makes it: the saved game's line written at the turn starts
// of one 8-seat game of computers, each save on its own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "flow/course.h"
#include "flow/setup_answers.h"
#include "game/game.h"
#include "game/game_keeper.h"
#include "game/random.h"
#include "saves/saved_game.h"

namespace {

// Keeps the game at every turn start.
class TurnStarts : public GameKeeper {
 public:
  void NextSetupSeed(std::optional<std::int64_t> seed) override { seed_ = seed; }
  void AtTurnStart(const Game& g) override { saves.push_back(SaveOf(g, seed_)); }
  void AtGameEnd() override {}
  std::vector<SavedGame> saves;

 private:
  std::optional<std::int64_t> seed_;
};

// The turn starts of one game: eight seats, all of them computers, notice time 0.
const std::vector<SavedGame>& OneGamesTurnStarts() {
  static const std::vector<SavedGame> saves = [] {
    SetupAnswers answers;
    answers.players = 8;
    answers.persons.assign(8, false);
    display::HeadlessBackend backend(SetupEvents(answers));
    display::Runtime screen(backend, display::Drawing::kUndrawn);
    SeededRandom random;
    TurnStarts keeper;
    Game g{GameState{}, screen, random};
    g.keeper = &keeper;
    try {
      ProgramFlow(g, 1);
    } catch (const display::ProgramEnd&) {
    }
    return keeper.saves;
  }();
  return saves;
}

void BM_SavedGameJson(benchmark::State& bench) {
  const std::vector<SavedGame>& saves = OneGamesTurnStarts();
  std::size_t next = 0, bytes = 0;
  for (auto _ : bench) {
    const std::string line = SavedGameJson(saves[next]);
    bytes += line.size();
    benchmark::DoNotOptimize(line.data());
    next = (next + 1) % saves.size();
  }
  bench.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  bench.counters["saves"] = static_cast<double>(saves.size());
}
BENCHMARK(BM_SavedGameJson);

// As a room saves: into one line kept from save to save.
void BM_AppendSavedGameJson(benchmark::State& bench) {
  const std::vector<SavedGame>& saves = OneGamesTurnStarts();
  display::HeadlessBackend backend;
  display::Runtime screen(backend, display::Drawing::kUndrawn);
  SeededRandom random;
  Game g{GameState{}, screen, random};
  std::size_t next = 0, bytes = 0;
  std::string line;
  for (auto _ : bench) {
    bench.PauseTiming();
    g.state = saves[next].state;
    bench.ResumeTiming();
    line.clear();
    AppendSavedGameJson(g, saves[next].next_setup_seed, line);
    bytes += line.size();
    benchmark::DoNotOptimize(line.data());
    next = (next + 1) % saves.size();
  }
  bench.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_AppendSavedGameJson);

}  // namespace

BENCHMARK_MAIN();
