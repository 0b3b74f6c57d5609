/*
 * Turns errno values and failed opens into EFileProblem kinds and words them for the player.
 * PlatformFileProblemText joins the caller's clause, the cause from PlatformFileProblemCause and
 * the file's name, and looks at the file itself only when the problem is NoPermission. Paths go
 * through PlatformResolvePath before any system call.
 */
#include "platform/files/fileproblem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files/resolver.h"

EFileProblem PlatformFileProblemFromErrno(int error) {
  switch (error) {
    case 0:
      return EFileProblem::None;
    case ENOSPC:
    case EDQUOT:
    // A file too large for the file system is reported as a full disk.
    case EFBIG:
      return EFileProblem::DiskFull;
    case EROFS:
      return EFileProblem::ReadOnly;
    case EACCES:
    case EPERM:
      return EFileProblem::NoPermission;
    case ENOENT:
    case ENOTDIR:
      return EFileProblem::Missing;
    case EIO:
      return EFileProblem::DiskError;
    default:
      return EFileProblem::Other;
  }
}

// The file is opened only to learn why reading failed: if the open succeeds, the content is at
// fault. errno is read straight after the failed open, and a refused permission maps to
// NotReadable instead of the NoPermission of writing.
EFileProblem PlatformFileReadProblem(const std::string& path) {
  const int fd = open(PlatformResolvePath(path.c_str()).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return EFileProblem::Damaged;
  }
  const int error = errno;
  return error == EACCES || error == EPERM ? EFileProblem::NotReadable : PlatformFileProblemFromErrno(error);
}

const char* PlatformFileProblemCause(EFileProblem problem) {
  switch (problem) {
    case EFileProblem::None:
      return "no problem was reported";
    case EFileProblem::DiskFull:
      return "the disk is full";
    case EFileProblem::ReadOnly:
      return "the disk is read-only";
    case EFileProblem::NoPermission:
      return "you are not allowed to change files in its folder";
    case EFileProblem::Damaged:
      return "the file is damaged";
    case EFileProblem::Missing:
      return "the file or its folder is missing";
    case EFileProblem::DiskError:
      return "the disk reported an error";
    case EFileProblem::Content:
      return "the content cannot be written in the file's form";
    case EFileProblem::NotReadable:
      return "you are not allowed to read it";
    case EFileProblem::Other:
      break;
  }
  // Other, and any value outside the enumerators, gets the general refusal text.
  return "the system refused to write it";
}

namespace {
// A file that is there but not the player's to change (another user's, or marked read-only) is the
// cause itself, not its folder.
bool FileItselfRefused(const std::string& file) {
  if (file.empty()) return false;
  const std::string resolved = PlatformResolvePath(file.c_str());
  struct stat st;
  // AT_EACCESS checks with the effective user; only EACCES counts, so other failures such as EROFS
  // leave the folder's cause in place.
  return stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}
}  // namespace

std::string PlatformFileProblemText(const std::string& what, EFileProblem problem,
                                    const std::string& file) {
  const char* cause = problem == EFileProblem::NoPermission && FileItselfRefused(file)
                          ? PLATFORM_FILE_NOT_YOURS
                          : PlatformFileProblemCause(problem);
  // E.g. what "The map could not be written" with DiskFull gives "The map could not be written:
  // the disk is full."
  std::string text = what + ": " + cause + ".";
  if (!file.empty()) text += "\n" + file;
  return text;
}

std::string PlatformFileFullName(const char* path) {
  const std::string resolved = PlatformResolvePath(path ? path : "");
  // An absolute name is returned as it is; a relative one is joined to the working folder, and
  // stays relative if that folder cannot be read.
  if (!resolved.empty() && resolved[0] == '/') return resolved;
  char* here = getcwd(nullptr, 0);
  if (!here) return resolved;
  std::string full = std::string(here) + "/" + resolved;
  std::free(here);
  return full;
}
