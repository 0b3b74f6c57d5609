/*
 * Formats heap names, opens log files for appending and writes raw bytes to them, and keeps one
 * process-wide list of log filters keyed by owner. xCommLogOwnBytes ties these together: it looks
 * up the owner's filter, lets it rewrite a copy of the bytes, then writes that copy through
 * xCommLogBytes.
 */
#include "ostrelcomm/commtext.h"

#include <cstdarg>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/resolver.h"

// Two passes: vsnprintf with a null buffer only measures, then the text is formatted into exactly
// n + 1 bytes. The va_copy is needed because the first pass uses up args. For "%d" with 42, n is 2
// and 3 bytes are taken; a negative n or failed allocation returns null.
char* xCommFormatName(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  char* text = nullptr;
  if (n >= 0) text = static_cast<char*>(::operator new(static_cast<size_t>(n) + 1, std::nothrow));
  if (text) std::vsnprintf(text, static_cast<size_t>(n) + 1, format, again);
  va_end(again);
  return text;
}

FILE* xCommOpenLog(const char* fileName) { return PlatformOpenFile(fileName, "ab"); }

void xCommLogBytes(FILE* f, const void* data, uint32_t size) {
  if (data && size) std::fwrite(data, 1, size, f);
}

namespace {
// Few owners install one (the cashier's two links and its node): a short list serves.
std::vector<std::pair<const void*, TCommLogFilter>>& LogFilters() {
  static std::vector<std::pair<const void*, TCommLogFilter>> filters;
  return filters;
}
}  // namespace

// Any earlier entry of the owner is erased first, so each owner holds at most one filter; a null
// filter therefore only removes.
void xCommSetLogFilter(const void* owner, TCommLogFilter filter) {
  auto& filters = LogFilters();
  std::erase_if(filters, [owner](const auto& entry) { return entry.first == owner; });
  if (owner && filter) filters.emplace_back(owner, filter);
}

TCommLogFilter xCommGetLogFilter(const void* owner) {
  for (const auto& [who, filter] : LogFilters())
    if (who == owner) return filter;
  return nullptr;
}

// The filter works on a std::string copy, so the caller's bytes stay as they were, and the same
// size bytes are written.
void xCommLogOwnBytes(FILE* f, const void* owner, const void* data, uint32_t size) {
  const TCommLogFilter filter = data && size ? xCommGetLogFilter(owner) : nullptr;
  if (!filter) return xCommLogBytes(f, data, size);
  std::string copy(static_cast<const char*>(data), size);
  filter(copy.data(), size);
  xCommLogBytes(f, copy.data(), size);
}
