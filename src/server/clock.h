// The server's clock: the steady clock in milliseconds, for the rooms' waits and grace, the
// reaper's idle rooms, the connections' rate limits and the bounded log.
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
