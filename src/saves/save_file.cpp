#include "saves/save_file.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "game/game.h"

namespace {

std::string ErrnoText() {
  return std::strerror(errno);
}

}  // namespace

std::string DefaultSavePath() {
  std::filesystem::path base;
  const char* state_home = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  if (state_home != nullptr && std::filesystem::path(state_home).is_absolute()) {
    base = state_home;
  } else if (home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".local" / "state";
  } else {
    return "";
  }
  return (base / "zarubatosu" / "game.json").string();
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  const std::filesystem::path target(path);
  std::error_code code;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), code);
  if (code) {
    error = code.message();
    return false;
  }
  // A name of this process's own, so that two programs saving side by side do not share it.
  const std::string temporary =
      std::string(path).append(".").append(std::to_string(getpid())).append(".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    if (out) out.close();
    if (!out) {
      error = ErrnoText();
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = ErrnoText();
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool ReadSavedGame(const std::string& path, SavedGame& saved, bool& missing, std::string& error) {
  missing = false;
  std::error_code code;
  const bool exists = std::filesystem::exists(path, code);
  if (!exists && !code) {
    missing = true;
    error = "there is no saved game at " + path;
    return false;
  }
  if (std::filesystem::is_directory(path, code)) {
    error = "cannot read " + path + ": it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + ErrnoText();
    return false;
  }
  // One byte past the limit is enough to refuse a file that is too long.
  std::string text(kSavedGameSizeLimit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  std::string problem;
  if (!ParseSavedGame(text, saved, problem)) {
    error = path + ": " + problem;
    return false;
  }
  return true;
}

void SaveFile::Report(const std::string& line) {
  if (reported_) return;
  reported_ = true;
  err_ << "zarubatosu: " << line << "\n";
}

void SaveFile::AtTurnStart(const Game& g) {
  std::string error;
  if (!WriteFileAtomically(path_, SavedGameJson(SaveOf(g, next_setup_seed_)) + "\n", error))
    Report("cannot save the game to " + path_ + ": " + error + "; the game goes on unsaved");
}

void SaveFile::AtGameEnd() {
  std::error_code code;
  std::filesystem::remove(path_, code);
  if (code) Report("cannot remove the finished game's save " + path_ + ": " + code.message());
}
