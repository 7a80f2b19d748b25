// The server's clock: milliseconds of the steady clock, for the rate limits, the grace of a
// seat away and the idle time of a room, none of which may jump with the wall clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace server {

inline std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace server
