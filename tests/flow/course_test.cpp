// The seeds of a run's setups: each setup after the first takes the next seed after the one
// given, and the game's keeper hears of it before the setup begins.
#include "flow/course.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "game/game_keeper.h"
#include "support/test_game.h"

namespace {

struct Stop {};

// Keeps the seed the next setup is to take, and stops the game there.
class NextSeed : public GameKeeper {
 public:
  void NextSetupSeed(std::optional<std::int64_t> next_setup_seed) override {
    seed = next_setup_seed;
    throw Stop{};
  }
  void AtTurnStart(const Game&) override {}
  void AtGameEnd() override {}
  std::optional<std::int64_t> seed = 0;
};

TEST(ProgramFlow, TheNextSetupTakesTheNextSeedWithinTheRangeOfSeeds) {
  struct Case {
    std::optional<std::int64_t> given, next;
  };
  const Case cases[] = {
      {5, 6},
      {-1, 0},
      {std::nullopt, std::nullopt},  // the clock's seconds again
      // Past the largest seed --seed takes, to the smallest, which a save and a recording
      // take back.
      {kSeedLimit, -kSeedLimit},
  };
  for (const Case& c : cases) {
    TestGame t;
    NextSeed keeper;
    t.game.keeper = &keeper;
    EXPECT_THROW(ProgramFlow(t.game, c.given), Stop);
    EXPECT_EQ(keeper.seed, c.next) << c.given.value_or(-999);
  }
}

}  // namespace
