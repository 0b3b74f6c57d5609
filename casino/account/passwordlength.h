// The shortest password the casino takes, as the main script's data chunk sets it.
#pragma once

#include <cstdint>

inline constexpr uint32_t DEFAULT_MINPASSWORDLENGTH = 6;

// MINPASSWORDLENGTH of the main script's data chunk; 6 when the chunk or the item is missing.
uint32_t xReadMinPasswordLength();
