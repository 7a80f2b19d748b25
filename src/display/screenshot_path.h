// Where a screenshot taken with a key goes: the pictures folder of the desktop, and a new
// file named with the local date and time that never replaces one already there.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace display
