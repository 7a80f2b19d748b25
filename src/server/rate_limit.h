// How often one connection may send: a steady rate with a burst above it (a token bucket).
#pragma once

#include <algorithm>
#include <cstdint>

namespace server {

class RateLimit {
 public:
  RateLimit(int per_second, int burst) : per_second_(per_second), burst_(burst), tokens_(burst) {}
  // Whether one more message at `now_ms` is within the limit; counts it when it is.
  bool Take(std::int64_t now_ms) {
    if (last_ms_ >= 0) {
      tokens_ = std::min<double>(
          burst_, tokens_ + static_cast<double>(now_ms - last_ms_) * per_second_ / 1000.0);
    }
    last_ms_ = now_ms;
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }

 private:
  int per_second_;
  int burst_;
  double tokens_;
  std::int64_t last_ms_ = -1;
};

}  // namespace server
