// The start-up measurement of the window: when ZARUBATOSU_FIRST_FRAME_LOG names a file, one
// line is appended there at the first frame presented, with the time since the process began
// and its resident memory and threads at that moment. Without the variable nothing is read
// or written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace display {

inline constexpr const char* kFirstFrameLogVariable = "ZARUBATOSU_FIRST_FRAME_LOG";

struct FirstFrameFigures {
  // From the kernel's start time of the process, which counts in clock ticks (10 ms on most
  // systems), so it may be up to one tick too long.
  std::int64_t since_start_ms = 0;
  // The boot clock (CLOCK_BOOTTIME) at the frame, in microseconds: a launcher that reads the
  // same clock just before it starts the program gets the time to the first frame exactly.
  std::int64_t boot_clock_us = 0;
  std::int64_t resident_kb = 0;
  std::int64_t threads = 0;
};

// Field 22 of /proc/<pid>/stat, the start time in clock ticks after boot. The name in field 2
// may hold blanks and parentheses, so the fields are counted after its last ')'.
std::optional<std::int64_t> StartTicks(std::string_view stat);

// The number after "<key>:" on its line of /proc/<pid>/status ("VmRSS", "Threads").
std::optional<std::int64_t> StatusValue(std::string_view status, std::string_view key);

// "first_frame_ms=52 boot_clock_ms=1234.567 vm_rss_kb=12345 threads=3"
std::string FirstFrameLine(const FirstFrameFigures& figures);

class FirstFrameLog {
 public:
  // Reads the variable; an unset or empty one turns the log off.
  FirstFrameLog();
  explicit FirstFrameLog(std::string path) : path_(std::move(path)) {}

  // Called after every present; appends the line after the first one only.
  void NotePresented() {
    if (!path_.empty()) WriteLine();
  }

 private:
  void WriteLine();

  std::string path_;  // empty once the line is written
};

}  // namespace display
