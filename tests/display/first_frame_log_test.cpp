#include "display/first_frame_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace display {
namespace {

TEST(StartTicksTest, CountsTheFieldsAfterTheLastParenthesis) {
  // Field 22 is 4242; the name holds blanks and a ')' of its own.
  const std::string fields = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 4242 20 21 22\n";
  EXPECT_EQ(StartTicks("123 (zarubatosu)" + fields), 4242);
  EXPECT_EQ(StartTicks("123 (a) b (c))" + fields), 4242);
  EXPECT_EQ(StartTicks("123 (zarubatosu) S 1 2 3"), std::nullopt);  // cut short
  EXPECT_EQ(StartTicks("no name at all"), std::nullopt);
}

TEST(StatusValueTest, ReadsTheNumberOfItsOwnLineOnly) {
  const std::string status =
      "Name:\tzarubatosu\nVmRSSX:\t1 kB\nVmRSS:\t   12345 kB\nThreads:\t3\nVmHWM:\t9 kB";
  EXPECT_EQ(StatusValue(status, "VmRSS"), 12345);
  EXPECT_EQ(StatusValue(status, "Threads"), 3);
  EXPECT_EQ(StatusValue(status, "VmHWM"), 9);  // the last line, with no line end
  EXPECT_EQ(StatusValue(status, "Name"), std::nullopt);
  EXPECT_EQ(StatusValue(status, "VmSwap"), std::nullopt);
}

TEST(FirstFrameLineTest, ShowsTheBootClockToTheMicrosecond) {
  EXPECT_EQ(FirstFrameLine({52, 1234567008, 12345, 3}),
            "first_frame_ms=52 boot_clock_ms=1234567.008 vm_rss_kb=12345 threads=3");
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
  std::ofstream(path) << "earlier run\n";
  FirstFrameLog log(path);
  log.NotePresented();
  log.NotePresented();
  const std::vector<std::string> lines = LinesOf(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "earlier run");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[1], match,
                               std::regex(R"(first_frame_ms=(\d+) boot_clock_ms=\d+\.\d{3} )"
                                          R"(vm_rss_kb=(\d+) threads=(\d+))")))
      << lines[1];
  // This test program has run for less than a minute, holds some memory, and one thread at
  // least.
  EXPECT_LT(std::stoll(match[1]), 60'000);
  EXPECT_GT(std::stoll(match[2]), 0);
  EXPECT_GE(std::stoll(match[3]), 1);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace display
