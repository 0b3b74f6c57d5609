// A count put into a script's text: the text may hold it once, as "%d"; a text that holds any
// other conversion is never handed to printf.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

inline bool KavoHoldsOneCount(const char* format) {
  const char* at = format ? std::strchr(format, '%') : nullptr;
  return at && at[1] == 'd' && !std::strchr(at + 2, '%');
}

// The text with the count, or the fallback (holding one "%d") when the text cannot take it.
inline void KavoFormatCount(char* out, size_t size, const char* format, int32_t count, const char* fallback) {
  if (!KavoHoldsOneCount(format)) format = fallback;
  std::snprintf(out, size, format, count);
}
