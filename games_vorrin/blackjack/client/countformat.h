// A count or a text put into a script's text: the text may hold it once, as "%d" or "%s"; a
// text that holds any other conversion is never handed to printf.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

inline bool KavoHoldsOne(const char* format, char conversion) {
  const char* at = format ? std::strchr(format, '%') : nullptr;
  return at && at[1] == conversion && !std::strchr(at + 2, '%');
}

inline bool KavoHoldsOneCount(const char* format) { return KavoHoldsOne(format, 'd'); }

// The text with the count, or the fallback (holding one "%d") when the text cannot take it.
inline void KavoFormatCount(char* out, size_t size, const char* format, int32_t count, const char* fallback) {
  if (!KavoHoldsOneCount(format)) format = fallback;
  std::snprintf(out, size, format, count);
}

// The text with the words, or the fallback (holding one "%s") when the text cannot take them.
inline void KavoFormatText(char* out, size_t size, const char* format, const char* words, const char* fallback) {
  if (!KavoHoldsOne(format, 's')) format = fallback;
  std::snprintf(out, size, format, words);
}
