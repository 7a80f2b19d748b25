// Where a run saves: the window's default file unless --save names another, nothing for a
// replay or headless without --save, and never onto something that is not a regular file.
#include "program/save_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs ChooseSavePath over a table of options and checks its three results together: the returned
// go-ahead, the path left in options.save and the exact text on the error stream. The files of
// each kind are made once and shared by the rows, so only the default path is reset between them.
TEST(ChooseSavePath, TheWindowsDefaultOrTheGivenFileButOnlyARegularOne) {
  const fs::path folder = fs::path(testing::TempDir()) / ("save_start_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "state" / "zarubatosu");
  // Set before DefaultSavePath is asked, so that the default falls inside the test folder.
  ASSERT_EQ(setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1), 0);
  const std::string fallback = DefaultSavePath();
  ASSERT_EQ(fallback, (folder / "state" / "zarubatosu" / "game.json").string());
  const std::string fifo = (folder / "fifo").string();
  const std::string link = (folder / "link").string();
  const std::string plain = (folder / "plain.json").string();
  // The name holds a raw escape byte that begins the terminal's clear-screen sequence; the message
  // expected below spells that byte as four visible characters.
  const std::string steering_fifo = (folder / "fifo\x1b[2J").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(steering_fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/null", link);
  std::ofstream(plain) << "{}\n";

  struct Case {
    std::string name;
    bool headless;
    std::string replay, save;
    bool fifo_at_default;
    bool runs;
    std::string saves_to, told;
  };
  // A FIFO at the default path only costs the save: the run goes on with an empty path. A FIFO
  // named by --save stops the run, and options.save keeps the name given.
  const Case cases[] = {
      {"window", false, "", "", false, true, fallback, ""},
      {"window, --save", false, "", plain, false, true, plain, ""},
      {"window, a FIFO as the default", false, "", "", true, true, "",
       "zarubatosu: cannot save to " + fallback +
           ": it is a FIFO, not a regular file: the game is not saved\n"},
      {"window, --save a FIFO", false, "", fifo, false, false, fifo,
       "zarubatosu: cannot save to " + fifo + ": it is a FIFO, not a regular file\n"},
      {"window, --save a FIFO whose name steers the terminal", false, "", steering_fifo, false,
       false, steering_fifo,
       "zarubatosu: cannot save to " + (folder / "fifo").string() +
           "\\x1b[2J: it is a FIFO, not a regular file\n"},
      {"replay", false, "r.txt", "", false, true, "", ""},
      {"headless", true, "", "", false, true, "", ""},
      {"headless, --save", true, "", plain, false, true, plain, ""},
      {"headless, --save a link", true, "", link, false, false, link,
       "zarubatosu: cannot save to " + link + ": it is a symbolic link, not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A FIFO left by the row before would still block the default path; removing a path that is
    // not there is no error.
    fs::remove(fallback);
    if (c.fifo_at_default) {
      ASSERT_EQ(mkfifo(fallback.c_str(), 0600), 0);
    }
    Options options;
    options.headless = c.headless;
    options.replay = c.replay;
    options.save = c.save;
    std::ostringstream err;
    EXPECT_EQ(ChooseSavePath(options, err), c.runs);
    EXPECT_EQ(options.save, c.saves_to);
    EXPECT_EQ(err.str(), c.told);
  }
  unsetenv("XDG_STATE_HOME");
  fs::remove_all(folder);
}

}  // namespace
