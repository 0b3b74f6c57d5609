// One way to tell a player why a file of his could not be written or read: what was lost, the
// cause in words he can act on, and the file. Every road that meets a full disk, a read-only
// folder or a damaged file words it here, so the same problem reads the same wherever it happens.
// None of these causes is mended by installing again, and no text made here advises it.
#pragma once

#include <string>

enum class EFileProblem {
  None,
  DiskFull,      // no space left, or the user's quota spent
  ReadOnly,      // the file system is mounted read-only
  NoPermission,  // the folder or file may not be written (or read) by this user
  Damaged,       // the file is there but its content cannot be used
  Missing,       // the file or its folder is not there
  DiskError,     // the disk itself reported an input/output error
  Content,       // what was to be written cannot be put into the file's form: no fault of the disk
  NotReadable,   // the file is there but may not be read by this user
  Other
};

inline constexpr char PLATFORM_FILE_NOT_YOURS[] = "you are not allowed to change this file";

// The problem an errno value stands for (0 is None).
EFileProblem PlatformFileProblemFromErrno(int error);
// Why a file could not be read: the system's answer when it cannot be opened for reading (a
// permission refused is NotReadable), else Damaged: it opens, so its content is at fault.
EFileProblem PlatformFileReadProblem(const std::string& path);
// The cause as a clause: "the disk is full", "you may not write there", ...
const char* PlatformFileProblemCause(EFileProblem problem);
// "<what>: <cause>.\n<file>", e.g. "Your settings could not be saved: the disk is full." and the
// file's full name on the next line. `what` is a whole clause without its full stop; an empty
// file leaves the second line out. A permission refused on a file that is there and not the
// player's to change (another user's, or read-only) is told as PLATFORM_FILE_NOT_YOURS.
std::string PlatformFileProblemText(const std::string& what, EFileProblem problem,
                                    const std::string& file);

// The full name of a file, as the player is to find it: resolved as every file name is, and made
// absolute from the working folder.
std::string PlatformFileFullName(const char* path);
