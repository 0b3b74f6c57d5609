/*
 * Serves the player-protection limits from one member's row of a SQLite database file. The
 * constructor registers a responder for three request keywords, Serve picks the reply, and TakeSet
 * parses a set request and hands each clear or new value to Propose. Propose writes a tighter
 * limit at once through the row and parks any other change in m_Pending. LimitsRecord shows what
 * is parked, and EndPendingDays writes it. Every read and write opens the file afresh and first
 * inserts the member's row if it is missing, so the query after it always has a row to touch.
 */
#include "support/comm/fakeprotection.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "ostrel/kcbl/kcbl.h"
#include "support/comm/fakeuserprocess.h"

namespace {
// The five keys in the same order as kColumns, so one index serves both arrays: indexes 0-2 are
// the loss limits, 3 the session time and 4 the self-exclusion.
constexpr const char* kKeys[] = {"LossPerDay", "LossPerWeek", "LossPerMonth", "MaxSessionTime", "SelfExclusion"};
constexpr const char* kColumns[] = {"loss_per_day", "loss_per_week", "loss_per_month", "max_session_time",
                                    "self_exclusion"};
constexpr int32_t kMsPerMinute = 60000;

// The caller treats -1 (an unknown key) as nothing to read or write.
int KeyIndex(const std::string& key) {
  for (int i = 0; i < 5; ++i)
    if (key == kKeys[i]) return i;
  return -1;
}
bool IsLoss(int i) { return i >= 0 && i < 3; }

// One statement on the file, its first row's first column as text.
class CRowFile {
 public:
  // The file is opened read-write without SQLITE_OPEN_CREATE, so a missing file is not created; on
  // failure the handle is closed and nulled, and every Run then returns false.
  explicit CRowFile(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &m_Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(m_Db);
      m_Db = nullptr;
      return;
    }
    // Waits up to five seconds for a lock held by another connection to the same file instead of
    // failing at once.
    sqlite3_busy_timeout(m_Db, 5000);
  }
  ~CRowFile() { sqlite3_close(m_Db); }
  // Binds user as ?1 and steps once. The first row's first column is copied into *first when a row
  // comes and first is given, with NULL read as "". A statement that yields no row still succeeds,
  // so an UPDATE that matches nothing returns true.
  bool Run(const std::string& sql, uint32_t user, std::string* first = nullptr) {
    sqlite3_stmt* st = nullptr;
    if (!m_Db || sqlite3_prepare_v2(m_Db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_int64(st, 1, user);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && first) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      *first = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(st);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
  }

 private:
  sqlite3* m_Db = nullptr;
};

// A quoted KCBL text (the fake writes only plain texts: no quotes inside).
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
}  // namespace

CFakeProtection::CFakeProtection(CFakeUserProcess& fake, std::string databaseFile, uint32_t userId)
    : m_Row(std::move(databaseFile), userId) {
  for (const char* keyword : {"CS_GetPlayerProtectionLimits", "CS_GetPlayerProtectionSettings",
                              "CS_SetPlayerProtectionLimits"})
    fake.AnswerWith(keyword, [this](const std::string& record) { return std::vector<std::string>{Serve(record)}; });
}

int32_t CProtectionRow::InForce(const std::string& key) const {
  const int i = KeyIndex(key);
  if (i < 0) return -1;
  CRowFile db(m_File);
  std::string text;
  if (!db.Run("INSERT OR IGNORE INTO protection (user_id) VALUES (?1)", m_User) ||
      !db.Run(std::string("SELECT ") + kColumns[i] + " FROM protection WHERE user_id = ?1", m_User, &text))
    return -1;
  // atoll stops at the decimal point, so a stored money text "250.0000000000" reads as 250, and a
  // NULL column (read as "") reads as 0.
  const long long value = std::atoll(text.c_str());  // money: its whole units
  // The session time is kept in ms: 1800000 gives 30 minutes, and the stored -1 for none gives 0.
  if (i == 3) return value < 0 ? 0 : static_cast<int32_t>(value / kMsPerMinute);
  return static_cast<int32_t>(value);
}

bool CProtectionRow::SetInForce(const std::string& key, int32_t value) const {
  const int i = KeyIndex(key);
  if (i < 0) return false;
  std::string stored;
  // Loss limits are written as quoted text with ten decimals (250 becomes '250.0000000000'). The
  // session time is written in ms (30 becomes 1800000), with 0 or less stored as -1.
  // Self-exclusion is written as given. The int64 product keeps large minute counts from
  // overflowing.
  if (IsLoss(i))
    stored = "'" + std::to_string(value) + ".0000000000'";
  else if (i == 3)
    stored = std::to_string(value > 0 ? int64_t{value} * kMsPerMinute : -1);
  else
    stored = std::to_string(value);
  CRowFile db(m_File);
  // Only the user id is bound; the column and the value are spliced into the SQL text.
  return db.Run("INSERT OR IGNORE INTO protection (user_id) VALUES (?1)", m_User) &&
         db.Run(std::string("UPDATE protection SET ") + kColumns[i] + " = " + stored + " WHERE user_id = ?1", m_User);
}

