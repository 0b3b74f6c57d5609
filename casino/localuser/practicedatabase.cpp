/*
 * Decides whether a failed open of the practice database means its content is damaged, words other
 * failures for the player, and moves a damaged file and its journal aside under numbered names.
 * xPracticeDatabaseProblem tries the damage test first and falls back to the general file
 * classification. xPracticeDatabaseAsideName and xSetPracticeDatabaseAside both take their number
 * from FreeAsideNumber, so the name announced matches the one a set-aside uses while the directory
 * is unchanged.
 */
#include "casino/localuser/practicedatabase.h"

#include <sqlite3.h>

#include <cerrno>

#include "platform/files/resolver.h"
#include "stova/stovaconn.h"
#include "stova/stovaproblem.h"

namespace {
constexpr const char* kJournalSuffix = "-journal";
constexpr int kMostAsideNames = 1000;

std::string AsideName(int n) {
  std::string name = std::string(STOVA_FILE_NAME) + ".damaged";
  // For example, 1 gives STOVA_FILE_NAME plus ".damaged" and 3 gives ".damaged-3"; the first name
  // has no "-1".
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

}  // namespace

bool xPracticeDatabaseDamaged(const c2stovaError& failure) {
  switch (failure.m_Code) {
    case STOVA_ERR_TRUNCATED:
    case STOVA_ERR_NOT_A_DATABASE:
    case STOVA_ERR_DAMAGED_VALUE:
      return true;
    case STOVA_ERR_SQLITE: {
      // The low byte of an extended engine code is its primary result code.
      const int engine = failure.m_EngineCode & 0xFF;
      return engine == SQLITE_CORRUPT || engine == SQLITE_NOTADB;
    }
    default:
      return false;
  }
}

EFileProblem xPracticeDatabaseProblem(const c2stovaError& failure) {
  if (xPracticeDatabaseDamaged(failure)) return EFileProblem::Damaged;
  // A newer version's file is whole: its own words say what it is.
  if (failure.m_Code == STOVA_ERR_NEWER_SCHEMA) return EFileProblem::Other;
  return xStovaFileProblem(failure);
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

std::string xPracticeDatabaseFile() { return PlatformFileFullName(STOVA_FILE_NAME); }

SPracticeSetAside xSetPracticeDatabaseAside() {
  SPracticeSetAside result;
  const std::string file = STOVA_FILE_NAME;
  const std::string journal = file + kJournalSuffix;
  const int n = FreeAsideNumber();
  const std::string aside = AsideName(n);
  result.m_File = PlatformFileFullName(file.c_str());
  if (n == 0 || !PlatformRenameNoReplace(file.c_str(), aside.c_str())) {
    // With all 1000 names taken there is no errno to report, so the problem is Other.
    result.m_Problem = n == 0 ? EFileProblem::Other : PlatformFileProblemFromErrno(errno);
    return result;
  }
  if (Exists(journal) && !PlatformRenameNoReplace(journal.c_str(), (aside + kJournalSuffix).c_str())) {
    result.m_Problem = PlatformFileProblemFromErrno(errno);
    result.m_File = PlatformFileFullName(journal.c_str());
    // Moves the database back; the result of this rename is not checked, and m_File names the
    // journal that stayed.
    PlatformRenameNoReplace(aside.c_str(), file.c_str());
    return result;
  }
  result.m_Done = true;
  result.m_File = PlatformFileFullName(aside.c_str());
  return result;
}
