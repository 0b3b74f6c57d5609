/*
 * Reads a regular file's device, inode, size and modification time through stat, and judges from
 * the wall clock whether that time is old enough to rely on.
 */
#include "ostrel/files/fileidentity.h"

#include <ctime>

#include "platform/files/resolver.h"

TFileIdentity xFileIdentityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

bool xFileIdentity(const char* path, TFileIdentity* identity) {
  struct stat st;
  if (!path || stat(PlatformResolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *identity = xFileIdentityOf(st);
  return true;
}

bool xFileSettled(const TFileIdentity& identity) {
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  // Time stamps come from a coarse clock: two writes within its tick look alike.
  constexpr int64_t kSettledSeconds = 2;
  // The test is strictly more than two seconds: a file written at 100 is not settled at 102 and is
  // settled at 103.
  return now.tv_sec - identity.m_Seconds > kSettledSeconds;
}
