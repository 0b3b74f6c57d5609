// One tracker request over a plain TCP connection, and optionally the server's answer saved in
// "tracedebug.htm". Every failure is quiet: the installation never depends on the tracker.
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint32_t TRACKER_PORT = 80;
inline constexpr int32_t TRACKER_CONNECT_MS = 1000;
inline constexpr uint32_t TRACKER_ANSWER_SIZE = 10000;
inline constexpr int32_t TRACKER_ANSWER_READS = 22;
inline constexpr uint32_t TRACKER_ANSWER_PAUSE_MS = 100;
inline constexpr char TRACKER_ANSWER_FILE[] = "tracedebug.htm";

// Connects to host, sends request whole and, with saveAnswer, keeps the first
// TRACKER_ANSWER_SIZE bytes received (zeros after them) in TRACKER_ANSWER_FILE. 1 when the
// request went out.
int32_t BTrackerSend(const char* host, const std::string& request, int32_t saveAnswer);

// The port connected to (tests); 0 restores TRACKER_PORT.
void BSetTrackerPortForTests(uint32_t port);
