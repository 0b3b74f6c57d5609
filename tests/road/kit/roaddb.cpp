/*
 * Reads and writes the player database with SQLite's own calls. Each method opens its own
 * connection through CReader for the length of one statement, and the connection closes when the
 * reader goes out of scope. Money is stored as decimal text and read as cents through CentsOf.
 * BookingsAddUp builds on Bookings and Cash.
 */
#include "road/kit/roaddb.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "support/tableplayer/scriptedplayer.h"

namespace {
// One read-only connection for the time of a query.
class CReader {
 public:
  CReader(const std::string& path, bool write) {
    // Opens read-write only when write is set and never creates the file; on any failure Db() is
    // null, which every caller checks before preparing.
    if (sqlite3_open_v2(path.c_str(), &m_pDb, write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
      // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here; closing
      // the null handle later in the destructor does nothing.
      sqlite3_close(m_pDb);
      m_pDb = nullptr;
    }
    // The program may hold a write lock for a moment.
    if (m_pDb) sqlite3_busy_timeout(m_pDb, 5000);
  }
  ~CReader() { sqlite3_close(m_pDb); }
  sqlite3* Db() const { return m_pDb; }

 private:
  sqlite3* m_pDb = nullptr;
};

std::string Text(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

int64_t Cents(const std::string& decimal) { return CentsOf(decimal.c_str()); }
}  // namespace

int64_t CRoadDatabase::Cash(const std::string& member) const {
  CReader reader(m_Path, false);
  sqlite3_stmt* statement = nullptr;
  if (!reader.Db() || sqlite3_prepare_v2(reader.Db(), "SELECT cash FROM users WHERE name = ?", -1, &statement,
                                         nullptr) != SQLITE_OK)
    return -1;
  sqlite3_bind_text(statement, 1, member.c_str(), -1, SQLITE_TRANSIENT);
  // -1 both when the member has no row and when the file or the query fails.
  const int64_t cash = sqlite3_step(statement) == SQLITE_ROW ? Cents(Text(statement, 0)) : -1;
  sqlite3_finalize(statement);
  return cash;
}

std::string CRoadDatabase::Detail(const std::string& member, const std::string& column) const {
  const std::string none = "(none)";
  // The column name is pasted into the query text because SQLite cannot bind a name, so only
  // lowercase letters, digits and underscores get through; anything else answers none without
  // opening the file.
  for (char c : column)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return none;
  CReader reader(m_Path, false);
  sqlite3_stmt* statement = nullptr;
  const std::string query = "SELECT " + column + " FROM users WHERE name = ?";
  if (!reader.Db() || sqlite3_prepare_v2(reader.Db(), query.c_str(), -1, &statement, nullptr) != SQLITE_OK)
    return none;
  sqlite3_bind_text(statement, 1, member.c_str(), -1, SQLITE_TRANSIENT);
  // Read as bytes: the text is Windows-1252, not the UTF-8 SQLite assumes.
  std::string text = none;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    // The blob call hands over the stored bytes unconverted, and their length comes from
    // column_bytes; a NULL value gives an empty text, not none.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
    text.assign(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
  }
  sqlite3_finalize(statement);
  return text;
}

std::vector<SRoadBooking> CRoadDatabase::Bookings(const std::string& member) const {
  std::vector<SRoadBooking> rows;
  CReader reader(m_Path, false);
  sqlite3_stmt* statement = nullptr;
  if (!reader.Db() ||
      sqlite3_prepare_v2(reader.Db(),
                         "SELECT b.id, b.amount, b.type, b.balance FROM bookings b JOIN users u ON u.id = b.user_id "
                         "WHERE u.name = ? ORDER BY b.id",
                         -1, &statement, nullptr) != SQLITE_OK)
    return rows;
  sqlite3_bind_text(statement, 1, member.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(statement) == SQLITE_ROW)
    rows.push_back({sqlite3_column_int64(statement, 0), Cents(Text(statement, 1)), sqlite3_column_int(statement, 2),
                    Cents(Text(statement, 3))});
  sqlite3_finalize(statement);
  return rows;
}

// Example: amounts -500 and +1200 must carry balances -500 and 700, and the cash must then be 700
// cents; no bookings pass only with cash 0, and a missing member fails.
bool CRoadDatabase::BookingsAddUp(const std::string& member) const {
  int64_t running = 0;
  for (const SRoadBooking& booking : Bookings(member)) {
    running += booking.m_Amount;
    if (running != booking.m_Balance) return false;
  }
  return running == Cash(member);
}

bool CRoadDatabase::SetCash(const std::string& member, int64_t cents) const {
  CReader writer(m_Path, true);
  sqlite3_stmt* statement = nullptr;
  if (!writer.Db() || sqlite3_prepare_v2(writer.Db(), "UPDATE users SET cash = ? WHERE name = ?", -1, &statement,
                                         nullptr) != SQLITE_OK)
    return false;
  // Example: -12345 cents is written as "-123.4500000000": sign, whole units, two cent digits,
  // eight zeros.
  char text[64];
  // Stored as the database library stores money: ten decimals.
  std::snprintf(text, sizeof text, "%s%lld.%02lld00000000", cents < 0 ? "-" : "",
                static_cast<long long>(std::llabs(cents) / 100), static_cast<long long>(std::llabs(cents) % 100));
  sqlite3_bind_text(statement, 1, text, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, member.c_str(), -1, SQLITE_TRANSIENT);
  // Exactly one changed row is needed, so an unknown member answers false although the update ran.
  const bool done = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(writer.Db()) == 1;
  sqlite3_finalize(statement);
  return done;
}

std::string RoadMoneyText(int64_t cents) {
  // Example: 497500 gives whole 4975 and part 0; digits go in right to left, with a comma before
  // the fourth, as "579,4", which reversed is "4,975", so the result is "4,975.00".
  const int64_t whole = std::llabs(cents) / 100, part = std::llabs(cents) % 100;
  // Digits from the right, a comma every third.
  std::string reversed;
  const std::string digits = std::to_string(whole);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && i % 3 == 0) reversed.push_back(',');
    reversed.push_back(digits[digits.size() - 1 - i]);
  }
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%02lld", static_cast<long long>(part));
  return (cents < 0 ? "-" : "") + std::string(reversed.rbegin(), reversed.rend()) + fraction;
}
