// A lock on a folder, held by one process of the user at a time whatever its runtime folder: two
// programs that each keep their named mutexes in another runtime folder still meet at the folder
// they work in. It lives in the user's own folder, so no other user can hold it. The kernel drops
// the lock when its holder ends, also when it is killed.
#pragma once

#include <cstdint>

// A handle (>= 0) holding the lock; -1 when another process holds it (*held becomes 1) or the
// folder or the user's own folder cannot be had (*held stays 0).
int PlatformLockFolder(const char* folder, int32_t* held);
void PlatformUnlockFolder(int handle);
// 1 when another process holds the folder's lock; takes nothing.
int32_t PlatformFolderLocked(const char* folder);
