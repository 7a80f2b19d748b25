#include "server/session_log.h"

#include "server/clock.h"

namespace server {

LogBudget::Verdict LogBudget::Take(std::int64_t now_ms) {
  if (taken_ < 0 || now_ms - window_start_ >= window_ms_) {
    window_start_ = now_ms;
    taken_ = 0;
  }
  ++taken_;
  if (taken_ <= lines_) return Verdict::kWrite;
  return taken_ == lines_ + 1 ? Verdict::kSuppress : Verdict::kDrop;
}

void SessionLog::Fault(std::string_view what, std::string_view address, std::string_view detail) {
  std::string line;
  const MutexLock lock(mutex_);
  switch (budget_.Take(SteadyMs())) {
    case LogBudget::Verdict::kWrite:
      line = "zarubatosu: " + std::string(what);
      if (!address.empty()) line += " (" + std::string(address) + ")";
      line += ": " + std::string(detail) + "\n";
      break;
    case LogBudget::Verdict::kSuppress:
      line = "zarubatosu: more session errors this minute are not logged\n";
      break;
    case LogBudget::Verdict::kDrop:
      return;
  }
  // One write, so that a line is whole beside the rooms' lines on the same stream; under the
  // mutex, so that two sessions never write the stream at once.
  log_ << line << std::flush;
}

}  // namespace server
