/*
 * Keeps the debug switches in glb and provides default sinks that append text to a size-limited
 * file and echo it to stderr. It also reads a file of key = value debug options and holds the
 * diagnostic print xprintf. xGetDebugOptions reads lines of at most 99 characters and splits each
 * at its last '='. Both sides are trimmed to letters and digits; known keys are applied here, and
 * the rest go to the caller's callback. Diagnostics start on or off from the environment and can
 * be switched later with xSetDiagnostics.
 */
#include "ostrel/system/debug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "ostrel/base/xstring.h"
#include "ostrel/sound/miles.h"
#include "ostrel/system/globals.h"
#include "platform/files/resolver.h"

namespace {
// 100 MiB; a debug file at or above this size is emptied before the next write.
constexpr off_t kDebugFileLimit = 104857600;
constexpr size_t kOptionLineLimit = 99;

// Read once at static initialisation: any non-empty value that does not start with '0' switches
// diagnostics on, so "0" and "00" leave them off.
bool g_Diagnostics = [] {
  const char* env = std::getenv("VORRIN_DIAGNOSTICS");
  return env && *env && *env != '0';
}();

void AppendToDebugFile(const char* fileName, const char* text) {
  if (!text || !*text || !fileName || !*fileName) return;
  const size_t length = std::strlen(text);
  // The file is opened and closed for each text, so every write reaches the file straight away.
  int fd = open(fileName, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size >= kDebugFileLimit) {
      close(fd);
      fd = open(fileName, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
      st.st_size = 0;
    }
    if (fd >= 0) {
      // The write is clipped to the room left: with 104857500 bytes already in the file, a
      // 300-byte text writes only 100.
      const size_t room = static_cast<size_t>(kDebugFileLimit - st.st_size);
      const ssize_t ignored = write(fd, text, length < room ? length : room);
      (void)ignored;
      close(fd);
    }
  }
  // stderr gets the whole text even when the file could not be opened.
  std::fputs(text, stderr);
}

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Strips spaces, quotes, line ends and other non-alphanumeric characters from the two ends only;
// an inner underscore, as in DBGL_ALL, stays.
std::string_view TrimToAlnum(std::string_view s) {
  while (!s.empty() && !IsAlnum(s.front())) s.remove_prefix(1);
  while (!s.empty() && !IsAlnum(s.back())) s.remove_suffix(1);
  return s;
}

// Only "on", without case, counts as on; every other value counts as off.
bool IsOn(const std::string& value) { return xStricmp(value.c_str(), "on") == 0; }

bool DebugLevelByName(const std::string& name, int32_t& level) {
  static const struct {
    const char* name;
    int32_t level;
  } kLevels[] = {{"DBGL_NONE", DBGL_NONE},
                 {"DBGL_MEMORY", DBGL_MEMORY},
                 {"DBGL_RESDATA", DBGL_RESDATA},
                 {"DBGL_KCBL", DBGL_KCBL},
                 {"DBGL_ALL", DBGL_ALL}};
  for (const auto& l : kLevels) {
    if (xStricmp(name.c_str(), l.name) == 0) {
      level = l.level;
      return true;
    }
  }
  return false;
}

void ApplyOption(const std::string& key, const std::string& value, TDebugOptionFunc callback) {
  if (xStricmp(key.c_str(), "validate") == 0) {
    // The file says whether to validate, and the global holds the opposite.
    if (glb) glb->m_NoValidation = IsOn(value) ? 0 : 1;
  } else if (xStricmp(key.c_str(), "debugscreen") == 0) {
    if (glb) glb->m_DebugScreen = IsOn(value) ? 1 : 0;
  } else if (xStricmp(key.c_str(), "debugflag") == 0) {
    xStartStdDebug(IsOn(value) ? 1 : 0);
  } else if (xStricmp(key.c_str(), "nosound") == 0) {
    xSetNoSound(IsOn(value) ? 1 : 0);
  } else if (xStricmp(key.c_str(), "debuglevel") == 0) {
    int32_t level;
    // An unknown level name leaves the level as it was.
    if (DebugLevelByName(value, level)) xSetDebugLevel(level);
  } else if (callback) {
    callback(key.c_str(), value.c_str());
  }
}

// One option line as read: at most kOptionLineLimit characters, the line end included when it
// fits. The rest of a longer line is dropped rather than read as a line of its own.
bool ReadOptionLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (line.size() < kOptionLineLimit) line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  // Returns false only at end of file with nothing read, so a last line without a line end is
  // still parsed.
  return !(c == EOF && line.empty());
}

void ParseOptionLine(std::string_view line, TDebugOptionFunc callback) {
  if (line.size() <= 2) return;
  const size_t equals = line.rfind('=');
  // The last '=' splits the line, with at least two characters before it and one after: "a=on" and
  // "ab=" are skipped, but "ab=on" is applied.
  if (equals == std::string_view::npos || equals < 2 || equals + 1 >= line.size()) return;
  const std::string_view key = TrimToAlnum(line.substr(0, equals));
  const std::string_view value = TrimToAlnum(line.substr(equals + 1));
  if (key.empty() || value.empty()) return;
  ApplyOption(std::string(key), std::string(value), callback);
}
}  // namespace

void xStartStdDebug(int32_t on) {
  if (glb) glb->m_StdDebugMode = on;
}

void xSetDebugLevel(int32_t mask) {
  if (glb) glb->m_DebugLevel = mask;
}

// Tests for any of the given bits, not all: with level DBGL_MEMORY | DBGL_KCBL, asking for
// DBGL_KCBL | DBGL_RESDATA gives 1.
int32_t xGetDebugLevel(int32_t bits) { return (glb && (glb->m_DebugLevel & bits)) ? 1 : 0; }

void xSetDbgStdOut(void (*out)(const char*)) {
  if (glb) glb->m_pStdDebugOut = out;
}

void xSetDbgLvlOut(void (*out)(const char*)) {
  if (glb) glb->m_pLevelDebugOut = out;
}

void xDefaultDbgStdOut(const char* text) { AppendToDebugFile("DbgStd.txt", text); }
void xDefaultDbgLvlOut(const char* text) { AppendToDebugFile("DbgLevel.txt", text); }

void xDeleteDbgFiles() {
  unlink("DbgStd.txt");
  unlink("DbgLevel.txt");
}

void xGetDebugOptions(const char* fileName, TDebugOptionFunc callback) {
  if (!fileName) return;
  FILE* file = PlatformOpenFile(fileName, "rb");
  if (!file) return;
  std::string line;
  while (ReadOptionLine(file, line)) ParseOptionLine(line, callback);
  std::fclose(file);
}

void xSetDiagnostics(int32_t on) { g_Diagnostics = on != 0; }

void xprintf(const char* format, ...) {
  if (!g_Diagnostics || !format) return;
  va_list args;
  va_start(args, format);
  va_list measure;
  // A copy is used to measure the length, because a va_list cannot be used again after vsnprintf
  // has consumed it.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // A format error gives no output at all.
  if (length < 0) {
    va_end(args);
    return;
  }
  // Each call is one line of the log: a message written without its line end gets one, so the
  // next message does not run on in the same line.
  std::string line(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(line.data(), line.size(), format, args);
  va_end(args);
  line.resize(static_cast<size_t>(length));
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}
