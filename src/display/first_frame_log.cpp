/*
 * Measures how long the process took to present its first frame and appends the result as one line
 * to a log. The constructor takes the path from the environment; a non-empty path means the line
 * is still due, and WriteLine clears it. WriteLine reads the clock, then two files under /proc,
 * whose text StartTicks and StatusValue parse. Figures that cannot be read stay 0, and the line is
 * written all the same.
 */
#include "display/first_frame_log.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

namespace display {

namespace {

constexpr int kStartTimeField = 22;
// Fields are counted from 1; the last ')' closes field 2.
constexpr int kFieldsBeforeState = 2;

// Leading blanks are skipped because from_chars accepts none, and text after the digits is
// ignored: "\t 12345 kB" gives 12345. No digits or an overflow gives nullopt.
std::optional<std::int64_t> NumberAt(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + begin, text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() + begin) return std::nullopt;
  return value;
}

// Reads to the end instead of asking for a size, as files under /proc report 0. A file that cannot
// be opened gives an empty string, which both parsers answer with nullopt.
std::string ReadWhole(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::int64_t BootClockUs() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1'000;
}

}  // namespace

std::optional<std::int64_t> StartTicks(std::string_view stat) {
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string_view::npos) return std::nullopt;
  std::string_view rest = stat.substr(name_end + 1);
  // Each pass drops one field, 3 to 21, and leaves the blank after it, so the rest then starts
  // just before field 22.
  for (int field = kFieldsBeforeState + 1; field < kStartTimeField; ++field) {
    const std::size_t begin = rest.find_first_not_of(' ');
    const std::size_t end = rest.find(' ', begin);
    if (end == std::string_view::npos) return std::nullopt;
    rest = rest.substr(end);
  }
  return NumberAt(rest);
}

std::optional<std::int64_t> StatusValue(std::string_view status, std::string_view key) {
  for (std::size_t line = 0; line < status.size();) {
    // The last line may lack a newline; the end of the text then closes it.
    const std::size_t line_end = std::min(status.find('\n', line), status.size());
    const std::string_view text = status.substr(line, line_end - line);
    // The colon must follow the key directly, so "Vm" does not match "VmRSS:". The size test comes
    // first to keep text[key.size()] in range.
    if (text.size() > key.size() && text.substr(0, key.size()) == key && text[key.size()] == ':') {
      return NumberAt(text.substr(key.size() + 1));
    }
    line = line_end + 1;
  }
  return std::nullopt;
}

std::string FirstFrameLine(const FirstFrameFigures& figures) {
  std::ostringstream line;
  line << "first_frame_ms=" << figures.since_start_ms
       << " boot_clock_ms=" << figures.boot_clock_us / 1000 << '.' << std::setw(3)
       << std::setfill('0') << figures.boot_clock_us % 1000 << std::setw(0)
       << " vm_rss_kb=" << figures.resident_kb << " threads=" << figures.threads;
  return line.str();
}

FirstFrameLog::FirstFrameLog() {
  const char* path = std::getenv(kFirstFrameLogVariable);
  if (path != nullptr) path_ = path;
}

void FirstFrameLog::WriteLine() {
  // The clock first: the reading of the files below is not part of the start.
  FirstFrameFigures figures;
  figures.boot_clock_us = BootClockUs();
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  if (const std::optional<std::int64_t> start = StartTicks(ReadWhole("/proc/self/stat"));
      start && ticks_per_second > 0) {
    // At 100 ticks a second, a start at tick 118 is 1180 ms; a frame at 1234567 us is 1234 ms,
    // which gives 54.
    figures.since_start_ms = figures.boot_clock_us / 1000 - *start * 1000 / ticks_per_second;
  }
  const std::string status = ReadWhole("/proc/self/status");
  figures.resident_kb = StatusValue(status, "VmRSS").value_or(0);
  figures.threads = StatusValue(status, "Threads").value_or(0);
  std::ofstream(path_, std::ios::app) << FirstFrameLine(figures) << '\n';
  // Cleared even if the file could not be opened, so later frames do not try again.
  path_.clear();
}

}  // namespace display