void CFakeProtection::Propose(const std::string& key, int32_t value) {
  const int32_t current = InForce(key);
  // A non-positive proposal or an unreadable row changes nothing.
  if (value <= 0 || current < 0) return;
  // A self-exclusion, a first limit (current 0) or a lower value applies at once. With current
  // 100: 50 is written and any pending change dropped, 200 becomes pending, and 100 leaves
  // everything, a pending entry included, as it was.
  const bool tighter = KeyIndex(key) == 4 || current == 0 || value < current;
  if (tighter) {
    m_Pending.erase(key);
    SetInForce(key, value);
  } else if (value != current) {
    m_Pending[key] = value;
  }
}

void CFakeProtection::TakeSet(const std::string& record) {
  CKCBL kcbl;
  // An unparsable request is ignored; Serve still answers it with the limits.
  if (!kcbl.Import(record.c_str(), static_cast<int32_t>(record.size()))) return;
  kcbl.RestartMode(1);
  // Each clear item marks every key of its range whose limit is in force as a pending removal
  // (-1). The sets run afterwards, so a set of the same key replaces that removal or, when
  // tighter, erases it; a set equal to the current limit leaves the removal.
  for (const auto& [clear, first, last] : {std::tuple{"ClearTotalLosses", 0, 2}, std::tuple{"ClearMaxSessionTime", 3, 3},
                                           std::tuple{"ClearSelfExclusion", 4, 4}}) {
    // Each search starts again from MainChunk(), so the order of the items in the request does not
    // matter.
    kcbl.MainChunk();
    if (!kcbl.FindItem(clear)) continue;
    for (int i = first; i <= last; ++i)
      if (InForce(kKeys[i]) > 0) m_Pending[kKeys[i]] = -1;
  }
  for (const char* chunk : {"SetTotalLosses", "SetMaxSessionTime", "SetSelfExclusion"}) {
    kcbl.MainChunk();
    if (!kcbl.FindSubChunk(chunk) || !kcbl.EnterChunk()) continue;
    // Only items whose keyword is one of the five keys and that carry a string are proposed; a
    // non-numeric string gives 0, which Propose ignores.
    for (int32_t more = kcbl.FirstItem(); more && kcbl.ItemExists(); more = kcbl.NextItem(0)) {
      const char* key = kcbl.GetKeyword();
      const char* value = kcbl.GetNumStrings() > 0 ? kcbl.GetString(0) : nullptr;
      if (key && value && KeyIndex(key) >= 0) Propose(key, std::atoi(value));
    }
    kcbl.ExitChunk();
  }
}

// A set request is applied and then answered like a get request; any other request gets the
// limits.
std::string CFakeProtection::Serve(const std::string& record) {
  if (record.rfind("CS_GetPlayerProtectionSettings", 0) == 0) return SettingsRecord();
  if (record.rfind("CS_SetPlayerProtectionLimits", 0) == 0) TakeSet(record);
  return LimitsRecord();
}

void CFakeProtection::EndPendingDays() {
  // A removal is written as 0, which SetInForce stores as -1 for the session time and as zero
  // otherwise.
  for (const auto& [key, value] : m_Pending) SetInForce(key, value < 0 ? 0 : value);
  m_Pending.clear();
}

std::string CFakeProtection::LimitsRecord() {
  std::string text = "SC_GetPlayerProtectionLimits = 1\n{ = PlayerProtectionLimits\n";
  for (const char* key : kKeys) {
    const int32_t current = InForce(key);
    const auto pending = m_Pending.find(key);
    // Without a pending change, the pending field is a single space and the note is empty.
    std::string pendingText = " ", note;
    if (pending != m_Pending.end()) {
      pendingText = std::to_string(pending->second);
      note = "in " + std::to_string(m_Settings.m_PendingDays) + " days";
    }
    // An unreadable row is reported as 0, the same as no limit.
    text += std::string("    Limit = ") + key + ", " + Quoted(std::to_string(current < 0 ? 0 : current)) + ", " +
            Quoted(pendingText) + ", " + Quoted(note) + "\n";
  }
  return text + "}\n";
}

std::string CFakeProtection::SettingsRecord() const {
  const SFakeProtectionSettings& s = m_Settings;
  return "SC_PlayerProtectionGetSettings = 1\n{ = PlayerProtectionSettings\n    PendingDays = " +
         std::to_string(s.m_PendingDays) + "\n    MinTotalLossPerDay = " + std::to_string(s.m_MinLossPerDay) +
         "\n    MinTotalLossPerWeek = " + std::to_string(s.m_MinLossPerWeek) +
         "\n    MinTotalLossPerMonth = " + std::to_string(s.m_MinLossPerMonth) +
         "\n    MinMaxSessionTime = " + std::to_string(s.m_MinSessionTime) +
         "\n    MaxSelfExclusion = " + std::to_string(s.m_MaxSelfExclusion) + "\n}\n";
}
