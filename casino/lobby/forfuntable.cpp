/*
 * Writes the table record of play for fun through a CStovaConn that is opened and closed within
 * each call. The second overload reads the game's chosen settings and passes them to the first.
 */
#include "casino/lobby/forfuntable.h"

#include <algorithm>

#include "common/options/gametablesettings.h"
#include "ostrel/system/debug.h"
#include "stova/stovaconn.h"
#include "stova/stovaproblem.h"

namespace {
// The connection's error records, oldest first, as every caller of the database must take them.
void ReportStovaErrors(CStovaConn& db) {
  c2stovaError error;
  while (db.GetLastStovaError(error)) xprintf("CreateForFunTable: %s", error.GetText());
}
}  // namespace

int32_t WriteForFunTable(int32_t tableId, const std::array<int32_t, TABLE_PLAYER_SETTINGS>& settings,
                         EFileProblem* problem) {
  CStovaConn db;
  // The cause is taken from the connection's last failure before the error records are drained
  // into the diagnostics.
  const auto refused = [&] {
    if (problem) *problem = xStovaFileProblem(db.GetLastFailure());
    ReportStovaErrors(db);
    return 0;
  };
  if (!db.Init()) return refused();
  c2stovaTable record;
  record.m_TableId = static_cast<uint32_t>(tableId);
  record.m_Owner = FORFUN_TABLE_OWNER;
  record.m_TableType = FORFUN_TABLE_TYPE;
  std::copy(settings.begin(), settings.end(), record.m_PlayerSettings);
  uint32_t id = record.m_TableId;
  int32_t ok = 0;
  const int32_t result = db.CreateTable(&record, 0, id, ok);
  // The create counts only when both the call's result and ok are nonzero. On failure the cause
  // and the errors are read before Exit closes the connection.
  if (!result || !ok) {
    refused();
    db.Exit();
    return 0;
  }
  db.Exit();
  return 1;
}

int32_t WriteForFunTable(GamestxtCFVModule* game, int32_t tableId) {
  STablePlayerSettings settings;
  // The player's chosen settings, with no preset, go to the first overload, and its problem stays
  // unreported here.
  ReadTableSettingsOf(game, TABLE_NO_PRESET, settings);
  return WriteForFunTable(tableId, settings.m_Values);
}
