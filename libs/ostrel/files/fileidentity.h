// What tells one content of a file on disk from another without reading it: device, inode, size
// and modification time. A write gives the file another identity, except a write of the same size
// within the file system clock's tick of the last one: xFileSettled says when that is over.
#pragma once

#include <sys/stat.h>

#include <compare>
#include <cstdint>

struct TFileIdentity {
  dev_t m_Device;
  ino_t m_Inode;
  off_t m_Size;
  int64_t m_Seconds;
  int64_t m_Nanoseconds;
  auto operator<=>(const TFileIdentity&) const = default;
};

TFileIdentity xFileIdentityOf(const struct stat& st);
// The identity of the regular file at path (named as the platform resolves names); false when
// there is no such file.
bool xFileIdentity(const char* path, TFileIdentity* identity);
// Whether the file was last written long enough ago (two seconds) that a write now would give it
// another modification time: what is known of it under its identity stays true until it changes.
bool xFileSettled(const TFileIdentity& identity);
