#include "platform/files/durablecalls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
int MakeTemp(char* pattern) { return mkostemp(pattern, O_CLOEXEC); }

int SyncFolder(const char* folder) {
  const int fd = open(folder && *folder ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int r;
  do {
    r = fsync(fd);
  } while (r != 0 && errno == EINTR);
  const int saved = errno;
  close(fd);
  errno = saved;
  return r;
}

int SyncFileSystem(const char* folder) {
  const int fd = open(folder && *folder ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int r = syncfs(fd);
  const int saved = errno;
  close(fd);
  errno = saved;
  return r;
}

int SyncData(int fd) {
  int r;
  do {
    r = fdatasync(fd);
  } while (r != 0 && errno == EINTR);
  return r;
}

const SPlatformDurableCalls kSystem = {MakeTemp, write, close, SyncData, SyncFolder, SyncFileSystem, rename, unlink, mkdir};
const SPlatformDurableCalls* g_pCalls = &kSystem;
}  // namespace

const SPlatformDurableCalls& PlatformDurableCalls() { return *g_pCalls; }

const SPlatformDurableCalls& PlatformSystemDurableCalls() { return kSystem; }

void PlatformSetDurableCalls(const SPlatformDurableCalls* calls) { g_pCalls = calls ? calls : &kSystem; }
