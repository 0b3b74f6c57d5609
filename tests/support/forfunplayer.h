// The for-fun player and a table's record in a player database, as the suites of kavo.so and of
// the client make them before a table opens. The player has the password the client's for-fun
// login sends, so a database made here and one made by the client's first for-fun start agree.
// Only suites that link the database library include this.
#pragma once

#include <cstdint>
#include <cstdio>

#include "stova/stovaconn.h"

inline constexpr const char FORFUN_PLAYER_NAME[] = "vorrin";
inline constexpr const char FORFUN_PLAYER_PASSWORD[] = "gravelin";
inline constexpr const char FORFUN_START_CASH[] = "5000.00";

// The player's id, made with the start cash when the database does not know him; 0 on failure.
inline uint32_t EnsureForFunPlayer(CStovaConn& db, const char* name, const char* startCash) {
  uint32_t id = 0;
  int32_t found = 0;
  if (!db.GetUserId(name, id, found)) return 0;
  if (found) return id;
  c2stovaUser user;
  std::snprintf(user.m_UserName, sizeof user.m_UserName, "%s", name);
  std::snprintf(user.m_Nickname, sizeof user.m_Nickname, "%s", name);
  std::snprintf(user.m_Password, sizeof user.m_Password, "%s", FORFUN_PLAYER_PASSWORD);
  user.m_Cash = TStovaMoney(startCash);
  int32_t ok = 0;
  if (!db.CreateUser(&user, id, "", "", "", "", "", "EN", "", ok) || !ok) return 0;
  return id;
}

// The record of table `tableId` (the one-deck game's as a private table, the others as practice
// tables, with the lowest bet limits and the longer decision time); 1 when it stands.
inline int32_t EnsureTableRecord(CStovaConn& db, uint32_t tableId, uint32_t owner) {
  constexpr uint32_t kOneDeckGame = 1022;
  constexpr int32_t kLimitLevel = 1, kTimeLevel = 2;
  c2stovaTable record;
  int32_t found = 0;
  if (!db.GetTableInfo(tableId, &record, found)) return 0;
  if (found) return 1;
  record = c2stovaTable();
  record.m_TableId = tableId;
  record.m_Owner = owner;
  // The one-deck game runs at private tables only; its parser refuses any other kind.
  record.m_TableType = tableId / 1000 == kOneDeckGame ? STOVA_TABLE_PRIVATE : STOVA_TABLE_PRACTICE;
  record.m_PlayerSettings[1] = kLimitLevel;
  record.m_PlayerSettings[2] = kTimeLevel;
  uint32_t id = 0;
  int32_t ok = 0;
  return db.CreateTable(&record, 0, id, ok) && ok;
}
