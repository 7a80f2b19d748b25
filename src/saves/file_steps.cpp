/*
 * Supplies the system-call steps for replacing a file whole: a temporary beside the target, its
 * text written in full, and the folder flushed; the rename between them is the caller's.
 */
#include "saves/file_steps.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

std::string ErrnoText(int error) {
  return std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

bool SyncFolder(const std::string& folder, std::string& error) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) {
    // The message is built before close, which could change errno.
    error = "cannot flush the folder " + folder + ": " + ErrnoText();
    if (fd >= 0) close(fd);
    return false;
  }
  close(fd);
  return true;
}

bool WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    // An interrupted write is tried again; a short one moves `done` on and the loop sends the
    // rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

int CreateTemporary(const std::string& path, std::string& temporary) {
  // For "a.json" the template is "a.json.XXXXXX.tmp"; mkostemps overwrites the X's in place,
  // leaving the real name in `temporary`.
  temporary = path + "." + std::string(kTemporaryRandomLength, 'X') + std::string(kTemporarySuffix);
  return mkostemps(temporary.data(), static_cast<int>(kTemporarySuffix.size()),
                   O_CLOEXEC | O_NOFOLLOW);
}
