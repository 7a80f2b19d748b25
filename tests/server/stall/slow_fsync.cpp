// Put before the C library (LD_PRELOAD) in the stall test: fsync and fdatasync of every file
// and folder under $ZARUBATOSU_SLOW_FSYNC_DIR sleep $ZARUBATOSU_SLOW_FSYNC_MS first, as a slow
// disk would; everything else goes to the C library as it is. Inert while the folder is unset.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using SyncCall = int (*)(int);

// Whether `fd` is a file or folder under the slowed folder.
bool Slowed(int fd) {
  const char* folder = std::getenv("ZARUBATOSU_SLOW_FSYNC_DIR");
  if (folder == nullptr || *folder == '\0') return false;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t size = readlink(link.c_str(), path, sizeof path - 1);
  if (size <= 0) return false;
  path[size] = '\0';
  return std::strncmp(path, folder, std::strlen(folder)) == 0;
}

int Sync(const char* name, int fd) {
  if (Slowed(fd)) {
    const char* ms = std::getenv("ZARUBATOSU_SLOW_FSYNC_MS");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms != nullptr ? std::atoi(ms) : 500));
  }
  const auto real = reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name));
  return real(fd);
}

}  // namespace

extern "C" int fsync(int fd) {
  return Sync("fsync", fd);
}

extern "C" int fdatasync(int fd) {
  return Sync("fdatasync", fd);
}
