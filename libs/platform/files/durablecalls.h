// The system calls that decide what of a replaced file survives a power cut: making the file
// beside its target, writing it, waiting for the disk, renaming it into place. The writers that
// replace files (CPlatformReplacingSet, CPlatformReplacingWriter) and the folders they make go
// through this table, so that a test can stand a file system under them that forgets what was
// not waited for.
#pragma once

#include <sys/types.h>

struct SPlatformDurableCalls {
  // A new file, opened for writing, under the pattern's name with its trailing "XXXXXX" made
  // unique (filled in); mode as open gives it (the umask applies).
  int (*m_MakeTemp)(char* pattern, mode_t mode);
  ssize_t (*m_Write)(int fd, const void* data, size_t n);
  int (*m_Close)(int fd);
  // The file's data and size on the disk (fdatasync).
  int (*m_SyncData)(int fd);
  // The names made, renamed and removed in the folder on the disk (fsync of the folder).
  int (*m_SyncFolder)(const char* folder);
  // Every file's data and every name of the file system the folder lies on (syncfs).
  int (*m_SyncFileSystem)(const char* folder);
  int (*m_Rename)(const char* from, const char* to);
  int (*m_Unlink)(const char* path);
  int (*m_MakeFolder)(const char* path, mode_t mode);
};

const SPlatformDurableCalls& PlatformDurableCalls();
// The system's own, whatever is set.
const SPlatformDurableCalls& PlatformSystemDurableCalls();
// calls stays the caller's; null restores the system's own.
void PlatformSetDurableCalls(const SPlatformDurableCalls* calls);
