// The progress window's texts, filled from the script's patterns (never used as printf formats).
#pragma once

#include <cstdint>
#include <string>

class CResData;

inline constexpr int32_t PROGRESS_STRING_REMAINING = 10070;
inline constexpr int32_t PROGRESS_STRING_RATE = 10071;
inline constexpr int32_t PROGRESS_STRING_EXTRACTING = 10076;
inline constexpr int32_t PROGRESS_STRING_PERCENT = 10100;
inline constexpr int32_t PROGRESS_STRING_WAITING = 10110;
inline constexpr int32_t PROGRESS_STRING_RETRYING = 10111;
// A transfer that brought nothing for this long is shown as waiting for its server.
inline constexpr uint32_t PROGRESS_STALL_SHOWN_MS = 3000;

// Minutes and seconds left at rate bytes a second, then the thousands done and the total. Empty
// while the rate is 0: no time can be told.
std::string BRemainingText(const CResData* res, uint64_t done, uint64_t total, int32_t rate);
// The rate in KB/s, with fewer decimals the larger it is.
std::string BRateText(const CResData* res, int32_t rate);
// A download that has stalled: the seconds without data, and the tries taken up again so far
// (none: the first try still waits).
std::string BWaitingText(const CResData* res, uint32_t stalledMs, int32_t tries);
// The share done; 0 while the total is 0.
std::string BPercentText(const CResData* res, uint64_t done, uint64_t total);
