// How long a test waits in real time for an event that must come (a peer's answer, a child's line,
// a file another process writes): a bound for a hang, which no working test reaches however
// loaded the machine, and well inside the test's own time limit.
#pragma once

#include <chrono>
#include <cstdint>

inline constexpr int32_t kTestPatienceMs = 120000;
inline constexpr std::chrono::milliseconds kTestPatience{kTestPatienceMs};
