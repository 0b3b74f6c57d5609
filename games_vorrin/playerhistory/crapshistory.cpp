/*
 * Lists craps rounds as rows and, for a picked round, shows the table with a chip and its count on
 * each bet point. InitGraphics loads the controls, reads 132 chip coordinates and the chip
 * picture, then makes 66 chip statics into m_Chips. ShowRound reads each bet point's count from
 * the unpacked bet array and shows or hides that point's chip.
 */
#include "crapshistory.h"

#include <string>

#include "betarray.h"
#include "chipstatics.h"
#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

CCrapsHistory::CCrapsHistory(CResData* res, GamestxtCFVModule* game) : CGameHistoryDisplay(res, game) {}
CCrapsHistory::~CCrapsHistory() = default;

int32_t CCrapsHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  // A null record asks for the header row.
  if (record) return CGameHistoryDisplay::ParseHistoryData(record, rows);
  return AppendHeaderRow(rows, "CCrapsHistory");
}

int32_t CCrapsHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  // Records of other kinds add no row but still report success.
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const char* text = record->RoundText();
  char point[HISTORY_VALUE_SIZE], dice1[HISTORY_VALUE_SIZE], dice2[HISTORY_VALUE_SIZE];
  GetKeyString(text, "POINT=", point);
  GetKeyString(text, "DICE1=", dice1);
  GetKeyString(text, "DICE2=", dice2);
  AddCell(std::to_string(GetRoundNumber()).c_str(), nullptr);
  AddCell(record->m_Name, nullptr);
  AddCell(Money(text, "BET=").c_str(), nullptr);
  AddCell(point, nullptr);
  // Both dice go in one cell, e.g. "3, 4".
  AddCell((std::string(dice1) + ", " + dice2).c_str(), nullptr);
  AddCell(Money(text, "WIN=").c_str(), nullptr);
  AddCell(Money(text, "NEWBAL=").c_str(), nullptr);
  AppendRoundRow(record, rows);
  return 1;
}

int32_t CCrapsHistory::InitGraphics(CDialog* host) {
  // The controls must be loaded first: FindControl and the chip statics placed over the table
  // depend on them.
  if (!LoadControls(host, nullptr)) return 0;
  int32_t points[2 * CRAPS_BET_POINTS];
  {
    CHistoryDataChunk data(GetLocalResources());
    // 132 values: an x, y pair for each of the 66 bet points, relative to the table control.
    if (!data.FindLongs("CHIPCOORDS", points, 2 * CRAPS_BET_POINTS)) {
      xprintf("CCrapsHistory::InitGraphics: Unable to load CHIPCOORDS.");
      return 0;
    }
  }
  if (!FindControl(IDC_CRAPSHIST_TABLE)) {
    xprintf("CCrapsHistory::InitGraphics: Unable to find IDS_ROULETTETABLE.");
    return 0;
  }
  CBitmap* chip = GetLocalResources()->GetBm("chipBm", nullptr, nullptr);
  if (!chip) {
    xprintf("CCrapsHistory::InitGraphics: Unable to find chipBm in resource.");
    return 0;
  }
  if (!xAddChipStatics(*this, IDC_CRAPSHIST_TABLE, IDC_CRAPSHIST_CHIP, points, CRAPS_BET_POINTS, chip, m_Chips)) {
    xprintf("CCrapsHistory::InitGraphics: Failed to create chip static.");
    return 0;
  }
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

void CCrapsHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = FirstRoundText(records);
  if (!text) return;
  uint8_t block[CRAPS_BET_BLOCK];
  // A bet array that cannot be read leaves the chips as they were.
  if (!xUnpackBetArray(text, block, sizeof block)) return;
  SetControlState(IDC_CRAPSHIST_TABLE, XGUI_RELEASED);
  // Point i's count sits at byte offset 4 x i; a point whose count is below 1 is hidden, so no
  // chip of an earlier round stays.
  for (int32_t i = 0; i < CRAPS_BET_POINTS; ++i) xShowChipCount(GetChip(i), xBetArrayCount(block, sizeof block, 4 * static_cast<size_t>(i)));
}
