/*
 * Checks the reading of process figures from proc-style text, the layout of the first-frame line,
 * and the log that appends it. The parsers and the formatter get fixed input with known answers.
 * The log test instead runs on the live process, so it takes the written line apart with
 * LineValues and checks its form exactly but its numbers only within bounds.
 */
#include "display/first_frame_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace display {
namespace {

TEST(StartTicksTest, CountsTheFieldsAfterTheLastParenthesis) {
  // Field 22 is 4242; the name holds blanks and a ')' of its own.
  const std::string fields = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 4242 20 21 22\n";
  // The state letter S is field 3, so the numbers 1 to 18 are fields 4 to 21 and 4242 is field 22.
  // Counting from the last ')' keeps blanks and parentheses in the name from shifting the fields.
  EXPECT_EQ(StartTicks("123 (zarubatosu)" + fields), 4242);
  EXPECT_EQ(StartTicks("123 (a) b (c))" + fields), 4242);
  EXPECT_EQ(StartTicks("123 (zarubatosu) S 1 2 3"), std::nullopt);  // cut short
  EXPECT_EQ(StartTicks("no name at all"), std::nullopt);
}

TEST(StatusValueTest, ReadsTheNumberOfItsOwnLineOnly) {
  // VmRSSX comes before VmRSS, so matching the key without its colon would return 1 instead of
  // 12345.
  const std::string status =
      "Name:\tzarubatosu\nVmRSSX:\t1 kB\nVmRSS:\t   12345 kB\nThreads:\t3\nVmHWM:\t9 kB";
  EXPECT_EQ(StatusValue(status, "VmRSS"), 12345);
  EXPECT_EQ(StatusValue(status, "Threads"), 3);
  EXPECT_EQ(StatusValue(status, "VmHWM"), 9);  // the last line, with no line end
  EXPECT_EQ(StatusValue(status, "Name"), std::nullopt);
  EXPECT_EQ(StatusValue(status, "VmSwap"), std::nullopt);
}

TEST(FirstFrameLineTest, ShowsTheBootClockToTheMicrosecond) {
  // 1234567008 microseconds are 1234567 ms and 8 left over, which must be padded to .008.
  EXPECT_EQ(FirstFrameLine({52, 1234567008, 12345, 3}),
            "first_frame_ms=52 boot_clock_ms=1234567.008 vm_rss_kb=12345 threads=3");
}

bool AllDigits(std::string_view text) {
  // Empty text needs its own test, since a search in it finds no wrong character either.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The values of a first-frame line, "first_frame_ms=52 boot_clock_ms=1234.567 vm_rss_kb=12345
// threads=3", in that order; nothing when the line reads otherwise.
std::optional<std::vector<std::string>> LineValues(const std::string& line) {
  const std::vector<std::string_view> keys = {"first_frame_ms", "boot_clock_ms", "vm_rss_kb",
                                              "threads"};
  std::vector<std::string> values;
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    const std::size_t equals = word.find('=');
    // The number of values read so far is the index of the key due next. Testing it against the
    // key count first keeps a surplus word from indexing past the end.
    if (values.size() == keys.size() || equals == std::string::npos ||
        word.substr(0, equals) != keys[values.size()])
      return std::nullopt;
    values.push_back(word.substr(equals + 1));
  }
  // Reading by words swallows extra blanks, so doubled and trailing ones are looked for in the
  // line itself.
  if (values.size() != keys.size() || line.find("  ") != std::string::npos || line.ends_with(' '))
    return std::nullopt;
  const std::string& boot = values[1];
  const std::size_t point = boot.find('.');
  // The point and three digits make 4: "1234.567" has size 8 with the point at 4.
  const bool boot_read = point != std::string::npos && AllDigits(boot.substr(0, point)) &&
                         boot.size() - point == 4 && AllDigits(boot.substr(point + 1));
  if (!boot_read || !AllDigits(values[0]) || !AllDigits(values[2]) || !AllDigits(values[3]))
    return std::nullopt;
  return values;
}

std::vector<std::string> LinesOf(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    lines.push_back(line);
  return lines;
}

TEST(FirstFrameLogTest, AppendsOneLineOfThisProcessAtTheFirstPresentOnly) {
  const std::string path = ::testing::TempDir() + "first_frame_log_test.log";
  std::remove(path.c_str());
  // The temporary stream closes at the end of this statement, so the old line is in the file
  // before the log is used.
  std::ofstream(path) << "earlier run\n";
  FirstFrameLog log(path);
  log.NotePresented();
  log.NotePresented();
  // Read while the log object still exists, so the line must reach the file during NotePresented,
  // not at destruction.
  const std::vector<std::string> lines = LinesOf(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "earlier run");
  const std::optional<std::vector<std::string>> values = LineValues(lines[1]);
  ASSERT_TRUE(values) << lines[1];
  // This test program has run for less than a minute, holds some memory, and one thread at
  // least.
  EXPECT_LT(std::stoll(values->at(0)), 60'000);
  EXPECT_GT(std::stoll(values->at(2)), 0);
  EXPECT_GE(std::stoll(values->at(3)), 1);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace display
