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
