// The one random source of a game. Our own generator, so that a seed gives the same game on
// every platform and compiler; tests substitute a scripted source.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The seeds --seed, a script's seed line and a saved game may give, and every seed a run
// derives from one of them.
inline constexpr std::int64_t kSeedLimit = 999'999'999'999'999'999;
inline constexpr bool IsSeedInRange(std::int64_t seed) {
  return seed >= -kSeedLimit && seed <= kSeedLimit;
}
// How many seeds the range holds; twice of it still fits 64 bits.
inline constexpr std::int64_t kSeedsInRange = 2 * kSeedLimit + 1;

// The seed `k` places after `seed`, as a run derives the seeds of its later setups and games:
// seed + k, wrapping round from kSeedLimit to -kSeedLimit, so that every seed a run derives is
// one that --seed, a recording's seed line and a saved game take back.
constexpr std::int64_t SeedAfter(std::int64_t seed, std::int64_t k) {
  const std::int64_t place = (seed % kSeedsInRange + kSeedsInRange + kSeedLimit) % kSeedsInRange;
  const std::int64_t step = (k % kSeedsInRange + kSeedsInRange) % kSeedsInRange;
  return (place + step) % kSeedsInRange - kSeedLimit;
}

// The k for which SeedAfter(first, k) is `seed`, from 0 to kSeedsInRange - 1.
constexpr std::int64_t SeedsBetween(std::int64_t first, std::int64_t seed) {
  return ((seed % kSeedsInRange - first % kSeedsInRange) % kSeedsInRange + kSeedsInRange) %
         kSeedsInRange;
}

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform value in [0, 1).
  virtual double Random() = 0;
  virtual void SeedRandom(std::int64_t seed) = 0;
  // Where the sequence stands, and a return to such a place: what a saved game keeps so that
  // its draws go on as they would have.
  virtual std::uint64_t SequenceState() const = 0;
  virtual void RestoreSequence(std::uint64_t state) = 0;
};

// SplitMix64 state, 53-bit mantissa: identical sequences everywhere.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::int64_t seed = 0) { SeedRandom(seed); }
  double Random() override {
    // SplitMix64: one fixed-width integer step and mix, so every platform yields the same bits.
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 53 bits fill a double's mantissa exactly, so the result is below 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
  void SeedRandom(std::int64_t seed) override;
  std::uint64_t SequenceState() const override { return state_; }
  void RestoreSequence(std::uint64_t state) override { state_ = state; }

 private:
  std::uint64_t state_ = 0;
};

// The largest seed FreshSeed gives. Below 2^53, a seed is exact in any JSON reader (JavaScript's
// numbers are doubles), and the seeds a run derives from it (seed + k for the k-th later setup)
// stay far from overflowing.
inline constexpr std::int64_t kFreshSeedMax = (std::int64_t{1} << 53) - 1;

// A seed for a game started without one: 0 to kFreshSeedMax, from the operating system's
// random source, so that no two games are likely ever to be dealt alike.
std::int64_t FreshSeed();

// Returns the given values in order; running out is a test error (throws std::logic_error).
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> values = {}) : values_(std::move(values)) {}
  void Push(double value) { values_.push_back(value); }
  double Random() override;
  void SeedRandom(std::int64_t seed) override { last_seed_ = seed; }
  // The number of values used so far.
  std::uint64_t SequenceState() const override { return next_; }
  void RestoreSequence(std::uint64_t state) override { next_ = static_cast<std::size_t>(state); }
  std::int64_t LastSeed() const { return last_seed_; }
  std::size_t Remaining() const { return values_.size() - next_; }

 private:
  std::vector<double> values_;
  std::size_t next_ = 0;
  std::int64_t last_seed_ = -1;
};
