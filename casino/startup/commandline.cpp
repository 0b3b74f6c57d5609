#include "casino/startup/commandline.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
constexpr size_t kConnectionWords = 6;

bool BeginsWithQuote(const std::string& word) { return !word.empty() && word.front() == '"'; }
bool EndsWithQuote(const std::string& word) { return !word.empty() && word.back() == '"'; }

// A port as the 32-bit runtime's atol read it: leading digits, saturated at the type's bounds.
int32_t ReadPort(const std::string& word) {
  const long long value = std::strtoll(word.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The calling path from the words it spans; the index of the first word after it. 0 when it is
// too long or never closed.
int32_t ReadCallingPath(const std::vector<std::string>& words, std::string& path, size_t& next) {
  std::string joined;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += words[i];
    // A lone quote opens the path; it cannot close it as well.
    if (EndsWithQuote(words[i]) && joined.size() >= 2) {
      path = joined.substr(1, joined.size() - 2);
      next = i + 1;
      return path.size() <= CALLING_PATH_MAX;
    }
    if (joined.size() > CALLING_PATH_MAX + 2) return 0;
  }
  return 0;
}

int32_t ReadConnection(const std::vector<std::string>& values, SConnectionValues& out) {
  for (size_t i = 0; i < kConnectionWords; ++i)
    if (values[i].empty()) return 0;
  for (size_t host : {0u, 2u, 4u})
    if (values[host].size() > CLIENT_HOST_MAX) return 0;
  out.m_ServerHost = values[0];
  out.m_ServerPort = ReadPort(values[1]);
  out.m_ChatHost = values[2];
  out.m_ChatPort = ReadPort(values[3]);
  out.m_CashierHost = values[4];
  out.m_CashierPort = ReadPort(values[5]);
  if (values.size() > kConnectionWords) out.m_Proxy = values[kConnectionWords];
  return 1;
}
}  // namespace

std::string WithoutEnclosingQuotes(const std::string& word) {
  if (word.size() >= 2 && BeginsWithQuote(word) && EndsWithQuote(word)) return word.substr(1, word.size() - 2);
  return word;
}

std::string JoinArguments(int argc, char** argv) {
  std::string text;
  for (int i = 0; i < argc; ++i) {
    if (!argv || !argv[i]) break;
    if (i > 0) text += ' ';
    text += argv[i];
  }
  return text;
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

int32_t ReadClientCommandLine(const std::vector<std::string>& words, SClientCommandLine& out) {
  out = SClientCommandLine{};
  size_t first = 0;
  if (!words.empty() && BeginsWithQuote(words[0])) {
    std::string path;
    if (!ReadCallingPath(words, path, first)) return 0;
    out.m_CallingPath = path;
  }
  std::vector<std::string> values;
  // The proxy text is the seventh; later words mean nothing.
  for (size_t i = first; i < words.size() && values.size() <= kConnectionWords; ++i) values.push_back(WithoutEnclosingQuotes(words[i]));
  if (values.size() >= kConnectionWords) return ReadConnection(values, out.m_Connection);
  if (!values.empty()) out.m_StartResource = values[0];
  return 1;
}
