// One client per machine and user: the named mutex "Vorrin_Casino", held until the process ends
// (the updater waits for it to be free before it restarts the client).
#pragma once

#include <cstdint>

inline constexpr const char CLIENT_INSTANCE_NAME[] = "Vorrin_Casino";

// 0 when this process now holds the name; 1 when another holds it or it cannot be made.
int32_t AcquireSingleInstance();
