// The main client seen from the installer: whether it runs, and starting it once games are in.
#pragma once

#include <cstdint>

inline constexpr char CLIENT_INSTANCE_NAME_FOR_INSTALLER[] = "Vorrin_Casino";
inline constexpr char CLIENT_PROGRAM_FOR_INSTALLER[] = "casino.exe";
inline constexpr uint32_t CLIENT_START_PAUSE_MS = 200;
inline constexpr uint32_t CLIENT_START_POLL_MS = 200;
inline constexpr uint32_t CLIENT_START_WAIT_MS = 10000;

// 1 while a client holds its single-instance name. The probe only looks: it neither makes the
// name nor opens it, so a client starting at that moment is not turned away.
int32_t BClientRunning();

// Starts the client unless it runs, then waits (on the core clock) up to CLIENT_START_WAIT_MS for
// its window, named by string 10001 of "xrs/common.xrs", and brings it to the front. 1 when the
// window appeared.
int32_t BStartClient();
