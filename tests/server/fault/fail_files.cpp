// Put before the C library (LD_PRELOAD) in the fault tests, to make faults that permissions
// cannot make for root: listing the folder $ZARUBATOSU_FAIL_LIST_DIR (opendir, or fdopendir of
// it) fails with EACCES, and flushing the folder $ZARUBATOSU_FAIL_FLUSH_DIR (an fsync of it)
// fails with EIO while a file "<that folder>.fail-flush" stands beside it, as a disk in trouble
// would; everything else goes to the C library as it is. A test sets the variables before its
// server's threads start and turns the flush's fault on and off with the file, which is safe
// while they run.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether `path` is the folder the variable `name` names.
bool Names(const char* name, const char* path) {
  const char* folder = std::getenv(name);
  return folder != nullptr && *folder != '\0' && path != nullptr && std::strcmp(folder, path) == 0;
}

// The path `fd` was opened at, or "" when it is not a folder.
std::string FolderPathOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t size = readlink(link.c_str(), path, sizeof path - 1);
  if (size <= 0) return "";
  return std::string(path, static_cast<std::size_t>(size));
}

// Whether the flush of the folder at `path` is to fail now.
bool FlushFails(const std::string& path) {
  struct stat st {};
  return Names("ZARUBATOSU_FAIL_FLUSH_DIR", path.c_str()) &&
         stat((path + ".fail-flush").c_str(), &st) == 0;
}

}  // namespace

extern "C" DIR* opendir(const char* path) {
  if (Names("ZARUBATOSU_FAIL_LIST_DIR", path)) {
    errno = EACCES;
    return nullptr;
  }
  using OpenDir = DIR* (*)(const char*);
  return reinterpret_cast<OpenDir>(dlsym(RTLD_NEXT, "opendir"))(path);
}

// The C++ library lists a folder it has opened itself.
extern "C" DIR* fdopendir(int fd) {
  if (Names("ZARUBATOSU_FAIL_LIST_DIR", FolderPathOf(fd).c_str())) {
    errno = EACCES;
    return nullptr;
  }
  using OpenDir = DIR* (*)(int);
  return reinterpret_cast<OpenDir>(dlsym(RTLD_NEXT, "fdopendir"))(fd);
}

extern "C" int fsync(int fd) {
  if (FlushFails(FolderPathOf(fd))) {
    errno = EIO;
    return -1;
  }
  using Sync = int (*)(int);
  return reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"))(fd);
}
