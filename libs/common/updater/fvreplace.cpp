/*
 * Installed files are replaced by writing the new content into a hidden temporary file beside the
 * resolved target and renaming it over the target. PrepareTarget makes the missing folders and
 * resolves the name, MakeBeside creates the temporary file in that same folder, and FVFinishFile
 * sets its mode and flushes it before the rename. CFVReplacement holds one pending temporary file
 * through Begin, writing to TempPath and Commit. FVMoveOver renames a finished file and falls back
 * to a copy through a replacement when the rename crosses file systems.
 */
#include "common/updater/fvreplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "ostrel/base/xstring.h"
#include "ostrel/files/filehelpers.h"
#include "platform/files/resolver.h"

namespace {
mode_t DefaultMode(const std::string& target) {
  // umask can only be read by setting it, so the second call puts the old mask back. Example: with
  // mask 022, "a.txt" gets 0644 and "run" gets 0755.
  const mode_t mask = umask(0);
  umask(mask);
  return (FVExtension(target.c_str()) ? 0666 : 0777) & ~mask;
}

bool Flush(const std::string& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The result is kept rather than returned at once, so that close still runs after a failed sync.
  const bool ok = fdatasync(fd) == 0;
  return close(fd) == 0 && ok;
}

// The resolved name of a target whose folders have been made; empty when they cannot be.
std::string PrepareTarget(const char* target) {
  if (!target || !*target || !xCreateDirsForFile(target)) return {};
  std::string resolved = PlatformResolvePath(target);
  // A resolved name that ends in '/' is a folder, not a file, so it is refused.
  return resolved.empty() || resolved.back() == '/' ? std::string() : resolved;
}
}  // namespace

const char* FVExtension(const char* name) {
  if (!name) return nullptr;
  const char* dot = nullptr;
  for (const char* p = name; *p; ++p) {
    // A separator drops an earlier dot, so "a.b/c" has no extension, while "x/y.tar.gz" gives
    // "gz".
    if (*p == '.') dot = p;
    else if (*p == '/' || *p == '\\') dot = nullptr;
  }
  return dot ? dot + 1 : nullptr;
}

bool FVIsCode(const char* name) {
  const char* ext = FVExtension(name);
  return !ext || xStricmp(ext, "dll") == 0 || xStricmp(ext, "exe") == 0 || xStricmp(ext, "so") == 0;
}

bool FVIsCheckedOnDisk(const char* name) {
  const char* ext = FVExtension(name);
  return FVIsCode(name) || (ext && (xStricmp(ext, "xrs") == 0 || xStricmp(ext, "pem") == 0));
}

std::string FVJoin(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + (name ? name : "");
}

int32_t FVFinishFile(const std::string& file, const std::string& target) {
  struct stat st;
  // The bits under 07777 are kept and owner write is added. Example: a target with mode 0555 gives
  // the new file 0755.
  const mode_t mode = stat(target.c_str(), &st) == 0 ? ((st.st_mode & 07777) | S_IWUSR) : DefaultMode(target);
  return chmod(file.c_str(), mode) == 0 && Flush(file) ? 1 : 0;
}

CFVReplacement::~CFVReplacement() {
  if (m_Pending) unlink(m_Temp.c_str());
}

namespace {
// Hidden, beside the resolved target, so the final rename stays on one file system.
std::string MakeBeside(const std::string& target) {
  const size_t slash = target.find_last_of('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  // Example: "/opt/a/b.so" gives the pattern "/opt/a/.b.so.new-XXXXXX".
  std::string pattern = target.substr(0, base) + "." + target.substr(base) + ".new-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkostemp rewrites the X's in place, so it needs a writable copy. Only the name is wanted, so
  // the descriptor is closed at once.
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return {};
  close(fd);
  return name.data();
}
}  // namespace

std::string FVMakeBeside(const char* target) {
  const std::string resolved = PrepareTarget(target);
  return resolved.empty() ? std::string() : MakeBeside(resolved);
}

int32_t CFVReplacement::Begin(const char* target) {
  // A second Begin is refused while one is pending, so the first temporary file is not lost.
  if (m_Pending) return 0;
  m_Target = PrepareTarget(target);
  if (m_Target.empty()) return 0;
  m_Temp = MakeBeside(m_Target);
  if (m_Temp.empty()) return 0;
  m_Pending = true;
  return 1;
}

int32_t CFVReplacement::Commit() {
  if (!m_Pending) return 0;
  // Pending is cleared before the attempt, so the destructor never unlinks it a second time. On
  // failure it is unlinked here.
  m_Pending = false;
  if (FVFinishFile(m_Temp, m_Target) && rename(m_Temp.c_str(), m_Target.c_str()) == 0) return 1;
  unlink(m_Temp.c_str());
  return 0;
}

int32_t FVMoveOver(const char* finished, const char* target) {
  if (!finished || !xFileExists(finished)) return 0;
  const std::string from = PlatformResolvePath(finished);
  const std::string to = PrepareTarget(target);
  if (to.empty()) return 0;
  // The source gets its final mode and is flushed before the rename, so the target never appears
  // with the wrong mode.
  if (!FVFinishFile(from, to)) return 0;
  if (rename(from.c_str(), to.c_str()) == 0) return 1;
  // Only a cross-device rename is retried as a copy. Any other error fails and leaves the source
  // in place.
  if (errno != EXDEV) return 0;
  CFVReplacement copy;
  if (!copy.Begin(to.c_str()) || !xCopyFile(copy.TempPath(), from.c_str()) || !copy.Commit()) return 0;
  // The source goes only after the copy has been committed over the target.
  unlink(from.c_str());
  return 1;
}
