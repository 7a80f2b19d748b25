/*
 * Passes each fault through the budget, queues the line it yields under the mutex, and lets one
 * caller drain the queue to the stream. A slow stream therefore delays only the thread that is
 * writing.
 */
#include "server/session_log.h"

#include "server/clock.h"

namespace server {

LogBudget::Verdict LogBudget::Take(std::int64_t now_ms) {
  // The negative count opens the first window whatever the clock reads.
  if (taken_ < 0 || now_ms - window_start_ >= window_ms_) {
    window_start_ = now_ms;
    taken_ = 0;
  }
  ++taken_;
  if (taken_ <= lines_) return Verdict::kWrite;
  // With 20 lines, calls 1 to 20 write, the 21st gives the notice and later ones drop.
  return taken_ == lines_ + 1 ? Verdict::kSuppress : Verdict::kDrop;
}

std::string SessionLog::LineOf(std::string_view what, std::string_view address,
                               std::string_view detail) {
  switch (budget_.Take(SteadyMs())) {
    case LogBudget::Verdict::kWrite: {
      std::string line = "zarubatosu: " + std::string(what);
      if (!address.empty()) line += " (" + std::string(address) + ")";
      return line + ": " + std::string(detail) + "\n";
    }
    case LogBudget::Verdict::kSuppress:
      return "zarubatosu: more session errors this minute are not logged\n";
    case LogBudget::Verdict::kDrop:
      break;
  }
  return "";
}

void SessionLog::Fault(std::string_view what, std::string_view address, std::string_view detail) {
  {
    const MutexLock lock(mutex_);
    std::string line = LineOf(what, address, detail);
    if (line.empty()) return;
    waiting_.push_back(std::move(line));
    // The thread already writing will find this line on its next pass.
    if (writing_) return;
    writing_ = true;
  }
  WriteWaiting();
}

void SessionLog::WriteWaiting() {
  for (;;) {
    std::deque<std::string> lines;
    {
      const MutexLock lock(mutex_);
      if (waiting_.empty()) {
        // Cleared under the lock that saw the queue empty, or a line queued in between would be
        // stranded.
        writing_ = false;
        return;
      }
      lines.swap(waiting_);
    }
    // One write a line, so that it is whole beside the rooms' lines on the same stream.
    for (const std::string& line : lines)
      log_ << line << std::flush;
  }
}

}  // namespace server
