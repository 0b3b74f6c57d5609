#include "platform/os/runtimedir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A folder where no other user can make or replace our objects.
bool IsOwnFolder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 022) == 0;
}

// Another user could have made the folder first and would then see (or replace) our objects.
// Our own folder that others may enter is closed to them.
bool MakePrivate(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  return (st.st_mode & 077) == 0 || chmod(path.c_str(), 0700) == 0;
}

// The user's home as the system names it, so that it is the same for every program of his; $HOME
// where the system knows no home for him.
std::string HomeFolder() {
  char buffer[4096];
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? home : std::string();
}

// Made with mode 0700 and used when it is this user's own folder.
std::string OwnFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return MakePrivate(path) ? path : std::string();
}

bool SafeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

std::string PlatformRuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && xdg[0] == '/' && IsOwnFolder(xdg)) return xdg;
  return PlatformUserFolder();
}

std::string PlatformUserFolder() {
  std::string path = OwnFolder("/tmp/vorrin-" + std::to_string(getuid()));
  if (!path.empty()) return path;
  // Another user took the name in /tmp first: the player's home is his alone, and without a
  // folder his programs would take each other's locks for held and refuse to start.
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : OwnFolder(home + "/.vorrin-runtime");
}

std::string PlatformRuntimeObjectPath(const char* name, const char* suffix, size_t maxLength) {
  if (!name || !name[0]) return {};
  if (std::strncmp(name, "Global\\", 7) == 0)
    name += 7;
  else if (std::strncmp(name, "Local\\", 6) == 0)
    name += 6;
  if (!name[0]) return {};

  std::string file;
  for (const char* p = name; *p; ++p) {
    // A name made only of dots would be "." or "..".
    if (SafeChar(*p) && !(*p == '.' && p == name)) {
      file += *p;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(*p));
      file += hex;
    }
  }
  if (suffix) file += suffix;
  if (file.size() > 240) return {};

  std::string folder = PlatformRuntimeFolder();
  if (folder.empty()) return {};
  std::string path = folder + "/" + file;
  return path.size() > maxLength ? std::string() : path;
}
