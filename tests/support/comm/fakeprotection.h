// The player-protection service of the fake user process: it answers the client's "CS_..."
// requests of the limits dialog from the member's "protection" row of a database file, the row
// the tables read, and after every set or removal sends the limits again.
//
// Its units, as a server may choose them: loss limits in whole currency units (money in the row),
// the session time in minutes (the row's max_session_time in ms, -1 none), the self-exclusion in
// days (non-zero in the row: excluded). A lower loss or session limit, a first limit and a
// self-exclusion apply at once. A raise or a removal waits, shown as pending ("-1" for a
// removal), until the test ends the pending days (EndPendingDays).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class CFakeUserProcess;

// The member's row of the file in the fake's units, read and written with SQLite's own interface.
class CProtectionRow {
 public:
  CProtectionRow(std::string databaseFile, uint32_t userId) : m_File(std::move(databaseFile)), m_User(userId) {}
  // The limit of a row key (0 none); -1 when the row cannot be read.
  int32_t InForce(const std::string& key) const;
  // The limit written as it stands (0 none), as an operator would; false when it cannot be.
  bool SetInForce(const std::string& key, int32_t value) const;

 private:
  std::string m_File;
  uint32_t m_User;
};

struct SFakeProtectionSettings {
  int32_t m_PendingDays = 7;
  int32_t m_MinLossPerDay = 10;
  int32_t m_MinLossPerWeek = 50;
  int32_t m_MinLossPerMonth = 100;
  int32_t m_MinSessionTime = 10;
  int32_t m_MaxSelfExclusion = 365;
};

class CFakeProtection {
 public:
  // Serves the member's row of that file on the fake's node from now on.
  CFakeProtection(CFakeUserProcess& fake, std::string databaseFile, uint32_t userId);

  SFakeProtectionSettings m_Settings;

  // The waiting changes take effect.
  void EndPendingDays();
  // The replies as the fake sends them now.
  std::string LimitsRecord();
  std::string SettingsRecord() const;
  int32_t InForce(const std::string& key) const { return m_Row.InForce(key); }
  bool SetInForce(const std::string& key, int32_t value) const { return m_Row.SetInForce(key, value); }
  // A change that waits (-1 a removal).
  void SetPending(const std::string& key, int32_t value) { m_Pending[key] = value; }

 private:
  std::string Serve(const std::string& record);
  void TakeSet(const std::string& record);
  void Propose(const std::string& key, int32_t value);

  CProtectionRow m_Row;
  // Waiting changes per key: the new value, -1 for a removal.
  std::map<std::string, int32_t> m_Pending;
};
