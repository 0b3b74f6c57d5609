/*
 * Supplies the system's implementations of the durable file calls and a pointer to the table in
 * use, which PlatformSetDurableCalls replaces and PlatformDurableCalls reads.
 */
#include "platform/files/durablecalls.h"

#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <cstdio>

namespace {
// Seeded again in a forked child, whose names would otherwise follow its parent's.
thread_local uint64_t t_TempNameState = 0;
void ForgetTempNameState() { t_TempNameState = 0; }

// mkostemp's own, but with the mode given: a file that then needs no change of mode.
int MakeTemp(char* pattern, mode_t mode) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  uint64_t& state = t_TempNameState;
  // Seeded once per thread on first use from two random draws and the process id; ORing in 1 keeps
  // the state nonzero, since xorshift never leaves zero. The fork handler is registered once per
  // process.
  if (state == 0) {
    [[maybe_unused]] static const int forgetInChild = pthread_atfork(nullptr, nullptr, ForgetTempNameState);
    state = ((uint64_t{std::random_device{}()} << 32 | std::random_device{}()) ^ static_cast<uint64_t>(getpid())) | 1;
  }
  const size_t n = std::strlen(pattern);
  if (n < 6 || std::strcmp(pattern + n - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // xorshift64*: the names need only differ, O_EXCL keeps them apart.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    uint64_t bits = state * 0x2545F4914F6CDD1DULL;
    // Six characters from 62 letters per attempt, written over the pattern in place; any error but
    // EEXIST ends the attempts at once, and after 100 names that already exist the call gives up
    // with EEXIST.
    for (size_t i = n - 6; i < n; ++i, bits /= 62) pattern[i] = kLetters[bits % 62];
    const int fd = open(pattern, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int SyncFolder(const char* folder) {
  const int fd = open(folder && *folder ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int r;
  do {
    r = fsync(fd);
  } while (r != 0 && errno == EINTR);
  // close may change errno, so the fsync's error is put back for the caller.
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

// The initializers follow the field order of SPlatformDurableCalls.
const SPlatformDurableCalls kSystem = {MakeTemp, write, close, SyncData, SyncFolder, SyncFileSystem, rename, unlink, mkdir};
const SPlatformDurableCalls* g_pCalls = &kSystem;
}  // namespace

const SPlatformDurableCalls& PlatformDurableCalls() { return *g_pCalls; }

const SPlatformDurableCalls& PlatformSystemDurableCalls() { return kSystem; }

void PlatformSetDurableCalls(const SPlatformDurableCalls* calls) { g_pCalls = calls ? calls : &kSystem; }
