/*
 * Checks how the board's text, colour and screenshot dumps are written when one path cannot be
 * opened, and when no path is given. The failure test breaks one path per round, then looks at the
 * return value, the error stream and the files left on disk.
 */
#include "display/board_dumps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace display {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct UnwritableCase {
  // A pointer to member lets the loop redirect any one of the paths with the same code.
  std::string BoardDumps::*dump;
  std::string what;
};

// A dump that cannot be written is told in one line with its reason and fails the whole, and
// the dumps beside it are still written.
TEST(BoardDumpsTest, AnUnwritableDumpIsToldAndTheOthersAreStillWritten) {
  BoardSurface board;
  board.SetPixel(3, 4, 13);
  // The process id keeps test processes running at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("dumps_" + std::to_string(getpid()));
  const UnwritableCase cases[] = {{&BoardDumps::text_dump, "text dump"},
                                  {&BoardDumps::colour_dump, "colour dump"},
                                  {&BoardDumps::screenshot, "screenshot"}};
  for (const UnwritableCase& c : cases) {
    std::filesystem::create_directories(dir);
    BoardDumps dumps{(dir / "t.txt").string(), (dir / "c.txt").string(), (dir / "s.png").string()};
    // The directory "missing" is never created, so a file cannot be opened inside it.
    const std::string unwritable = (dir / "missing" / "dump").string();
    dumps.*c.dump = unwritable;
    std::ostringstream err;
    EXPECT_FALSE(WriteBoardDumps(board, dumps, err)) << c.what;
    const std::string told = err.str();
    // rfind from position 0 matches only a prefix, which leaves the reason after the last colon
    // free to vary.
    EXPECT_EQ(told.rfind("zarubatosu: cannot write the " + c.what + " to " + unwritable + ": ", 0),
              0u)
        << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    for (const std::string& path : {dumps.text_dump, dumps.colour_dump, dumps.screenshot}) {
      EXPECT_EQ(std::filesystem::exists(path), path != unwritable) << c.what << ": " << path;
    }
    // The broken dump has no file to read back; the screenshot is checked for existence only.
    if (c.dump != &BoardDumps::text_dump) {
      EXPECT_EQ(ReadFile(dumps.text_dump), TextDump(board));
    }
    if (c.dump != &BoardDumps::colour_dump) {
      EXPECT_EQ(ReadFile(dumps.colour_dump), ColourDump(board));
    }
    std::filesystem::remove_all(dir);
  }
}

TEST(BoardDumpsTest, NoPathAsksForNoDump) {
  std::ostringstream err;
  EXPECT_TRUE(WriteBoardDumps(BoardSurface{}, BoardDumps{}, err));
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace display
