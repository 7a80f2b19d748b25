#include "game/random.h"

#include <stdexcept>
#include <string>

double SeededRandom::Random() {
  // SplitMix64: one fixed-width integer step and mix, so every platform yields the same bits.
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // The top 53 bits fill a double's mantissa exactly, so the result is below 1.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void SeededRandom::SeedRandom(std::int64_t seed) {
  state_ = static_cast<std::uint64_t>(seed);
}

double ScriptedRandom::Random() {
  if (next_ >= values_.size()) {
    throw std::logic_error("ScriptedRandom: all " + std::to_string(values_.size()) +
                           " scripted values are used up");
  }
  const double value = values_[next_++];
  // A value of 1 or more would pick a row past the end of a table.
  if (!(value >= 0.0 && value < 1.0)) {
    throw std::logic_error("ScriptedRandom: value " + std::to_string(value) + " is outside [0, 1)");
  }
  return value;
}
