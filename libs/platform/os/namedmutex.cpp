/*
 * Each handle is a separate open file description on the name's lock file, so two handles conflict
 * over OFD locks even inside one process; presence lives on byte 0 and ownership on byte 1 of that
 * one file, all set through SetLock.
 */
#include "platform/os/namedmutex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/os/runtimedir.h"

namespace {

constexpr off_t kPresenceByte = 0;
constexpr off_t kOwnerByte = 1;

int SetLock(int fd, short type, off_t byte, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  int r;
  do {
    // F_OFD_SETLKW blocks until the lock is granted; a signal only restarts the call.
    r = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (r != 0 && errno == EINTR);
  return r;
}

// Another open file description holds a lock on the byte (our own never conflicts with itself).
bool HeldElsewhere(int fd, off_t byte) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  // F_OFD_GETLK reports a conflicting lock by changing l_type; asking about a write lock finds any
  // reader or writer.
  return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

int OpenLockFile(const char* name, bool create) {
  std::string path = PlatformNamedMutexFile(name);
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
  int fd;
  do {
    fd = open(path.c_str(), flags, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  // O_NOFOLLOW above refuses a symbolic link at the name; this refuses any other file that is not
  // a regular one.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

}  // namespace

std::string PlatformNamedMutexFile(const char* name) { return PlatformRuntimeObjectPath(name, ".mutex", 4000); }

int PlatformNamedMutexCreate(const char* name, int32_t* created) {
  if (created) *created = 0;
  int fd = OpenLockFile(name, true);
  if (fd < 0) return -1;
  // Exactly one of several simultaneous creators gets the exclusive presence lock and is the
  // one that made the mutex; it then steps down to the shared lock everyone else waits for.
  bool isNew = SetLock(fd, F_WRLCK, kPresenceByte, false) == 0;
  // The creator downgrades its write lock without waiting; the others wait here until the
  // creator's exclusive hold turns shared, so none returns before the mutex exists.
  if (SetLock(fd, F_RDLCK, kPresenceByte, !isNew) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  if (created) *created = isNew ? 1 : 0;
  return fd;
}

int PlatformNamedMutexOpen(const char* name) {
  int fd = OpenLockFile(name, false);
  if (fd < 0) return -1;
  // After taking its own shared lock, it asks whether another description also holds byte 0; if
  // only this handle does, nobody had the mutex open and Open fails.
  if (SetLock(fd, F_RDLCK, kPresenceByte, true) != 0 || !HeldElsewhere(fd, kPresenceByte)) {
    close(fd);
    return -1;
  }
  return fd;
}

int32_t PlatformNamedMutexExists(const char* name) {
  const int fd = OpenLockFile(name, false);
  if (fd < 0) return 0;
  const bool held = HeldElsewhere(fd, kPresenceByte);
  close(fd);
  return held ? 1 : 0;
}

int32_t PlatformNamedMutexTryAcquire(int handle) {
  return handle >= 0 && SetLock(handle, F_WRLCK, kOwnerByte, false) == 0 ? 1 : 0;
}

int32_t PlatformNamedMutexRelease(int handle) {
  return handle >= 0 && SetLock(handle, F_UNLCK, kOwnerByte, false) == 0 ? 1 : 0;
}

int32_t PlatformNamedMutexClose(int handle) { return handle >= 0 && close(handle) == 0 ? 1 : 0; }
