#include "casino/localuser/practicedatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>

#include "platform/files/resolver.h"
#include "stova/stovaconn.h"

namespace {
constexpr const char* kJournalSuffix = "-journal";
constexpr int kMostAsideNames = 1000;

std::string AsideName(int n) {
  std::string name = std::string(STOVA_FILE_NAME) + ".damaged";
  if (n > 1) name += "-" + std::to_string(n);
  return name;
}

bool Exists(const std::string& name) { return PlatformPathExists(name.c_str()) != 0; }

// The first name free for the file and its journal; 0 when all are taken.
int FreeAsideNumber() {
  for (int n = 1; n <= kMostAsideNames; ++n)
    if (!Exists(AsideName(n)) && !Exists(AsideName(n) + kJournalSuffix)) return n;
  return 0;
}

// The player is told the whole name: the program folder is not where he looks for it.
std::string FullName(const std::string& name) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(PlatformResolvePath(name.c_str()), error);
  return error ? name : full.lexically_normal().string();
}
}  // namespace

bool xPracticeDatabaseDamaged(const c2stovaError& failure) {
  switch (failure.m_Code) {
    case STOVA_ERR_TRUNCATED:
    case STOVA_ERR_NOT_A_DATABASE:
    case STOVA_ERR_DAMAGED_VALUE:
      return true;
    case STOVA_ERR_SQLITE: {
      const int engine = failure.m_EngineCode & 0xFF;
      return engine == SQLITE_CORRUPT || engine == SQLITE_NOTADB;
    }
    default:
      return false;
  }
}

EFileProblem xPracticeDatabaseProblem(const c2stovaError& failure) {
  if (xPracticeDatabaseDamaged(failure)) return EFileProblem::Damaged;
  if (failure.m_SystemErrno) return PlatformFileProblemFromErrno(failure.m_SystemErrno);
  switch (failure.m_EngineCode & 0xFF) {
    case SQLITE_FULL:
      return EFileProblem::DiskFull;
    case SQLITE_READONLY:
      return failure.m_EngineCode == SQLITE_READONLY_DIRECTORY ? EFileProblem::NoPermission : EFileProblem::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
      return EFileProblem::NoPermission;
    case SQLITE_IOERR:
      return EFileProblem::DiskError;
    default:
      return EFileProblem::Other;
  }
}

std::string xPracticeDatabaseFailureText(const c2stovaError& failure) {
  if (failure.m_Code == STOVA_ERR_NEWER_SCHEMA)
    return "Your practice money was saved by a newer version of the casino, which this one cannot read.\n" +
           xPracticeDatabaseFile();
  return PlatformFileProblemText("Your practice money cannot be opened", xPracticeDatabaseProblem(failure),
                                 xPracticeDatabaseFile());
}

std::string xPracticeDatabaseAsideName() {
  const int n = FreeAsideNumber();
  return n ? AsideName(n) : "";
}

std::string xPracticeDatabaseFile() { return FullName(STOVA_FILE_NAME); }

SPracticeSetAside xSetPracticeDatabaseAside() {
  SPracticeSetAside result;
  const std::string file = STOVA_FILE_NAME;
  const std::string journal = file + kJournalSuffix;
  const int n = FreeAsideNumber();
  const std::string aside = AsideName(n);
  result.m_File = FullName(file);
  if (n == 0 || !PlatformRenameNoReplace(file.c_str(), aside.c_str())) {
    result.m_Problem = n == 0 ? EFileProblem::Other : PlatformFileProblemFromErrno(errno);
    return result;
  }
  if (Exists(journal) && !PlatformRenameNoReplace(journal.c_str(), (aside + kJournalSuffix).c_str())) {
    result.m_Problem = PlatformFileProblemFromErrno(errno);
    result.m_File = FullName(journal);
    PlatformRenameNoReplace(aside.c_str(), file.c_str());
    return result;
  }
  result.m_Done = true;
  result.m_File = FullName(aside);
  return result;
}
