// Where a screenshot taken with a key goes: the pictures folder of the desktop, and a new
// file named with the local date and time that never replaces one already there; and the
// taking of one, told beside the board.
#pragma once

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "display/side_text.h"

namespace display {

// The folders a screenshot goes to, in the order tried: zarubatosu/ in the pictures folder
// ($XDG_PICTURES_DIR, or else XDG_PICTURES_DIR in the text of user-dirs.dirs, with $HOME
// expanded), then ~/Pictures/zarubatosu, then the working directory (""). Folders that are
// not absolute are left out; null stands for an unset variable.
std::vector<std::string> ScreenshotFolders(const char* pictures_dir, const char* home,
                                           std::string_view user_dirs);

// The text of user-dirs.dirs in $XDG_CONFIG_HOME, or else in ~/.config; "" when there is none.
std::string ReadUserDirs(const char* config_home, const char* home);

// "zarubatosu-YYYYMMDD-HHMMSS.png", or with "-N" before ".png" for the Nth of that second.
std::string ScreenshotName(const std::tm& local, int n);

// Creates the first folder of `folders` that can be made (as mkdir -p does) and in it a new
// file named by ScreenshotName, never one that exists already; its descriptor, open for
// writing, and its path; -1 with a one-line `error` when no folder takes one.
int CreateScreenshotFile(const std::vector<std::string>& folders, const std::tm& local,
                         std::string& path, std::string& error);

// Writes the composed board `argb` (640 x 432 ARGB pixels) as a new PNG in the first of
// `folders` that takes one (CreateScreenshotFile); a file half written is taken away. The
// lines to show beside the board: the file's path, or why no file was written, which `err`
// hears of too.
std::vector<SideLine> TakeScreenshot(const std::vector<std::uint32_t>& argb,
                                     const std::vector<std::string>& folders, const std::tm& local,
                                     std::ostream& err);

}  // namespace display
