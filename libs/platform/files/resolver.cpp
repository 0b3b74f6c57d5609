/*
 * Turns Windows-form names into normalized paths that match the disk without regard to ASCII case,
 * and wraps each file operation so it resolves its name first. Resolution tries, in order, a kept
 * folder listing, the name as written, a lookup of only the last component, and finally a walk
 * that matches one component at a time. Operations that create or remove a name report it through
 * PlatformNoteNameMade or PlatformNoteNameGone.
 */
#include "platform/files/resolver.h"

#include "platform/files/durablecalls.h"
#include "platform/files/folderlistings.h"
#include "platform/files/replacingwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
bool NameExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

// Example: "C:\games\\x.dat" skips "C:", turns each '\' into '/', and drops the second separator
// because out already ends in '/', giving "/games/x.dat". The drive is dropped only for a letter
// followed by ':'. Null gives an empty string.
std::string PlatformNormalizePath(const char* path) {
  std::string out;
  if (!path) return out;
  const char* p = path;
  char first = PlatformFoldAscii(p[0]);
  if (first >= 'a' && first <= 'z' && p[1] == ':') p += 2;
  for (; *p; ++p) {
    char c = *p == '\\' ? '/' : *p;
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

std::string PlatformResolvePath(const char* path) {
  bool missing = false;
  return PlatformResolvePath(path, missing);
}

// missing is reset first and set only on the paths that know no entry matched, so a caller may
// skip its own lstat.
std::string PlatformResolvePath(const char* path, bool& missing) {
  missing = false;
  std::string norm = PlatformNormalizePath(path);
  if (norm.empty()) return norm;
  const size_t slash = norm.find_last_of('/');
  const bool hasLeaf = slash != std::string::npos && slash + 1 < norm.size();
  const std::string dir = !hasLeaf ? std::string() : slash == 0 ? "/" : norm.substr(0, slash);
  const std::string leaf = hasLeaf ? norm.substr(slash + 1) : std::string();
  const bool plainLeaf = hasLeaf && leaf != "." && leaf != "..";
  // A folder whose listing is kept answers for a name it does not hold: an unpacking's new files
  // need no look at the disk.
  std::string kept;
  if (plainLeaf && PlatformKeptFindNoCase(dir, leaf, kept) && kept.empty()) {
    missing = true;
    return norm;
  }
  // Checking the name as written before any folder listing keeps the common case to one lstat.
  if (NameExists(norm)) return norm;
  // Most names that are not there lie in a folder that is, as written (a file about to be made):
  // only the last name is matched, whatever the depth.
  if (plainLeaf && NameExists(dir)) {
    std::string found;
    if (PlatformFindNoCase(dir, leaf, found)) return PlatformJoinPath(dir, found);
    missing = true;
    return norm;
  }

  // Example: with "/data/xrs/Common.XRS" on disk, "/Data/XRS/common.xrs" matches "data", then
  // "xrs", then "Common.XRS", and missing stays false.
  std::string result = norm[0] == '/' ? "/" : "";
  bool matching = true;
  // Every component so far exists as written: the whole name, known missing, needs no second look.
  bool asWritten = true;
  size_t pos = 0;
  while (pos < norm.size()) {
    size_t end = norm.find('/', pos);
    if (end == std::string::npos) end = norm.size();
    std::string comp = norm.substr(pos, end - pos);
    pos = end + 1;
    if (comp.empty()) continue;
    std::string candidate = PlatformJoinPath(result, comp);
    const bool last = pos >= norm.size();
    // When every earlier component existed as written, the last one is already known missing from
    // the check above, so it goes straight to the case-blind lookup. "." and ".." are never
    // matched.
    if (matching && comp != "." && comp != ".." && ((last && asWritten) || !NameExists(candidate))) {
      asWritten = false;
      std::string found;
      if (PlatformFindNoCase(result, comp, found))
        candidate = PlatformJoinPath(result, found);
      else
        matching = false;  // nothing below a missing component can exist
    }
    result = candidate;
  }
  // A trailing '/' is kept so callers such as Stage can refuse a folder name.
  if (norm.back() == '/' && !result.empty() && result.back() != '/') result += '/';
  missing = !matching;
  return result;
}

FILE* PlatformOpenFile(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  std::string name = PlatformResolvePath(path);
  if (name.empty()) return nullptr;
  std::string m = std::string(mode) + "e";  // close-on-exec
  FILE* f = fopen(name.c_str(), m.c_str());
  if (!f) return nullptr;
  // Any mode but reading may create the file, so the name is reported as made.
  if (mode[0] != 'r') PlatformNoteNameMade(name);
  struct stat st;
  // On Linux, fopen can open a folder for reading; it is closed and refused with EISDIR so folders
  // behave as on Windows.
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    fclose(f);
    errno = EISDIR;
    return nullptr;
  }
  return f;
}

int32_t PlatformFileExists(const char* path) {
  if (!path) return 0;
  std::string name = PlatformResolvePath(path);
  // Opening for reading tests readability as well as existence.
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return regular ? 1 : 0;
}

int32_t PlatformFolderExists(const char* path) {
  if (!path) return 0;
  struct stat st;
  return stat(PlatformResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int32_t PlatformPathExists(const char* path) {
  if (!path) return 0;
  bool missing = false;
  const std::string name = PlatformResolvePath(path, missing);
  return !missing && NameExists(name) ? 1 : 0;
}

int32_t PlatformFileWritable(const char* path) {
  if (!path) return 0;
  std::string name = PlatformResolvePath(path);
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // access alone can pass for a privileged process on a file with no write bits. Requiring the
  // owner write bit too makes such a file count as read-only.
  return (st.st_mode & S_IWUSR) && access(name.c_str(), W_OK) == 0 ? 1 : 0;
}

int32_t PlatformDeleteFile(const char* path) {
  if (!path) return 0;
  const std::string name = PlatformResolvePath(path);
  if (unlink(name.c_str()) != 0) return 0;
  PlatformNoteNameGone(name);
  return 1;
}

namespace {
bool RenameNoReplace(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE refuses an existing target in the same step as the rename. The fallbacks run
  // only when the flag is unsupported (EINVAL or ENOSYS).
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace flag: a hard link fails when the target exists.
  if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0;
  // When linking fails for another reason, the name is looked up once more before a plain rename,
  // which would replace a target.
  if (errno == EEXIST || NameExists(to)) return false;
  return rename(from.c_str(), to.c_str()) == 0;
}
}  // namespace

int32_t PlatformRenameNoReplace(const char* oldPath, const char* newPath) {
  if (!oldPath || !newPath) return 0;
  std::string from = PlatformResolvePath(oldPath);
  std::string to = PlatformResolvePath(newPath);
  if (from.empty() || to.empty()) return 0;
  if (!RenameNoReplace(from, to)) return 0;
  PlatformNoteNameGone(from);
  PlatformNoteNameMade(to);
  return 1;
}

int32_t PlatformMakeFolder(const char* path) {
  if (!path) return 0;
  std::string name = PlatformResolvePath(path);
  if (name.empty()) return 0;
  if (PlatformDurableCalls().m_MakeFolder(name.c_str(), 0777) == 0) {
    PlatformNoteNameMade(name);
    return 1;
  }
  struct stat st;
  return errno == EEXIST && stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int32_t PlatformWriteFileReplacing(const char* path, const void* data, uint32_t n) {
  CPlatformReplacingWriter writer;
  // Flush returns the number of files that failed, so the result is 1 only when the write was
  // staged and its rename succeeded.
  return writer.Write(path, data, n) && writer.Flush() == 0 ? 1 : 0;
}

int32_t PlatformSameFile(const char* a, const char* b) {
  if (!a || !b) return 0;
  struct stat sa, sb;
  if (stat(PlatformResolvePath(a).c_str(), &sa) != 0 || stat(PlatformResolvePath(b).c_str(), &sb) != 0) return 0;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino ? 1 : 0;
}

int32_t PlatformTruncateFile(const char* path, uint64_t size) {
  // A size above INT64_MAX would turn negative as a signed off_t, so it is refused.
  if (!path || size > static_cast<uint64_t>(INT64_MAX)) return 0;
  return truncate(PlatformResolvePath(path).c_str(), static_cast<off_t>(size)) == 0 ? 1 : 0;
}

namespace {
// The separator test keeps "/a/bc" from counting as below "/a/b". Root "/" holds every absolute
// path.
bool IsBelow(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}
}  // namespace

int32_t PlatformStaysInsideFolder(const char* folder, const char* name) {
  if (!name) return 0;
  const std::string base = folder && *folder ? PlatformResolvePath(folder) : std::string(".");
  const std::string norm = PlatformNormalizePath(name);
  if (norm.empty() || norm[0] == '/') return 0;
  const std::string root = PlatformRealPath(base);
  // A folder that is still to be made holds nothing yet: only the name's own form counts.
  if (root.empty()) {
    for (size_t pos = 0; pos <= norm.size();) {
      size_t end = norm.find('/', pos);
      if (end == std::string::npos) end = norm.size();
      if (norm.compare(pos, end - pos, "..") == 0 && end - pos == 2) return 0;
      pos = end + 1;
    }
    return NameExists(base) ? 0 : 1;
  }
  std::string prefix = base;
  for (size_t pos = 0; pos < norm.size();) {
    size_t end = norm.find('/', pos);
    if (end == std::string::npos) end = norm.size();
    const std::string comp = norm.substr(pos, end - pos);
    pos = end + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") return 0;
    // Each step resolves case-blind, so the lstat sees the entry that is actually on the disk.
    const std::string next = PlatformResolvePath(PlatformJoinPath(prefix, comp).c_str());
    struct stat st;
    // Nothing below a missing part exists: what is made there is made inside.
    if (lstat(next.c_str(), &st) != 0) return 1;
    // A link whose destination stays inside is followed by its own name; the walk goes on below
    // it.
    if (S_ISLNK(st.st_mode) && !IsBelow(PlatformRealPath(next), root)) return 0;
    prefix = next;
  }
  return 1;
}
