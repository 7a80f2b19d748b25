/*
 * Checks where a screenshot is saved, what it is called and what is told about it afterwards. The
 * first two tests touch no files: settings or a time go in, folder names or a file name come out.
 * The fixture gives the other tests a real directory of their own and a fixed local time, so they
 * can plant files, links and blocked folders and still write out the expected paths in full.
 */
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/screenshot_path.h"

namespace display {
namespace {

using Folders = std::vector<std::string>;

// The pictures setting wins over the user-dirs text, which is read only when the setting is null
// or empty: "/srv/pics" hides the Bilder entry, while "" lets it through. Pictures in the home
// folder follows whenever home is set and not empty, and the empty string ends each list.
TEST(ScreenshotFoldersTest, PicturesFolderThenPicturesInHomeThenHere) {
  struct Case {
    const char* pictures;
    const char* home;
    std::string user_dirs;
    Folders folders;
  };
  const std::string written_by_xdg =
      "# This file is written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  // Paths come out tidied before the subfolder is added: "$HOME/Fotos/" with home "/home/a" gives
  // "/home/a/Fotos/zarubatosu" without a doubled slash, and "/a/../b" gives "/b/zarubatosu".
  const std::vector<Case> cases = {
      {"/srv/pics",
       "/home/a",
       written_by_xdg,
       {"/srv/pics/zarubatosu", "/home/a/Pictures/zarubatosu", ""}},
      {"$HOME/Fotos/",
       "/home/a",
       "",
       {"/home/a/Fotos/zarubatosu", "/home/a/Pictures/zarubatosu", ""}},
      {nullptr,
       "/home/a",
       written_by_xdg,
       {"/home/a/Bilder/zarubatosu", "/home/a/Pictures/zarubatosu", ""}},
      {"",
       "/home/a",
       written_by_xdg,
       {"/home/a/Bilder/zarubatosu", "/home/a/Pictures/zarubatosu", ""}},
      {nullptr,
       "/home/a",
       "XDG_PICTURES_DIR=/data/p\r\n",
       {"/data/p/zarubatosu", "/home/a/Pictures/zarubatosu", ""}},
      // The last line counts, as when the shell reads the file; the same folder twice is tried
      // once.
      {nullptr,
       "/home/a",
       "XDG_PICTURES_DIR=\"/x\"\n  XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       {"/home/a/Pictures/zarubatosu", ""}},
      // Relative folders, $HOME without a home and other variables are never followed.
      {"pics", "/home/a", "", {"/home/a/Pictures/zarubatosu", ""}},
      {nullptr, "/home/a", "XDG_PICTURES_DIR=\"$HOMEX/p\"\n", {"/home/a/Pictures/zarubatosu", ""}},
      {nullptr, "/home/a", "XDG_PICTURES_DIR=\"Pictures\"\n", {"/home/a/Pictures/zarubatosu", ""}},
      {"$HOME/p", nullptr, "", {""}},
      {nullptr, "", written_by_xdg, {""}},
      {"/a/../b", nullptr, "", {"/b/zarubatosu", ""}},
  };
  for (const Case& c : cases) {
    // Null and empty settings are separate cases, so the message spells out a null one.
    EXPECT_EQ(ScreenshotFolders(c.pictures, c.home, c.user_dirs), c.folders)
        << (c.pictures ? c.pictures : "(unset)") << " | " << c.user_dirs;
  }
}

TEST(ScreenshotNameTest, DateAndTimeThenACountWhenTaken) {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so month 0 must print as 01. The single-digit
  // values show that each field is padded to two digits.
  local.tm_year = 2026 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 5;
  local.tm_hour = 7;
  local.tm_min = 3;
  local.tm_sec = 9;
  // A count of 1 means the name is still free and adds nothing; from 2 on the count follows
  // without padding.
  EXPECT_EQ(ScreenshotName(local, 1), "zarubatosu-20260105-070309.png");
  EXPECT_EQ(ScreenshotName(local, 2), "zarubatosu-20260105-070309-2.png");
  EXPECT_EQ(ScreenshotName(local, 13), "zarubatosu-20260105-070309-13.png");
}

class ScreenshotFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs and tests apart. A folder left by an earlier run
    // with the same id is removed first, since a leftover file would shift the expected counts.
    root_ = std::filesystem::path(testing::TempDir()) /
            ("shots-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    // Year 126 is 2026. The day has to be set because days count from 1, while the zeroed month
    // already means January, so names start with "zarubatosu-20260101-000000".
    local_.tm_year = 126;
    local_.tm_mday = 1;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
  std::tm local_{};
};

TEST_F(ScreenshotFileTest, MakesTheFolderAndNeverReplacesAFile) {
  const std::string folder = (root_ / "a" / "b" / "zarubatosu").string();
  std::string path, error;
  // The time stays the same and each file is left in place, so every round must move on to the
  // next count.
  for (const std::string suffix : {"", "-2", "-3"}) {
    const int fd = CreateScreenshotFile({folder, ""}, local_, path, error);
    ASSERT_GE(fd, 0) << error;
    ::close(fd);
    EXPECT_EQ(path, folder + "/zarubatosu-20260101-000000" + suffix + ".png");
  }
  // A link planted where the next name would be is not written through.
  const std::filesystem::path target = root_ / "target";
  // The temporary stream closes at the end of this statement, so the four bytes are in the file
  // before the link to it is used.
  std::ofstream(target) << "keep";
  std::filesystem::create_symlink(target, folder + "/zarubatosu-20260101-000000-4.png");
  const int fd = CreateScreenshotFile({folder}, local_, path, error);
  ASSERT_GE(fd, 0) << error;
  ::close(fd);
  EXPECT_EQ(path, folder + "/zarubatosu-20260101-000000-5.png");
  // Still the four bytes of "keep": opening the link for writing would have changed the target.
  EXPECT_EQ(std::filesystem::file_size(target), 4u);
}

TEST_F(ScreenshotFileTest, FallsBackToTheNextFolderThatCanBeMade) {
  // A file where a folder should be cannot become one.
  std::ofstream(root_ / "file") << "x";
  const std::string blocked = (root_ / "file" / "zarubatosu").string();
  const std::string second = (root_ / "pictures" / "zarubatosu").string();
  std::string path, error;
  const int fd = CreateScreenshotFile({blocked, second}, local_, path, error);
  ASSERT_GE(fd, 0) << error;
  ::close(fd);
  EXPECT_EQ(path, second + "/zarubatosu-20260101-000000.png");
  // With no other folder to try the call fails, and the path left by the success above must be
  // emptied.
  EXPECT_EQ(CreateScreenshotFile({blocked}, local_, path, error), -1);
  // rfind with position 0 matches only at the start. The system's reason after the colon is left
  // unchecked because its wording varies.
  EXPECT_EQ(error.rfind("cannot make " + blocked + ": ", 0), 0u) << error;
  EXPECT_EQ(path, "");
}

// The texts of the lines after the first, joined without their blanks: a path broken after its
// slashes comes back whole.
std::string TextAfterHeading(const std::vector<SideLine>& lines) {
  std::string text;
  // Starting at 1 skips the heading and also gives an empty text for an empty list.
  for (std::size_t k = 1; k < lines.size(); ++k)
    text += SideLineText(lines[k]);
  // Blanks that belong to the text go too, so "cannot make" is compared below as "cannotmake", and
  // a path containing a blank would not match.
  std::erase(text, ' ');
  return text;
}

TEST_F(ScreenshotFileTest, ATakenScreenshotIsToldBesideTheBoardWithItsFileOrWhyNot) {
  const std::vector<std::uint32_t> board(static_cast<std::size_t>(kBoardWidth) * kBoardHeight,
                                         0xFF0000FFu);
  const std::string folder = (root_ / "pictures" / "zarubatosu").string();
  std::ostringstream err;
  const std::vector<SideLine> written = TakeScreenshot(board, {folder}, local_, err);
  const std::string path = folder + "/zarubatosu-20260101-000000.png";
  ASSERT_GE(written.size(), 2u);
  EXPECT_EQ(SideLineText(written[0]), "Screenshot:");
  EXPECT_EQ(TextAfterHeading(written), path);
  std::ifstream png(path, std::ios::binary);
  // The string is sized beforehand because read fills existing storage and does not grow it.
  std::string signature(4, '\0');
  png.read(signature.data(), 4);
  EXPECT_EQ(signature, "\x89PNG");
  EXPECT_EQ(err.str(), "");

  std::ofstream(root_ / "file") << "x";
  const std::string blocked = (root_ / "file" / "zarubatosu").string();
  // The same err is used again; it was just shown to be empty, so the message of this call must
  // stand at its very start.
  const std::vector<SideLine> refused = TakeScreenshot(board, {blocked}, local_, err);
  ASSERT_GE(refused.size(), 2u);
  EXPECT_EQ(SideLineText(refused[0]), "No screenshot:");
  EXPECT_TRUE(TextAfterHeading(refused).starts_with("cannotmake" + blocked + ":"))
      << TextAfterHeading(refused);
  EXPECT_TRUE(err.str().starts_with("zarubatosu: cannot save a screenshot: cannot make "))
      << err.str();
  // Both outcomes are wrapped to the width beside the board, however long the temporary folder's
  // path is.
  for (const std::vector<SideLine>* lines : {&written, &refused})
    for (const SideLine& line : *lines)
      EXPECT_LE(SideLineText(line).size(), static_cast<std::size_t>(kSideTextCells));
}

TEST_F(ScreenshotFileTest, ReadsUserDirsFromTheConfigFolder) {
  std::filesystem::create_directories(root_ / ".config");
  std::ofstream(root_ / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/P\"\n";
  const std::string home = root_.string();
  EXPECT_EQ(ReadUserDirs(nullptr, home.c_str()), "XDG_PICTURES_DIR=\"$HOME/P\"\n");
  // A config folder that is given but has no such file yields an empty text; the file under home
  // is not used in its place.
  EXPECT_EQ(ReadUserDirs((home + "/none").c_str(), home.c_str()), "");
  EXPECT_EQ(ReadUserDirs(nullptr, nullptr), "");
}

}  // namespace
}  // namespace display
