#include "game/random.h"

#include <stdexcept>
#include <string>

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
