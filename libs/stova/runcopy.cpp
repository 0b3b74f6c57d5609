/*
 * Keeps one process-wide path, the run's copy, which StovaPathForOpen puts in place of the
 * database file's resolved path on every open. xStovaKeepForRun copies the file and its journal
 * into the runtime folder, sets that path and then opens the copy as a test. xStovaDropRunCopy
 * deletes both files and clears the path. xStovaProbeWrite opens through the same path and tries a
 * change that it then takes back.
 */
#include "stova/runcopy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/resolver.h"
#include "platform/os/runtimedir.h"
#include "stova/sqlitedb.h"
#include "stova/stovaconn.h"

namespace {
constexpr char kJournal[] = "-journal";

std::string& RunCopy() {
  // A function-local static, so the path exists before its first use. An empty path means there is
  // no copy.
  static std::string copy;
  return copy;
}

void Fail(c2stovaError& failure, int32_t code, int32_t engine, int32_t systemErrno, const std::string& text) {
  failure = c2stovaError();
  failure.m_Code = code;
  failure.m_EngineCode = engine;
  failure.m_SystemErrno = systemErrno;
  std::snprintf(failure.m_Text, sizeof failure.m_Text, "%s", text.c_str());
}

// Copies a file byte for byte; the errno of the failure, or 0.
int CopyFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  // O_EXCL makes the open fail if the target already exists instead of writing into it, which is
  // why callers remove the copy first.
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    const int error = errno;
    close(in);
    return error;
  }
  int error = 0;
  char buffer[65536];
  // A read of 0 means end of file and ends the loop. A read interrupted by EINTR is retried.
  for (ssize_t got; (got = read(in, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    // A write may be partial, so the loop advances put until the whole read is written. A write
    // interrupted by EINTR is repeated.
    for (ssize_t put = 0; put < got && !error;) {
      const ssize_t n = write(out, buffer + put, static_cast<size_t>(got - put));
      if (n < 0 && errno != EINTR) error = errno;
      if (n > 0) put += n;
    }
    if (error) break;
  }
  close(in);
  // An error from closing the output counts only when nothing failed before, since close can
  // report a write that failed late.
  if (close(out) != 0 && !error) error = errno;
  return error;
}

void RemoveCopy(const std::string& copy) {
  if (copy.empty()) return;
  unlink(copy.c_str());
  // The journal is removed too, since it sits beside the copy under the copy's name plus kJournal.
  unlink((copy + kJournal).c_str());
}
}  // namespace

std::string StovaPathForOpen(const std::string& resolved) {
  const std::string& copy = RunCopy();
  // Only the database's own resolved path is redirected. Every other path passes through
  // unchanged.
  if (copy.empty() || resolved != PlatformResolvePath(STOVA_FILE_NAME)) return resolved;
  return copy;
}

int32_t xStovaProbeWrite(c2stovaError& failure) {
  SStovaOpenFailure open;
  CStovaDatabase* db = CStovaDatabase::Open(STOVA_FILE_NAME, open);
  if (!db) {
    Fail(failure, open.m_Code, open.m_EngineCode, open.m_SystemErrno, open.m_Text);
    return 0;
  }
  // A new table is written to the file's first page, which takes the journal beside it: the
  // folder, the file and the disk are all asked.
  int rc = db->Exec("BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = db->Exec("CREATE TABLE stova_write_probe(x)");
  // The engine code, errno and message are read before the ROLLBACK, which would replace them.
  const int engine = rc == SQLITE_OK ? 0 : db->EngineCode();
  const int systemErrno = rc == SQLITE_OK ? 0 : db->SystemError();
  const std::string text = rc == SQLITE_OK ? "" : std::string("the database cannot take a change: ") + db->Message();
  db->Exec("ROLLBACK");
  delete db;
  if (rc == SQLITE_OK) return 1;
  Fail(failure, STOVA_ERR_SQLITE, engine, systemErrno, text);
  return 0;
}

int32_t xStovaKeepForRun(c2stovaError& failure) {
  // A copy that already exists is kept, so a second call changes nothing.
  if (!RunCopy().empty()) return 1;
  const std::string folder = PlatformRuntimeFolder();
  if (folder.empty()) {
    Fail(failure, STOVA_ERR_SQLITE, SQLITE_CANTOPEN, ENOENT, "no runtime folder for the run's copy");
    return 0;
  }
  // The process id keeps runs apart: pid 1234 gives folder/c2user-run-1234.stova.
  const std::string copy = folder + "/c2user-run-" + std::to_string(getpid()) + ".stova";
  RemoveCopy(copy);
  const std::string file = PlatformResolvePath(STOVA_FILE_NAME);
  // When there is no file yet, nothing is copied, and the open below creates a new database at the
  // copy's path.
  if (PlatformPathExists(file.c_str())) {
    int error = CopyFile(file, copy);
    if (!error && PlatformPathExists((file + kJournal).c_str())) error = CopyFile(file + kJournal, copy + kJournal);
    if (error) {
      RemoveCopy(copy);
      Fail(failure, STOVA_ERR_SQLITE, SQLITE_CANTOPEN, error,
           file + ": cannot be copied for the run (" + std::strerror(error) + ")");
      return 0;
    }
  }
  // The path is set before the open so that Open reaches the copy. If the open fails, the path is
  // cleared again and the copy is removed.
  RunCopy() = copy;
  SStovaOpenFailure open;
  CStovaDatabase* db = CStovaDatabase::Open(STOVA_FILE_NAME, open);
  if (db) {
    delete db;
    return 1;
  }
  RunCopy().clear();
  RemoveCopy(copy);
  Fail(failure, open.m_Code, open.m_EngineCode, open.m_SystemErrno, open.m_Text);
  return 0;
}

bool xStovaKeptForRun() { return !RunCopy().empty(); }

void xStovaDropRunCopy() {
  RemoveCopy(RunCopy());
  RunCopy().clear();
}
