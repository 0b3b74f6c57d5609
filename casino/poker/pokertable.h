// One poker table as the poker table service describes it in a table message (kind 0): its ids and
// the sixteen values of the record, which the list window shows in its columns and the picture
// window in its figures.
#pragma once

#include <cstdint>

#include "casino/poker/pokerids.h"
#include "ostrel/base/money.h"

class CKCBL;

struct TPokerTable {
  int32_t m_GameId = 0;   // table id / 1000
  int32_t m_TableId = 0;
  // The record's values, by their number.
  int32_t m_Seated = 0;      // 0
  int32_t m_Waiting = 0;     // 1
  int32_t m_LimitKind = 0;   // 2: 0 or not 0 picks the limit's label
  int32_t m_LowLimit = 0;    // 3
  int32_t m_HighLimit = 0;   // 4
  CHugeFixedPoint<10, 10> m_Option1;  // 5 (column POKERJOIN_OPT1)
  CHugeFixedPoint<10, 10> m_Option2;  // 6 (POKERJOIN_OPT2)
  int32_t m_Option3 = 0;              // 7 (POKERJOIN_OPT3)
  int32_t m_SeatsAtTable = 0;         // 8
  int32_t m_Option4 = 0;              // 8 again (POKERJOIN_OPT4)
  CHugeFixedPoint<10, 10> m_MaxRake;     // 9
  CHugeFixedPoint<10, 10> m_Value10;     // 10: no window shows it
  CHugeFixedPoint<10, 10> m_AveragePot;  // 11
  double m_HandsPerHour = 0;          // 12
  double m_PlayersFlop = 0;           // 13
  int32_t m_ForFun = 0;               // 14
  char m_Name[POKER_TABLE_NAME_LENGTH + 1] = {};  // 15, cut
  // The list window's links (it keeps its records in a list of its own).
  TPokerTable* m_pPrev = nullptr;
  TPokerTable* m_pNext = nullptr;
};

// The table id, and the game id it belongs to.
void SetPokerTableId(TPokerTable& table, int32_t tableId);

// Values 0 to 15 of the record's current item, each as its type. 0, with the table as it was,
// when the item has fewer values or one does not read as its type (a money value that does not
// parse, a number that is not one).
int32_t ReadPokerTableValues(CKCBL& record, TPokerTable& table);
