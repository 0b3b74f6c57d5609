#include "platform/os/folderlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/resolver.h"

int PlatformLockFolder(const char* folder, int32_t* held) {
  if (held) *held = 0;
  const std::string path = folder && *folder ? PlatformResolvePath(folder) : std::string(".");
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
