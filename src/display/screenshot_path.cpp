#include "display/screenshot_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/message_text.h"
#include "display/board_surface.h"

namespace display {
namespace {

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR=";
constexpr int kWrittenColour = 7;
constexpr int kFailureColour = 2;
constexpr std::string_view kHomeVariable = "$HOME";
constexpr std::string_view kFolderName = "zarubatosu";
// More screenshots in one second than anyone takes with a key.
constexpr int kMaxPerSecond = 99;

// A path with a leading $HOME replaced by `home`; "" when it names $HOME without one.
std::string ExpandHome(std::string_view path, const char* home) {
  if (!path.starts_with(kHomeVariable)) return std::string(path);
  const std::string_view rest = path.substr(kHomeVariable.size());
  // "$HOME/Pictures" leaves "/Pictures" and is expanded; "$HOMEWORK" leaves "WORK", which names
  // another variable, so it is refused.
  if (home == nullptr || *home == '\0' || !(rest.empty() || rest.front() == '/')) return "";
  return std::string(home) + std::string(rest);
}

// The value of XDG_PICTURES_DIR in user-dirs.dirs, as xdg-user-dirs writes it: one
// KEY="VALUE" a line; the last one counts, as when the shell reads the file.
std::string PicturesDirFromUserDirs(std::string_view text) {
  std::string value;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline: with "abc" left, end is 3 and end + 1 would run past the
    // view.
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
    if (!line.starts_with(kPicturesKey)) continue;
    line.remove_prefix(kPicturesKey.size());
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
      line.remove_suffix(1);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
      line = line.substr(1, line.size() - 2);
    value = std::string(line);
  }
  return value;
}

// Normalizing makes "/home/a//Pictures" and "/home/a/Pictures" the same text, so a folder reached
// from two sources is tried once, at its earlier place. The comparison is of text alone; symbolic
// links are not resolved.
void AddAbsolute(std::vector<std::string>& folders, const std::string& base) {
  if (base.empty() || base.front() != '/') return;
  std::string folder = (std::filesystem::path(base) / kFolderName).lexically_normal().string();
  if (std::find(folders.begin(), folders.end(), folder) == folders.end())
    folders.push_back(std::move(folder));
}

// Writes the board, at its own 640 x 432, as a PNG to the open file `fd`, which it closes;
// false with `error` on a failure.
bool WriteBoardPng(const std::vector<std::uint32_t>& argb, int fd, std::string& error) {
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  std::vector<std::uint8_t> rgb;
  rgb.reserve(argb.size() * 3);
  for (const std::uint32_t pixel : argb) {
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<std::uint8_t>(pixel));
  }
  return WriteRgbPng(rgb, file, error);
}

// `heading` in `colour`, then `text` in white, each wrapped to fit beside the board.
std::vector<SideLine> HeadedLines(std::string_view heading, int colour, std::string_view text) {
  std::vector<SideLine> lines = WrapSideText(heading, colour);
  for (SideLine& line : WrapSideText(text, kWrittenColour))
    lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::vector<std::string> ScreenshotFolders(const char* pictures_dir, const char* home,
                                           std::string_view user_dirs) {
  std::vector<std::string> folders;
  const std::string from_environment =
      pictures_dir != nullptr ? ExpandHome(pictures_dir, home) : "";
  // The text of user-dirs.dirs counts only when the variable gives an empty result. A relative
  // value still wins here, and AddAbsolute then drops it.
  AddAbsolute(folders, !from_environment.empty()
                           ? from_environment
                           : ExpandHome(PicturesDirFromUserDirs(user_dirs), home));
  if (home != nullptr && *home != '\0') AddAbsolute(folders, std::string(home) + "/Pictures");
  folders.emplace_back();
  return folders;
}

std::string ReadUserDirs(const char* config_home, const char* home) {
  std::string folder;
  // A relative config_home is treated like an unset one.
  if (config_home != nullptr && *config_home == '/') {
    folder = config_home;
  } else if (home != nullptr && *home != '\0') {
    folder = std::string(home) + "/.config";
  } else {
    return "";
  }
  std::ifstream in(folder + "/user-dirs.dirs", std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

std::string ScreenshotName(const std::tm& local, int n) {
  std::array<char, 64> name{};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 are written as 202401.
  std::snprintf(name.data(), name.size(), "zarubatosu-%04d%02d%02d-%02d%02d%02d",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec);
  std::string result = name.data();
  if (n >= 2) result.append("-").append(std::to_string(n));
  return result.append(".png");
}

int CreateScreenshotFile(const std::vector<std::string>& folders, const std::tm& local,
                         std::string& path, std::string& error) {
  error = "no folder for screenshots";
  for (const std::string& folder : folders) {
    std::error_code made;
    if (!folder.empty()) std::filesystem::create_directories(folder, made);
    if (made) {
      error = "cannot make " + MessageText(folder) + ": " + made.message();
      continue;
    }
    // Set before the loop, this message stands only if all the numbered names turn out to be
    // taken.
    error = "no free name for a screenshot in " + (folder.empty() ? "." : MessageText(folder));
    for (int n = 1; n <= kMaxPerSecond; ++n) {
      const std::string name = ScreenshotName(local, n);
      path = folder.empty() ? name : folder + "/" + name;
      // O_EXCL: an existing file, or a link planted in its place, is never written through.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) return fd;
      // Only a taken name is worth another number; after a different error the next folder is
      // tried.
      if (errno == EEXIST) continue;
      error = "cannot create " + MessageText(path) + ": " + std::strerror(errno);
      break;
    }
  }
  // After a failure the path must not keep the last name tried, while error keeps the reason from
  // the last folder.
  path.clear();
  return -1;
}

std::vector<SideLine> TakeScreenshot(const std::vector<std::uint32_t>& argb,
                                     const std::vector<std::string>& folders, const std::tm& local,
                                     std::ostream& err) {
  std::string path, error;
  const int fd = CreateScreenshotFile(folders, local, path, error);
  if (fd < 0) {
    err << "zarubatosu: cannot save a screenshot: " << error << "\n";
    return HeadedLines("No screenshot:", kFailureColour, error);
  }
  if (!WriteBoardPng(argb, fd, error)) {
    // The file is ours, made just now: a half-written picture is taken away.
    ::unlink(path.c_str());
    err << "zarubatosu: cannot write the screenshot " << MessageText(path) << ": " << error << "\n";
    return HeadedLines("No screenshot:", kFailureColour, path + ": " + error);
  }
  // The whole path, however long: beside the board it reaches no terminal, and the name is
  // what the player looks for.
  return HeadedLines("Screenshot:", kWrittenColour, path);
}

}  // namespace display
