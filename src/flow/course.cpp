#include "flow/course.h"

#include "flow/battle.h"
#include "flow/setup.h"
#include "flow/victory.h"
#include "game/game.h"
#include "game/game_keeper.h"
#include "game/random.h"
#include "game/seat_decider.h"
#include "saves/saved_game.h"

namespace {

// The battles of a game begun, and the games under the same conditions after it, until the
// players ask for new conditions.
void PlayUnderTheseConditions(Game& g) {
  for (;;) {
    PlayBattles(g);
    if (Victory(g) == ReplayAnswer::kNewConditions) return;
    DrawTemperaments(g);
  }
}

}  // namespace

void ProgramFlow(Game& g, std::optional<std::int64_t> seed) {
  // Each setup after the first takes a fresh seed: a FreshSeed, or the next one after the
  // given seed, so that a whole run with --seed stays determined by it.
  for (std::int64_t setups = 0;; ++setups) {
    const auto setup_seed = [&](std::int64_t k) {
      return seed ? std::optional<std::int64_t>(SeedAfter(*seed, k)) : std::nullopt;
    };
    if (g.keeper != nullptr) g.keeper->NextSetupSeed(setup_seed(setups + 1));
    Setup(g, setup_seed(setups));
    PlayUnderTheseConditions(g);
  }
}

void ResumeFlow(Game& g, const SavedGame& saved) {
  g.state = saved.state;
  g.random.RestoreSequence(saved.random_state);
  if (g.decider != nullptr) g.decider->Resumed(g);
  InstallHandlers(g);
  if (g.keeper != nullptr) g.keeper->NextSetupSeed(saved.next_setup_seed);
  ResumeBattle(g);
  PlayUnderTheseConditions(g);
  ProgramFlow(g, saved.next_setup_seed);
}
