// One client per machine and user: the named mutex "Vorrin_Casino", held until the process ends
// (the updater waits for it to be free before it restarts the client).
#pragma once

#include <cstdint>

inline constexpr const char CLIENT_INSTANCE_NAME[] = "Vorrin_Casino";

enum : int32_t {
  SINGLE_INSTANCE_HELD = 0,   // this process holds the name now
  SINGLE_INSTANCE_OTHER = 1,  // another process holds it
  SINGLE_INSTANCE_UNMADE = 2  // its lock file cannot be had (*error: the system's answer)
};
// Takes the name; a lock file that cannot be made is no second copy running.
int32_t TakeSingleInstance(int* error);
// 0 when this process now holds the name; 1 when another holds it or it cannot be made.
int32_t AcquireSingleInstance();
