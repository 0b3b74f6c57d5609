/*
 * Core of the Stova connection: a clock that every timestamp reads and that can be replaced, a
 * scoped transaction guard, and the error queue that each failing call feeds. CStovaConn opens the
 * database in Init and keeps it until Exit; Connect and Use only report whether that open
 * succeeded. While the caller holds a transaction from BeginTransaction, calls do their own work
 * inside a savepoint through CStovaTransaction, so EndTransaction decides for all of it. Failing
 * calls return 0 after queuing a c2stovaError, which GetLastStovaError hands out oldest first.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "ostrel/system/versions.h"
#include "stova/connimpl.h"
#include "stova/fieldtext.h"
#include "stova/moneytext.h"
#include "stova/stovaconn.h"

namespace {
int64_t SystemNow() { return static_cast<int64_t>(std::time(nullptr)); }
// The clock StovaNow reads. It starts as the system time in whole seconds.
TStovaClockFunc g_Clock = SystemNow;
}  // namespace

// A null function restores the system clock, so g_Clock is never null and StovaNow can always call
// it.
void xSetStovaClock(TStovaClockFunc now) { g_Clock = now ? now : SystemNow; }
int64_t StovaNow() { return g_Clock(); }

void xShowVersionInfoStova() { xShowVersionInfo("Version Info: Stova v1.0 (SQLite " SQLITE_VERSION ")", __DATE__ ", " __TIME__); }

SStovaMoneyText::SStovaMoneyText(const TStovaMoney& value) : m_Text{} {
  // Room for the widest amount: a sign, ten integer digits, a point, ten decimals and the
  // terminating zero make 23 bytes.
  static_assert(sizeof m_Text >= 1 + 10 + 1 + 10 + 1, "sign, digits, point, decimals, zero");
  TStovaMoney::Print(value, m_Text, sizeof m_Text, -1, -1);
}

bool StovaReadMoney(const CStovaQuery& query, int column, TStovaMoney& value) {
  return StovaMoneyFromText(query.Text(column), value);
}

CStovaTransaction::CStovaTransaction(CStovaDatabase& db, bool insideCallerTransaction)
    : m_Db(db), m_Nested(insideCallerTransaction) {
  // Inside a caller's transaction a plain BEGIN would fail, so the guard opens a savepoint
  // instead. m_Begun records whether that first statement finished.
  m_Begun = Run(m_Nested ? STMT_SAVEPOINT : STMT_BEGIN);
}

CStovaTransaction::~CStovaTransaction() {
  // A guard that never began, or that was committed, leaves the database alone. Otherwise leaving
  // the scope undoes the work.
  if (!m_Begun || m_Done) return;
  if (m_Nested) {
    // A savepoint is first rolled back to and then released, so it does not stay open inside the
    // caller's transaction.
    Run(STMT_ROLLBACK_TO);
    Run(STMT_RELEASE);
  } else {
    Run(STMT_ROLLBACK);
  }
}

bool CStovaTransaction::Commit() {
  if (!m_Begun || m_Done) return false;
  // A failed commit leaves m_Done false, so the destructor still rolls back.
  m_Done = Run(m_Nested ? STMT_RELEASE : STMT_COMMIT);
  return m_Done;
}

bool CStovaTransaction::Run(EStovaStatement statement) {
  CStovaQuery q(m_Db.Statement(statement));
  // Only SQLITE_DONE counts. A statement that could not be prepared fails here too, because Step
  // returns SQLITE_MISUSE for it.
  return q.Step() == SQLITE_DONE;
}

CStovaConn::CStovaConn() : m_pDb(nullptr), m_InCallerTransaction(false) {}

CStovaConn::~CStovaConn() { Exit(); }

// Always returns 0, so callers can return it directly as their failure result. The text is cut to
// fit m_Text.
int32_t CStovaConn::Fail(int32_t code, const char* format, ...) {
  c2stovaError e;
  e.m_Code = code;
  va_list args;
  va_start(args, format);
  std::vsnprintf(e.m_Text, sizeof e.m_Text, format, args);
  va_end(args);
  Queue(e);
  return 0;
}

void CStovaConn::Queue(const c2stovaError& error) {
  m_LastFailure = error;
  // The last failure is always kept. The queue stops at STOVA_MAX_QUEUED_ERRORS, and newer errors
  // are dropped until GetLastStovaError drains it.
  if (m_Errors.size() < STOVA_MAX_QUEUED_ERRORS) m_Errors.push_back(error);
}

int32_t CStovaConn::FailEngine(const char* what) {
  // Without a database there is no engine message to read, so the failure is reported as not-open
  // instead.
  if (!m_pDb) return Fail(STOVA_ERR_NOT_OPEN, "%s: no database open", what);
  c2stovaError e;
  e.m_Code = STOVA_ERR_SQLITE;
  e.m_EngineCode = m_pDb->EngineCode();
  e.m_SystemErrno = m_pDb->SystemError();
  std::snprintf(e.m_Text, sizeof e.m_Text, "%s: %s", what, m_pDb->Message());
  Queue(e);
  return 0;
}

int32_t CStovaConn::GetLastStovaError(c2stovaError& error) {
  if (m_Errors.empty()) return 0;
  error = m_Errors.front();
  m_Errors.pop_front();
  return 1;
}

// Queues a not-open error as a side effect, so each caller's 0 comes with a reason.
bool CStovaConn::IsOpen() {
  if (m_pDb) return true;
  Fail(STOVA_ERR_NOT_OPEN, "no database open (Init was not called or failed)");
  return false;
}

int32_t CStovaConn::Init() {
  // A second Init keeps the database that is already open.
  if (m_pDb) return 1;
  SStovaOpenFailure failure;
  m_pDb = CStovaDatabase::Open(STOVA_FILE_NAME, failure);
  if (m_pDb) return 1;
  c2stovaError e;
  e.m_Code = failure.m_Code;
  e.m_EngineCode = failure.m_EngineCode;
  e.m_SystemErrno = failure.m_SystemErrno;
  std::snprintf(e.m_Text, sizeof e.m_Text, "Init: %s", failure.m_Text.c_str());
  Queue(e);
  return 0;
}

int32_t CStovaConn::Connect(const char*, const char*, const char*, const char*) { return IsOpen() ? 1 : 0; }

int32_t CStovaConn::Use(const char*) { return IsOpen() ? 1 : 0; }

int32_t CStovaConn::Disconnect() { return 1; }

int32_t CStovaConn::Exit() {
  // A transaction begun by BeginTransaction and never ended is undone before the database closes.
  if (m_pDb && m_InCallerTransaction) m_pDb->Exec("ROLLBACK");
  m_InCallerTransaction = false;
  delete m_pDb;
  m_pDb = nullptr;
  return 1;
}

int32_t CStovaConn::BeginTransaction() {
  if (!IsOpen()) return 0;
  if (m_InCallerTransaction) return Fail(STOVA_ERR_TRANSACTION, "BeginTransaction: a transaction is open already");
  CStovaQuery q(m_pDb->Statement(STMT_BEGIN));
  if (q.Step() != SQLITE_DONE) return FailEngine("BeginTransaction");
  m_InCallerTransaction = true;
  return 1;
}

int32_t CStovaConn::EndTransaction(int32_t commit) {
  if (!IsOpen()) return 0;
  if (!m_InCallerTransaction) return Fail(STOVA_ERR_TRANSACTION, "EndTransaction: no transaction is open");
  {
    CStovaQuery q(m_pDb->Statement(commit ? STMT_COMMIT : STMT_ROLLBACK));
    if (q.Step() == SQLITE_DONE) {
      m_InCallerTransaction = false;
      return 1;
    }
  }
  // A commit that failed (a full disk, an I/O error) leaves nothing half done: undo it all.
  FailEngine(commit ? "EndTransaction: commit" : "EndTransaction: rollback");
  // Rolls back only while SQLite still holds the transaction open. If autocommit is back on, the
  // failed statement already ended it.
  if (!sqlite3_get_autocommit(m_pDb->Handle())) m_pDb->Exec("ROLLBACK");
  m_InCallerTransaction = false;
  return 0;
}
