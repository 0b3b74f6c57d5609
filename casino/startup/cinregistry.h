// The customer number (CIN) the casino gave this machine's player, kept machine-wide under
// "Software\Cin\" (followed by the casino's appendix and a backslash when one is set).
#pragma once

#include <cstdint>

inline constexpr const char CIN_KEY[] = "Software\\Cin\\";
inline constexpr uint32_t CIN_VALUE_MAX = 300;

// The process's customer number; 0 until read or received.
int32_t xGetCin();
void xSetCin(int32_t cin);

// The number from the key of that appendix (null: none): 1 read; 0 when the key or the value is
// missing, is not a text of at most CIN_VALUE_MAX bytes, or is not a decimal number in the
// signed 32-bit range (the number then stays as it was).
int32_t ReadCinFromAppendixKey(const char* appendix);
// Stores the number as decimal text; 1 when written.
int32_t WriteCinToAppendixKey(const char* appendix);

// The same under the appendix that start-up set (xGetCinAppendix), as the login and the member
// information call them.
int32_t ReadCinFromRegistry();
int32_t WriteCinToRegistry();
