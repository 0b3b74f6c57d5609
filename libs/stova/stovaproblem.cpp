#include "stova/stovaproblem.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include "stova/stovaconn.h"

namespace {
// The errno a write to the file, or a new file in its folder, meets now; 0 when both go.
int WriteProbe(const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (file < 0 && errno != ENOENT) return errno;
  if (file >= 0) close(file);
  const size_t slash = path.rfind('/');
  std::string probe = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/.stovaprobeXXXXXX";
  const int made = mkstemp(probe.data());
  if (made < 0) return errno;
  close(made);
  unlink(probe.c_str());
  return 0;
}

EFileProblem FromEngine(int32_t engineCode, int32_t systemError) {
  switch (engineCode & 0xFF) {
    case SQLITE_FULL:
      return EFileProblem::DiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
      return EFileProblem::Damaged;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_AUTH: {
      // SQLite's last system error may be that of a side file it looked for (the journal) while
      // the database is there, or of its last try to open a file it could not make in its folder:
      // the write is probed afresh then, and the folder asked what it refuses.
      if (systemError == 0 || systemError == ENOENT || systemError == ENOTDIR) {
        const std::string path = xStovaFilePath();
        const bool sideFileMissing = systemError != 0 && access(path.c_str(), F_OK) == 0;
        const int probed = WriteProbe(path);
        if (probed != 0 || systemError == 0 || sideFileMissing) systemError = probed;
      }
      if (systemError != 0) return PlatformFileProblemFromErrno(systemError);
      return (engineCode & 0xFF) == SQLITE_IOERR ? EFileProblem::DiskError : EFileProblem::NoPermission;
    }
    default:
      return systemError != 0 ? PlatformFileProblemFromErrno(systemError) : EFileProblem::Other;
  }
}
}  // namespace

EFileProblem xStovaFileProblem(const c2stovaError& error) {
  switch (error.m_Code) {
    case STOVA_ERR_NONE:
      return EFileProblem::None;
    case STOVA_ERR_NOT_A_DATABASE:
    case STOVA_ERR_TRUNCATED:
    case STOVA_ERR_DAMAGED_VALUE:
    case STOVA_ERR_NEWER_SCHEMA:
      return EFileProblem::Damaged;
    case STOVA_ERR_SQLITE:
      return FromEngine(error.m_EngineCode, error.m_SystemErrno);
    default:
      return EFileProblem::Other;
  }
}

std::string xStovaFilePath() { return PlatformFileFullName(STOVA_FILE_NAME); }
