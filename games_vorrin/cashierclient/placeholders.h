// Placeholders of the cashier's window texts and page templates: a name between two percent
// signs stands for its value, two percent signs in a row for one. The names are the window
// object's to resolve; this is the text walk alone.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The value of a name; false when the name stands for nothing (it is then left as written).
using TPlaceholderLookup = std::function<bool(const std::string& name, std::string* value)>;

// An expanded text never grows beyond this many characters.
inline constexpr size_t PLACEHOLDER_OUTPUT_MAX = 1 << 24;

struct SPlaceholderResult {
  bool m_Replaced = false;  // at least one placeholder (or "%%") was replaced
  bool m_TooLong = false;   // the expanded text would pass PLACEHOLDER_OUTPUT_MAX (out is cut there)
};

// Expands source into out. In every substituted value the two characters "\" "n" become a line
// feed; a "%" without its pair stays as it is.
SPlaceholderResult ExpandPlaceholderText(const char* source, const TPlaceholderLookup& lookup, std::string* out);
