/*
 * Keeps a process-wide record, guarded by one mutex, that maps a file's identity taken from stat
 * to its CRC. Writers record through xRememberFileCrc, and the xRecalledFileCrc functions look the
 * identity up again by descriptor or by name. xRecalledOrReadFileCrc falls back to the caller's
 * read function and records the result. Only regular files are ever recorded or recalled.
 */
#include "ostrel/files/crcrecord.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>

#include "ostrel/files/fileidentity.h"
#include "platform/files/resolver.h"

namespace {

// A bound on what is kept: an installation writes some thousands of files.
constexpr size_t kMostRecorded = 1 << 16;

std::mutex g_CrcRecordLock;
std::map<TFileIdentity, uint32_t> g_Recorded;
}  // namespace

void xRememberFileCrc(const char* path, uint32_t crc) {
  if (!path) return;
  struct stat st;
  if (stat(PlatformResolvePath(path).c_str(), &st) == 0) xRememberFileCrc(st, crc);
}

void xRememberFileCrc(const struct stat& st, uint32_t crc) {
  if (!S_ISREG(st.st_mode)) return;
  std::lock_guard<std::mutex> hold(g_CrcRecordLock);
  // When the record is full it is emptied whole rather than trimmed; a forgotten CRC only costs
  // one more read.
  if (g_Recorded.size() >= kMostRecorded) g_Recorded.clear();
  g_Recorded[xFileIdentityOf(st)] = crc;
}

namespace {
int32_t Recall(const struct stat& st, uint32_t* crc) {
  if (!S_ISREG(st.st_mode)) return 0;
  std::lock_guard<std::mutex> hold(g_CrcRecordLock);
  const auto it = g_Recorded.find(xFileIdentityOf(st));
  if (it == g_Recorded.end()) return 0;
  *crc = it->second;
  return 1;
}
}  // namespace

int32_t xRecalledFileCrc(int fd, uint32_t* crc) {
  struct stat st;
  return crc && fstat(fd, &st) == 0 ? Recall(st, crc) : 0;
}

int32_t xRecalledFileCrc(const char* path, uint32_t* crc) {
  struct stat st;
  return path && crc && stat(PlatformResolvePath(path).c_str(), &st) == 0 ? Recall(st, crc) : 0;
}

int32_t xRecalledOrReadFileCrc(const char* path, uint32_t* crc, int32_t (*read)(const char*, uint32_t*)) {
  if (!path || !crc || !read) return 0;
  struct stat before;
  const std::string name = PlatformResolvePath(path);
  const bool known = stat(name.c_str(), &before) == 0;
  // When stat fails the read is still tried, but its result is not recorded.
  if (known && Recall(before, crc)) return 1;
  if (!read(path, crc)) return 0;
  // A file that changed while it was read is read again when next asked.
  struct stat after;
  // The record is kept only when size, inode and modification time match before and after the
  // read, so a CRC taken from a file that was changing is never recalled.
  if (known && stat(name.c_str(), &after) == 0 && xFileIdentityOf(after) == xFileIdentityOf(before))
    xRememberFileCrc(after, *crc);
  return 1;
}
