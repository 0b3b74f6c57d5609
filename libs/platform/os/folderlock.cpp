#include "platform/os/folderlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/files/resolver.h"
#include "platform/os/runtimedir.h"

namespace {
// The lock file that stands for the folder: named by the folder's device and inode, so that every
// path to it meets at the same file, in the user's own folder, which no other user can enter. A
// lock on the folder itself could be taken by anyone who may read it.
std::string LockFileOf(const char* folder) {
  const std::string path = folder && *folder ? PlatformResolvePath(folder) : std::string(".");
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  const std::string own = PlatformUserFolder();
  if (own.empty()) return {};
  char name[80];
  std::snprintf(name, sizeof name, "/folder-%llx-%llx.lock", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return own + name;
}

int OpenOwnFile(const std::string& path) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
    close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

int PlatformLockFolder(const char* folder, int32_t* held) {
  if (held) *held = 0;
  const std::string file = LockFileOf(folder);
  if (file.empty()) return -1;
  const int fd = OpenOwnFile(file);
  if (fd < 0) return -1;
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) return fd;
  if (held && errno == EWOULDBLOCK) *held = 1;
  close(fd);
  return -1;
}

void PlatformUnlockFolder(int handle) {
  if (handle >= 0) close(handle);
}

int32_t PlatformFolderLocked(const char* folder) {
  int32_t held = 0;
  const int handle = PlatformLockFolder(folder, &held);
  PlatformUnlockFolder(handle);
  return held;
}
