// How fast the bands redraw on a headless screen: a computer-only game redraws a band after
// every shot, so thousands of bands a second keep such a game far from waiting on drawing.
#include <benchmark/benchmark.h>

#include "board/dealing.h"
#include "board/panels.h"
#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "game/game.h"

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

}  // namespace

BENCHMARK_MAIN();
