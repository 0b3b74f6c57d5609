/*
 * Finds one comma-separated value in a proxy description and hands it out as text, as a number or
 * as a whole setting. FindValue chains Body, EntryValues and Value over string_views, so nothing
 * is copied until GetProxyEntryText duplicates the value found. GetProxyEntryLong parses that copy
 * and frees it, and ReadProxySetting reads values 0 to 3 of one entry.
 */
#include "common/info/proxyentry.h"

#include <optional>
#include <string_view>

#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcblnumbers.h"

namespace {
constexpr std::string_view kOpen = "([";
constexpr std::string_view kClose = "])";

// The text between the first "([" and the first "])" after it.
std::optional<std::string_view> Body(std::string_view description) {
  const size_t open = description.find(kOpen);
  if (open == std::string_view::npos) return std::nullopt;
  const size_t start = open + kOpen.size();
  // The close is searched only after the open, so a "])" ahead of it does not count.
  const size_t close = description.find(kClose, start);
  if (close == std::string_view::npos) return std::nullopt;
  return description.substr(start, close - start);
}

// The values of the first entry called name: the text after its "=" up to its ";" or the body's end.
std::optional<std::string_view> EntryValues(std::string_view body, std::string_view name) {
  while (!body.empty()) {
    const size_t end = body.find(';');
    const std::string_view entry = body.substr(0, end);
    const size_t equals = entry.find('=');
    // Names compare exactly and case-sensitively, and the first match wins. In "A=1,2;B=3", "B"
    // skips "A=1,2" and yields "3".
    if (equals != std::string_view::npos && entry.substr(0, equals) == name) return entry.substr(equals + 1);
    if (end == std::string_view::npos) break;
    // A trailing ';' leaves an empty body, which ends the loop.
    body.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::optional<std::string_view> Value(std::string_view values, int32_t index) {
  for (int32_t i = 0; i < index; ++i) {
    const size_t comma = values.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    values.remove_prefix(comma + 1);
  }
  // For "1,0,host,8080" and index 2, two commas are dropped, leaving "host,8080", then "host". An
  // index past the last value gives nullopt.
  return values.substr(0, values.find(','));
}

std::optional<std::string_view> FindValue(const char* description, const char* name, int32_t index) {
  // An empty name or a negative index finds nothing.
  if (!description || !name || !*name || index < 0) return std::nullopt;
  const auto body = Body(description);
  if (!body) return std::nullopt;
  const auto values = EntryValues(*body, name);
  if (!values) return std::nullopt;
  return Value(*values, index);
}
}  // namespace

int32_t GetProxyEntryText(const char* description, const char* name, int32_t index, char** text) {
  if (!text) return 0;
  *text = nullptr;
  const auto value = FindValue(description, name, index);
  if (!value) return 0;
  *text = xStrndup(value->data(), value->size());
  // A failed copy also reports 0, with *text null.
  return *text ? 1 : 0;
}

int32_t GetProxyEntryLong(const char* description, const char* name, int32_t index, int32_t* value) {
  if (!value) return 0;
  char* text = nullptr;
  if (!GetProxyEntryText(description, name, index, &text)) return 0;
  const int32_t read = xKCBLParseLong(text, value);
  xFree(text);
  return read;
}

void ReadProxySetting(const char* description, const char* name, TProxySetting& setting) {
  int32_t number = 0;
  if (!GetProxyEntryLong(description, name, 0, &number)) return;
  setting.m_Use = number;
  if (GetProxyEntryLong(description, name, 1, &number))
    setting.m_Flag = number;
  else
    setting.m_Use = 0;
  char* host = nullptr;
  // The host is copied into the string, then its buffer is freed.
  if (GetProxyEntryText(description, name, 2, &host)) {
    setting.m_Host = host;
    xFree(host);
  } else {
    setting.m_Use = setting.m_Flag = 0;
  }
  if (GetProxyEntryLong(description, name, 3, &number)) {
    setting.m_Port = number;
  } else {
    setting.m_Use = setting.m_Flag = 0;
    setting.m_Host.clear();
  }
}
