#include "casino/mainclient/checkedformat.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/info/translate.h"
#include "ostrel/base/xstring.h"

namespace {
constexpr int kMaxFieldDigits = 2;

// Skips at most kMaxFieldDigits digits; false when more follow.
bool SkipField(const char*& p) {
  for (int n = 0; xIsDigitAscii(*p); ++p)
    if (++n > kMaxFieldDigits) return false;
  return true;
}

// The flags that each conversion of a kind takes without undefined behaviour.
bool FlagsFit(EValueKind kind, char conversion, const char* flags, size_t count) {
  const char* allowed = "-";
  if (kind == EValueKind::Integer) allowed = strchr("oxX", conversion) ? "-+ 0#" : "-+ 0";
  for (size_t i = 0; i < count; ++i)
    if (!strchr(allowed, flags[i])) return false;
  return true;
}

// One conversion of text or integer kind at p (just past its '%'); p ends on its last character.
bool ScanConversion(const char*& p, EValueKind kind) {
  const char* flags = p;
  while (*p && strchr("-+ #0", *p)) ++p;
  const size_t flagCount = static_cast<size_t>(p - flags);
  if (!SkipField(p)) return false;
  if (*p == '.') {
    ++p;
    if (!SkipField(p)) return false;
  }
  const char* kinds = kind == EValueKind::Text ? "s" : "diuoxX";
  return *p && strchr(kinds, *p) && FlagsFit(kind, *p, flags, flagCount);
}

// Walks the conversions of format, which must be exactly count, the n-th of kinds[n] (text or
// integer); each is handed to each(start, end) with start on its '%' and end past it. false when
// format does not pass; conversion gets the last conversion character.
template <class FEach>
bool WalkConversions(const char* format, const EValueKind* kinds, size_t count, char& conversion, FEach each) {
  conversion = 0;
  size_t n = 0;
  for (const char* p = strchr(format, '%'); p; p = strchr(p, '%')) {
    const char* start = p++;
    if (*p == '%') {
      ++p;
      continue;
    }
    if (n == count || !ScanConversion(p, kinds[n])) return false;
    conversion = *p++;
    each(start, p);
    ++n;
  }
  return n == count;
}

void NoConversionWork(const char*, const char*) {}

// The conversion character of the one conversion of that kind in format; 0 when format does not
// pass (floating formats are not scanned here).
char OnlyConversion(const char* format, EValueKind kind) {
  char conversion = 0;
  return WalkConversions(format, &kind, 1, conversion, NoConversionWork) ? conversion : 0;
}

int32_t Finish(char* buffer, size_t size, int written) {
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<size_t>(written) < size;
}
}  // namespace

int32_t xIsOneValueFormat(const char* format, EValueKind kind) {
  if (!format) return 0;
  if (kind == EValueKind::Floating) return xIsFloatFormat(format);
  return OnlyConversion(format, kind) != 0;
}

int32_t xIsFormatOf(const char* format, const EValueKind* kinds, size_t count) {
  if (!format || (count && !kinds)) return 0;
  for (size_t n = 0; n < count; ++n)
    if (kinds[n] == EValueKind::Floating) return 0;
  char conversion = 0;
  return WalkConversions(format, kinds, count, conversion, NoConversionWork) ? 1 : 0;
}

// The format passed the check above, which is what makes these calls sound.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

int32_t xCheckedFormatText(char* buffer, size_t size, const char* format, const char* text) {
  if (!buffer || !size) return 0;
  if (!xIsOneValueFormat(format, EValueKind::Text)) format = "%s";
  return Finish(buffer, size, snprintf(buffer, size, format, text ? text : ""));
}

int32_t xCheckedFormatInteger(char* buffer, size_t size, const char* format, int32_t value) {
  if (!buffer || !size) return 0;
  const char conversion = format ? OnlyConversion(format, EValueKind::Integer) : 0;
  if (!conversion) format = "%d";
  const bool isUnsigned = conversion != 0 && strchr("uoxX", conversion) != nullptr;
  const int written = isUnsigned ? snprintf(buffer, size, format, static_cast<uint32_t>(value))
                                 : snprintf(buffer, size, format, value);
  return Finish(buffer, size, written);
}

int32_t xCheckedFormatFloating(char* buffer, size_t size, const char* format, double value) {
  if (!buffer || !size) return 0;
  if (!xIsOneValueFormat(format, EValueKind::Floating)) format = "%.2f";
  return Finish(buffer, size, snprintf(buffer, size, format, value));
}

// Each conversion is written on its own, with its own text: no argument list is ever read.
int32_t xCheckedFormatTexts(char* buffer, size_t size, const char* format, const char* const* texts, size_t count) {
  if (!buffer || !size) return 0;
  buffer[0] = '\0';
  std::vector<EValueKind> kinds(count, EValueKind::Text);
  if (!format || !xIsFormatOf(format, kinds.data(), count)) return 0;
  std::string out;
  const char* literal = format;
  size_t n = 0;
  auto addLiteral = [&](const char* from, const char* to) {
    for (const char* c = from; c < to; ++c) {
      out += *c;
      if (*c == '%' && c + 1 < to && c[1] == '%') ++c;
    }
  };
  char conversion = 0;
  WalkConversions(format, kinds.data(), count, conversion, [&](const char* start, const char* end) {
    addLiteral(literal, start);
    const std::string one(start, end);
    const char* text = texts[n] ? texts[n] : "";
    const int length = snprintf(nullptr, 0, one.c_str(), text);
    if (length > 0) {
      std::string piece(static_cast<size_t>(length) + 1, '\0');
      snprintf(piece.data(), piece.size(), one.c_str(), text);
      out.append(piece.data(), static_cast<size_t>(length));
    }
    literal = end;
    ++n;
  });
  addLiteral(literal, format + strlen(format));
  const size_t copied = out.size() < size ? out.size() : size - 1;
  memcpy(buffer, out.data(), copied);
  buffer[copied] = '\0';
  return out.size() < size;
}

#pragma GCC diagnostic pop
