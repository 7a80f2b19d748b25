// The sessions' faults on the server's log stream, bounded so that a flood of broken
// connections cannot fill it: at most so many lines a minute, then one line saying the rest of
// that minute's are not logged. A line names what failed and the error, never a token or what
// a client sent.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <string_view>

#include "common/mutex.h"

namespace server {

// How many lines a window of time may hold (a fixed window, begun by its first line).
class LogBudget {
 public:
  enum class Verdict {
    kWrite,     // the line is logged
    kSuppress,  // the first line past the budget: one line tells that the rest are not logged
    kDrop,      // a later line of the same window
  };
  LogBudget(int lines, std::int64_t window_ms) : lines_(lines), window_ms_(window_ms) {}
  Verdict Take(std::int64_t now_ms);

 private:
  int lines_;
  std::int64_t window_ms_;
  std::int64_t window_start_ = 0;
  int taken_ = -1;  // -1: no window yet
};

class SessionLog {
 public:
  static constexpr int kLinesAMinute = 20;
  explicit SessionLog(std::ostream& log, int lines_a_minute = kLinesAMinute)
      : log_(log), budget_(lines_a_minute, 60'000) {}
  // "zarubatosu: <what> (<address>): <detail>", when the budget allows; one write a line. The
  // line is written with no lock held, by whichever session is writing the log's lines at the
  // time (this one, when none is), so that one thread at a time writes the stream.
  void Fault(std::string_view what, std::string_view address, std::string_view detail)
      EXCLUDES(mutex_);

 private:
  // The budget's verdict on one more line, and the line it lets through ("" none).
  std::string LineOf(std::string_view what, std::string_view address, std::string_view detail)
      REQUIRES(mutex_);
  // Writes the lines waiting, and those that come meanwhile, until none is left.
  void WriteWaiting() EXCLUDES(mutex_);

  std::ostream& log_;
  Mutex mutex_;
  LogBudget budget_ GUARDED_BY(mutex_);
  std::deque<std::string> waiting_ GUARDED_BY(mutex_);  // bounded by the budget
  bool writing_ GUARDED_BY(mutex_) = false;
};

}  // namespace server
