/*
 * Splits the updater's start text into the words before the first "updateconf=" that begins a
 * word, and a request built from the comma-separated key=value pairs after it. ParseUpdateText
 * finds the marker and splits the text before it at blanks. It then hands each comma piece to
 * ReadPair, which matches the key without regard to case and stores the value. A later pair with a
 * usable value replaces an earlier one.
 */
#include "casino/update/updatetext.h"

#include <cctype>
#include <algorithm>

#include "casino/startup/commandline.h"

namespace {
constexpr std::string_view kConf = "updateconf=";

// Where "updateconf=" begins a word; npos when nowhere.
size_t FindConf(std::string_view text) {
  // A match inside a word, such as "xupdateconf=", is skipped, and the search resumes one byte
  // later.
  for (size_t at = text.find(kConf); at != std::string_view::npos; at = text.find(kConf, at + 1))
    if (at == 0 || text[at - 1] == ' ') return at;
  return std::string_view::npos;
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Leading digits of a non-negative count, saturated at limit; 0 for anything else.
int32_t ReadSeconds(std::string_view value, int32_t limit) {
  int64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    // Clamping at each digit keeps n from overflowing. With limit 60, "75" gives 7, then min(75,
    // 60) = 60, and any further digits keep it at 60.
    n = std::min<int64_t>(n * 10 + (c - '0'), limit);
  }
  return static_cast<int32_t>(n);
}

// "1", "01" and "17" all count as one; "0" and "yes" do not.
bool IsOne(std::string_view value) { return ReadSeconds(value, 1) == 1; }

// A quoted empty value ("") is as good as none.
void KeepUnquoted(std::string_view value, std::optional<std::string>& kept) {
  std::string unquoted = WithoutEnclosingQuotes(std::string(value));
  if (!unquoted.empty()) kept = std::move(unquoted);
}

void ReadPair(std::string_view pair, SUpdateRequest& out) {
  const size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view key = pair.substr(0, equals);
  const std::string_view value = pair.substr(equals + 1);
  // An empty value leaves the field at its default, so "sleep=" keeps 0.
  if (value.empty()) return;
  if (SameKey(key, "sleep"))
    out.m_Sleep = ReadSeconds(value, UPDATE_SLEEP_MAX);
  else if (SameKey(key, "silent"))
    out.m_Silent = IsOne(value);
  else if (SameKey(key, "restart"))
    out.m_Restart = IsOne(value);
  else if (SameKey(key, "restart_app"))
    KeepUnquoted(value, out.m_RestartApp);
  else if (SameKey(key, "restart_argument"))
    KeepUnquoted(value, out.m_RestartArgument);
  else if (SameKey(key, "message"))
    out.m_Message = std::string(value);
}
}  // namespace

SUpdateRequest ParseUpdateText(std::string_view text) {
  SUpdateRequest out;
  const size_t conf = FindConf(text);
  // With no marker, conf is npos and substr takes the whole text as words.
  out.m_Words = SplitAtBlanks(std::string(text.substr(0, conf)));
  if (conf == std::string_view::npos) return out;
  out.m_HasConf = true;
  std::string_view pairs = text.substr(conf + kConf.size());
  // A trailing comma leaves pairs empty and ends the loop. In "a=1,,b=2" the empty piece between
  // the commas reaches ReadPair, which ignores it.
  while (!pairs.empty()) {
    const size_t comma = pairs.find(',');
    ReadPair(pairs.substr(0, comma), out);
    if (comma == std::string_view::npos) break;
    pairs.remove_prefix(comma + 1);
  }
  return out;
}
