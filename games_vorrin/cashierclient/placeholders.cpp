/*
 * Expands a text by walking it from one "%" to the next. Plain text up to each "%" is copied, then
 * "%%" gives one "%", a "%name%" pair is replaced through the lookup or copied unchanged, and a
 * "%" with no closing partner is copied along with the rest of the text. The output cap is checked
 * before each piece and again at the end, where the text is cut.
 */
#include "placeholders.h"

#include <cstring>

namespace {
// The value as the window shows it: "\n" written in the server's text is a line break.
void AppendValue(const std::string& value, std::string* out) {
  for (size_t i = 0; i < value.size(); ++i) {
    // Only a backslash followed by an "n" becomes a line feed: a 4-character value a\nb is written
    // as 3 characters.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      *out += '\n';
      ++i;
    } else {
      *out += value[i];
    }
  }
}
}  // namespace

SPlaceholderResult ExpandPlaceholderText(const char* source, const TPlaceholderLookup& lookup, std::string* out) {
  SPlaceholderResult result;
  out->clear();
  if (!source) return result;
  const char* p = source;
  std::string value;
  while (*p) {
    // The check runs before each piece, so a single piece can push past the cap; the final check
    // after the loop cuts that case too.
    if (out->size() > PLACEHOLDER_OUTPUT_MAX) {
      out->resize(PLACEHOLDER_OUTPUT_MAX);
      result.m_TooLong = true;
      return result;
    }
    const char* percent = std::strchr(p, '%');
    if (!percent) {
      out->append(p);
      break;
    }
    out->append(p, percent);
    // "%%" counts as a replacement even when no name was looked up.
    if (percent[1] == '%') {
      *out += '%';
      result.m_Replaced = true;
      p = percent + 2;
      continue;
    }
    // In "Hi %user%!" the name is user; if the lookup fails, all of "%user%", signs included, is
    // copied unchanged.
    const char* close = std::strchr(percent + 1, '%');
    // A lone "%" copies everything from it to the end unchanged.
    if (!close) {
      out->append(percent);
      break;
    }
    const std::string name(percent + 1, close);
    value.clear();
    if (lookup && lookup(name, &value)) {
      AppendValue(value, out);
      result.m_Replaced = true;
    } else {
      out->append(percent, close + 1);
    }
    p = close + 1;
  }
  if (out->size() > PLACEHOLDER_OUTPUT_MAX) {
    out->resize(PLACEHOLDER_OUTPUT_MAX);
    result.m_TooLong = true;
  }
  return result;
}
