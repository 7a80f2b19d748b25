#include "game/random.h"

#include <chrono>
#include <exception>
#include <random>
#include <stdexcept>
#include <string>

void SeededRandom::SeedRandom(std::int64_t seed) {
  state_ = static_cast<std::uint64_t>(seed);
}

std::int64_t FreshSeed() {
  std::uint64_t bits = 0;
  try {
    std::random_device device;
    bits = static_cast<std::uint64_t>(device()) << 32 | device();
  } catch (const std::exception&) {
    // No random source to be had: the clock's nanoseconds still differ from game to game.
    bits = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  }
  return static_cast<std::int64_t>(bits & static_cast<std::uint64_t>(kFreshSeedMax));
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
