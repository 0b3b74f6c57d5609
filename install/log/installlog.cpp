/*
 * Reads "INSTALL.LOG" into memory, finds keys in it, and appends lines by rewriting the whole
 * file. Load fills m_Text, and Find, GetEntryCount and sGetValue then search that text. AddLine
 * writes the old text plus one sanitised line, and changes m_Text only after the write succeeds.
 * BLogError loads a fresh log for each error it records.
 */
#include "install/log/installlog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "install/engine/bexception.h"
#include "ostrel/base/xstring.h"
#include "ostrel/files/filehelpers.h"
#include "platform/files/resolver.h"

int32_t InstalLog::Load() {
  // The text is cleared first, so a failed load leaves an empty log rather than an older one.
  m_Text.clear();
  uint32_t size = 0;
  // A missing file, an unreadable size or a size above INSTALL_LOG_MAX gives 0; an empty file
  // loads as empty text with 1.
  if (!xFileExists(INSTALL_LOG_FILE) || !xFileSize(INSTALL_LOG_FILE, &size) || size > INSTALL_LOG_MAX) return 0;
  if (size == 0) return 1;
  std::vector<char> data(size);
  if (!xReadFile(INSTALL_LOG_FILE, data.data(), size)) return 0;
  // The text ends at its first NUL, as a text read whole into a buffer does.
  m_Text.assign(data.data(), strnlen(data.data(), size));
  return 1;
}

size_t InstalLog::Find(const char* key, int32_t n) const {
  if (!key || !*key) return std::string::npos;
  size_t at = 0;
  for (int32_t seen = 0;; ++seen) {
    at = m_Text.find(key, at);
    if (at == std::string::npos || seen == n) return at;
    // The search goes on past the whole key, so matches never overlap: key "aa" in "aaaa" is found
    // at 0 and 2 only, just as GetEntryCount counts them.
    at += std::strlen(key);
  }
}

int32_t InstalLog::GetEntryCount(const char* key) const {
  if (!key || !*key) return 0;
  int32_t count = 0;
  for (size_t at = m_Text.find(key); at != std::string::npos; at = m_Text.find(key, at + std::strlen(key))) ++count;
  return count;
}

char* InstalLog::sGetValue(const char* key, int32_t n) const {
  const int32_t count = GetEntryCount(key);
  if (n < 0 || n > count) BThrow("InstalLog::sGetValue() Out of range");
  const size_t at = Find(key, n);
  if (at == std::string::npos) return nullptr;
  const size_t start = at + std::strlen(key);
  // A last line without CR or LF makes find_first_of give npos, and the min turns that into the
  // text's end.
  const size_t end = std::min(m_Text.find_first_of("\r\n", start), m_Text.size());
  return xStrdup(m_Text.substr(start, end - start).c_str());
}

int32_t InstalLog::AddShellLink(const char* path) {
  if (!path) return 0;
  return AddLine(INSTALL_LOG_SHELL_LINK, path);
}

int32_t InstalLog::AddLine(const char* key, const std::string& value) {
  if (!key) return 0;
  std::string line;
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (u == '\r' || u == '\n') {
      line += " / ";
    } else if (u < 0x20 || u == 0x7F) {
      line += ' ';
    } else if (c == ' ' && !line.empty() && line.back() == ':') {
      line += '\xA0';  // every key ends in ": "; a value never holds one
    } else {
      line += c;
    }
  }
  const std::string text = m_Text + key + line + "\r\n";
  // The new text is written first and m_Text is set only on success, so memory and file agree
  // after a failed write.
  if (!PlatformWriteFileReplacing(INSTALL_LOG_FILE, text.data(), static_cast<uint32_t>(text.size()))) return 0;
  m_Text = text;
  return 1;
}

int32_t BLogError(const char* text) {
  InstalLog log;
  // Nothing is written when the log cannot be loaded, so a missing or oversized log is never
  // created or replaced here.
  if (!text || !log.Load()) return 0;
  return log.AddLine(INSTALL_LOG_ERROR, text);
}

std::string BNumberText(int32_t value, const char* separator) {
  // Values below 1000, negatives included, are printed plainly; 1005 becomes "1" "," "005" and
  // 1234567 becomes "1234,567".
  if (value < 1000) return std::to_string(value);
  char rest[4];
  std::snprintf(rest, sizeof rest, "%03d", value % 1000);
  return std::to_string(value / 1000) + (separator ? separator : ",") + rest;
}
