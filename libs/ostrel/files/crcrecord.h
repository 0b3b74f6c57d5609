// The CRCs (polynomial XCRC_POLY) of files this process has just written, kept so that checking a
// file it wrote takes no second read of it. A file is known by what identifies its content on
// disk: device, inode, size and modification time; any later change to it gives it another
// identity, and it is read again.
#pragma once

#include <sys/stat.h>

#include <cstdint>

// Records the CRC of the file as it stands now; nothing when it cannot be looked at.
void xRememberFileCrc(const char* path, uint32_t crc);
// The same for the file the status describes (its writer's fstat; a rename keeps it).
void xRememberFileCrc(const struct stat& st, uint32_t crc);
// 1 with the CRC recorded for the open file, when it is still the file that was recorded.
int32_t xRecalledFileCrc(int fd, uint32_t* crc);
// The same for a name.
int32_t xRecalledFileCrc(const char* path, uint32_t* crc);
// The CRC recorded for the file at path, else the one read(path, crc) takes, which is recorded
// when the file stood unchanged while it was read: a file read whole is not read again until it
// changes. 1 when there is one.
int32_t xRecalledOrReadFileCrc(const char* path, uint32_t* crc, int32_t (*read)(const char*, uint32_t*));
