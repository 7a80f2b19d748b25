#include "saves/save_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "game/game.h"
#include "saves/file_steps.h"
#include "saves/save_writer.h"

namespace {

std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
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

std::string BackupPath(const std::string& save, int age) {
  return save + ".bak" + (age == 0 ? "" : "." + std::to_string(age));
}

std::string LockPath(const std::string& save) {
  return save + ".lock";
}

bool IsTemporaryName(const std::string& save_name, const std::string& name) {
  const std::size_t prefix = save_name.size() + 1;
  if (name.size() != prefix + kTemporaryRandomLength + kTemporarySuffix.size()) return false;
  if (name.compare(0, save_name.size(), save_name) != 0 || name[save_name.size()] != '.')
    return false;
  if (!name.ends_with(kTemporarySuffix)) return false;
  for (std::size_t i = prefix; i < prefix + kTemporaryRandomLength; ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::string NotRegularFile(const std::string& path, bool follow_links) {
  struct stat st {};
  const int status = follow_links ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
  // What cannot be looked at (nothing there, a folder on the way that is not one) is left to
  // the reading or writing, which says what is wrong.
  if (status != 0) return "";
  return KindOf(st.st_mode);
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         std::optional<FileIdentity>* written) {
  const std::string folder = FolderOf(path);
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) {
    error = code.message();
    return false;
  }
  std::string temporary;
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) {
    error = ErrnoText();
    return false;
  }
  // The data reaches the disk before the rename makes it the save: otherwise a crash could
  // leave an empty save in place of the last good one.
  struct stat st {};
  if (!WriteAll(fd, text) || fsync(fd) != 0 || fstat(fd, &st) != 0) {
    error = ErrnoText();
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  if (close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = ErrnoText();
    unlink(temporary.c_str());
    return false;
  }
  if (written != nullptr) *written = IdentityOf(st);
  return SyncFolder(folder, error);
}

bool ReadSavedGame(const std::string& path, SavedGame& saved, SaveReadFault& fault,
                   std::string& error, bool follow_links, FileIdentity* identity) {
  fault = SaveReadFault::kUnreadable;
  if (const std::string kind = NotRegularFile(path, follow_links); !kind.empty()) {
    error = "cannot read " + path + ": it is " + kind + ", not a regular file";
    return false;
  }
  // Non-blocking and checked again once open, for what may have taken the file's place since.
  const int fd =
      open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW));
  // Nothing at the path, or a file on the way where a folder should be: no file either way.
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    fault = SaveReadFault::kMissing;
    error = "there is no saved game at " + path;
    return false;
  }
  if (fd < 0) {
    error = "cannot open " + path + ": " + ErrnoText();
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "cannot read " + path + ": it is not a regular file";
    close(fd);
    return false;
  }
  // One byte past the limit is enough to refuse a file that is too long.
  std::string text(kSavedGameSizeLimit + 1, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    const ssize_t n = read(fd, text.data() + size, text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path + ": " + ErrnoText();
      close(fd);
      return false;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  close(fd);
  text.resize(size);
  std::string problem;
  if (!ParseSavedGame(text, saved, problem)) {
    fault = SaveReadFault::kRefused;
    error = path + ": " + problem;
    return false;
  }
  fault = SaveReadFault::kNone;
  if (identity != nullptr) *identity = IdentityOf(st);
  return true;
}

bool ReadSavedGame(const std::string& path, SavedGame& saved, bool& missing, std::string& error,
                   bool follow_links, FileIdentity* identity) {
  SaveReadFault fault = SaveReadFault::kNone;
  const bool read = ReadSavedGame(path, saved, fault, error, follow_links, identity);
  missing = fault == SaveReadFault::kMissing;
  return read;
}

SaveFile::~SaveFile() {
  if (lock_fd_ >= 0) close(lock_fd_);
}

bool SaveFile::Claim() {
  std::error_code code;
  std::filesystem::create_directories(FolderOf(path_), code);
  const std::string lock = LockPath(path_);
  // Opened for reading only, which is all a lock needs; never through a link, never blocking.
  const int fd = open(lock.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    unguarded_because_ = "cannot open " + lock + ": " + ErrnoText();
    return true;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    unguarded_because_ = lock + " is not a regular file";
    close(fd);
    return true;
  }
  int status = 0;
  do {
    status = flock(fd, LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) {
      err_ << "zarubatosu: another copy of the game is saving to " << path_
           << ": this one plays without saving\n";
      return false;
    }
    unguarded_because_ = "cannot lock " + lock + ": " + ErrnoText(error);
    return true;
  }
  lock_fd_ = fd;
  RemoveStaleTemporaries();
  return true;
}

void SaveFile::RemoveStaleTemporaries() const {
  // Only the holder of the lock saves here, so every temporary file of this save is one that
  // a killed copy left.
  const std::string save_name = std::filesystem::path(path_).filename().string();
  std::error_code code;
  for (std::filesystem::directory_iterator entry(FolderOf(path_), code), end; !code && entry != end;
       entry.increment(code)) {
    const std::string name = entry->path().filename().string();
    struct stat st {};
    if (IsTemporaryName(save_name, name) && lstat(entry->path().c_str(), &st) == 0 &&
        S_ISREG(st.st_mode))
      unlink(entry->path().c_str());
  }
}

bool SaveFile::KeepAsBackup(std::string& error, KeptBackups* kept) {
  // The backups are moved only as far as the first free age, so none is lost while there is
  // room; only when every age is taken does the oldest go.
  int free_age = 0;
  struct stat st {};
  while (free_age < kBackupCount - 1 && lstat(BackupPath(path_, free_age).c_str(), &st) == 0)
    ++free_age;
  const bool oldest_replaced =
      free_age == kBackupCount - 1 && lstat(BackupPath(path_, free_age).c_str(), &st) == 0;
  for (int age = free_age; age > 0; --age) {
    const std::string from = BackupPath(path_, age - 1);
    if (std::rename(from.c_str(), BackupPath(path_, age).c_str()) != 0) {
      error = "cannot move " + from + ": " + ErrnoText();
      return false;
    }
  }
  if (std::rename(path_.c_str(), BackupPath(path_).c_str()) != 0) {
    error = ErrnoText();
    return false;
  }
  if (kept != nullptr) *kept = {free_age, oldest_replaced};
  ours_.reset();
  std::string ignored;
  SyncFolder(FolderOf(path_), ignored);
  return true;
}

void SaveFile::ReportWriteFailure(const std::string& line, const KeeperFault& fault) {
  faults_.Failed(fault);
  if (write_failure_reported_) return;
  write_failure_reported_ = true;
  err_ << "zarubatosu: " << line << "\n";
}

void SaveFile::AtTurnStart(const Game& g) {
  if (writer_ != nullptr) {
    writer_->Write(path_, SavedGameJson(SaveOf(g, next_setup_seed_)) + "\n", written_);
    return;
  }
  std::string error;
  std::optional<FileIdentity> written;
  const bool saved = WriteFileAtomically(path_, SavedGameJson(SaveOf(g, next_setup_seed_)) + "\n",
                                         error, &written);
  // A save renamed into place is this game's even when its folder could not be flushed.
  if (written) ours_ = written;
  if (!saved && written) {
    ReportWriteFailure("the game is saved to " + path_ + ", but " + error +
                           ": a crash of the system could still lose this save",
                       {KeeperFault::Kind::kNotDurable, error});
  } else if (!saved) {
    ReportWriteFailure(
        "cannot save the game to " + path_ + ": " + error + "; the game goes on unsaved",
        {KeeperFault::Kind::kUnsaved, error});
  } else {
    faults_.Worked();
  }
  if (saved && !unguarded_because_.empty()) {
    err_ << "zarubatosu: " << unguarded_because_ << ": another copy of the game could save over "
         << path_ << "\n";
    unguarded_because_.clear();
  }
}

void SaveFile::AtGameEnd() {
  faults_.Forget();
  // What the writer keeps at the path is this game's saves, in order, so the removal follows
  // them there.
  if (writer_ != nullptr) {
    writer_->Remove(path_);
    return;
  }
  struct stat st {};
  if (!ours_ || lstat(path_.c_str(), &st) != 0) return;
  // A file that another program has put there since is not this game's to remove.
  if (IdentityOf(st) != *ours_) return;
  if (unlink(path_.c_str()) != 0) {
    err_ << "zarubatosu: cannot remove the finished game's save " << path_ << ": " << ErrnoText()
         << "; --resume would play that game again\n";
    return;
  }
  ours_.reset();
  std::string ignored;
  SyncFolder(FolderOf(path_), ignored);
}
