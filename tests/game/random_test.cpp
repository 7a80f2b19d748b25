/*
 * Pins down the random numbers and seeds that games are replayed from. SeedAfter and SeedsBetween
 * are checked against each other on a ring of seeds, SeededRandom against stored sequences, and
 * ScriptedRandom, which hands out values given beforehand, for the errors it raises when a script
 * does not fit.
 */
#include "game/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<double> Draw(RandomSource& random, int count) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i)
    values.push_back(random.Random());
  return values;
}

// Computed once from the generator's definition; a platform or compiler that changes them
// would replay seeded games differently.
TEST(SeedAfter, StepsOnWithinTheRangeOfSeedsAndSeedsBetweenTakesItBack) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t seed, k, after;
  };
  // The seeds form a ring from -kSeedLimit to kSeedLimit. From kSeedLimit - 1 the first of three
  // steps reaches kSeedLimit, the second wraps to -kSeedLimit and the third gives -kSeedLimit + 1.
  const Case cases[] = {
      {5, 1, 6},
      {-1, 1, 0},
      {5, 0, 5},
      {kSeedLimit, 1, -kSeedLimit},
      {kSeedLimit - 1, 3, -kSeedLimit + 1},
      {-kSeedLimit, kSeedsInRange, -kSeedLimit},
      {0, kSeedsInRange + 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seed) + " + " + std::to_string(c.k));
    EXPECT_EQ(SeedAfter(c.seed, c.k), c.after);
    // Whole rounds are lost on the way back: kSeedsInRange + 2 steps from 0 come back as 2.
    EXPECT_EQ(SeedsBetween(c.seed, c.after), c.k % kSeedsInRange);
  }
  // Whatever it is given, it gives a seed in the range, without overflowing.
  for (const std::int64_t seed : {kLargest, -kLargest - 1, kLargest - 1})
    for (const std::int64_t k : {std::int64_t{0}, std::int64_t{1}, kLargest})
      EXPECT_TRUE(IsSeedInRange(SeedAfter(seed, k))) << seed << " + " << k;
}

TEST(SeededRandom, GoldenSequences) {
  struct Golden {
    std::int64_t seed;
    std::vector<double> values;
  };
  const Golden cases[] = {
      {0, {0.8833108082136426, 0.43152799704850997, 0.026433771592597743, 0.9708819781538285}},
      {42, {0.7415648787718233, 0.1599103928769201, 0.27860113025513866, 0.34419071652363753}},
      {-1, {0.8939429202831845, 0.9125972035944532, 0.21948196289526756, 0.4262344494451664}},
  };
  for (const Golden& golden : cases) {
    SeededRandom random(golden.seed);
    // The doubles are compared exactly, with no tolerance.
    EXPECT_EQ(Draw(random, 4), golden.values) << "seed " << golden.seed;
  }
}

TEST(SeededRandom, ReseedingRepeatsTheSequence) {
  SeededRandom random(7);
  const std::vector<double> first = Draw(random, 10);
  // Moves the generator on, so the repeat below can only come from reseeding.
  Draw(random, 3);
  random.SeedRandom(7);
  EXPECT_EQ(Draw(random, 10), first);
}

TEST(SeededRandom, ValuesStayInUnitInterval) {
  SeededRandom random(12345);
  for (double value : Draw(random, 100000)) {
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
  }
}

TEST(ScriptedRandom, ReturnsValuesInOrderThenThrows) {
  ScriptedRandom random({0.5, 0.0});
  random.Push(0.999);
  EXPECT_EQ(Draw(random, 3), (std::vector<double>{0.5, 0.0, 0.999}));
  EXPECT_EQ(random.Remaining(), 0u);
  EXPECT_THROW(random.Random(), std::logic_error);
}

TEST(ScriptedRandom, RejectsValuesOutsideUnitInterval) {
  for (double bad : {1.0, -0.1, 54.0}) {
    // A bad value is taken here and refused when it is drawn.
    ScriptedRandom random({bad});
    EXPECT_THROW(random.Random(), std::logic_error) << bad;
  }
}

}  // namespace
