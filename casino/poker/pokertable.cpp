/*
 * Fills a TPokerTable from the item a record currently points at. The game id follows from the
 * table id by integer division. The sixteen values are read into a copy, and the copy replaces the
 * table only when every value reads as its type.
 */
#include "casino/poker/pokertable.h"

#include <cmath>
#include <cstring>

#include "ostrel/kcbl/kcbl.h"

void SetPokerTableId(TPokerTable& table, int32_t tableId) {
  table.m_TableId = tableId;
  // Integer division, so every table id in one block of POKER_IDS_PER_GAME shares a game id.
  table.m_GameId = tableId / POKER_IDS_PER_GAME;
}

namespace {
bool ReadMoney(CKCBL& record, int32_t n, CHugeFixedPoint<10, 10>& value) {
  // A money value counts as read only when it parses and carries no error flag.
  return record.GetMoney(n, &value) && !value.GetError();
}

// The windows turn these figures into whole numbers and texts: only finite ones are taken.
bool ReadFinite(CKCBL& record, int32_t n, double& value) { return record.GetDouble(n, &value) && std::isfinite(value); }
}  // namespace

int32_t ReadPokerTableValues(CKCBL& record, TPokerTable& table) {
  if (record.GetNumStrings() < POKER_TABLE_VALUES) return 0;
  // Reading into a copy leaves the table untouched on any failure.
  TPokerTable read = table;
  const bool ok = record.GetLong(0, &read.m_Seated) && record.GetLong(1, &read.m_Waiting) &&
                  record.GetLong(2, &read.m_LimitKind) && record.GetLong(3, &read.m_LowLimit) &&
                  record.GetLong(4, &read.m_HighLimit) && ReadMoney(record, 5, read.m_Option1) &&
                  ReadMoney(record, 6, read.m_Option2) && record.GetLong(7, &read.m_Option3) &&
                  record.GetLong(8, &read.m_SeatsAtTable) && ReadMoney(record, 9, read.m_MaxRake) &&
                  ReadMoney(record, 10, read.m_Value10) && ReadMoney(record, 11, read.m_AveragePot) &&
                  ReadFinite(record, 12, read.m_HandsPerHour) && ReadFinite(record, 13, read.m_PlayersFlop) &&
                  record.GetBool(14, &read.m_ForFun);
  const char* name = record.GetString(15);
  if (!ok || !name) return 0;
  // POKERJOIN_OPT4 shows value 8 again.
  read.m_Option4 = read.m_SeatsAtTable;
  // The name is cut at POKER_TABLE_NAME_LENGTH characters; m_Name has one byte more for the
  // terminator.
  const size_t length = strnlen(name, POKER_TABLE_NAME_LENGTH);
  std::memcpy(read.m_Name, name, length);
  read.m_Name[length] = '\0';
  table = read;
  return 1;
}
