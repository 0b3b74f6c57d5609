/*
 * Shows money wheel history: a row per round with the total bet, a picture of the outcome, the win
 * and the new balance, and for the picked round a chip marker with a count on each bet position.
 * InitGraphics reads seven x, y pairs from BETPOS and hands them with the marker picture to
 * xAddChipStatics, which fills m_Markers. ShowRound then passes each bet count to its marker.
 */
#include "moneywheelhistory.h"

#include "chipstatics.h"
#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

// Outcome 3, for example, gives "bmHistBetPos3".
std::string xMoneyWheelOutcomeBitmap(int32_t outcome) { return "bmHistBetPos" + std::to_string(outcome); }

CMoneyWheelHistory::CMoneyWheelHistory(CResData* res, GamestxtCFVModule* game) : CGameHistoryDisplay(res, game) {}
CMoneyWheelHistory::~CMoneyWheelHistory() = default;

int32_t CMoneyWheelHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CGameHistoryDisplay::ParseHistoryData(record, rows);
  return AppendHeaderRow(rows, "CMoneyWheelHistory");
}

int32_t CMoneyWheelHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const char* text = record->RoundText();
  const CResData* local = GetLocalResources();
  // The outcome cell is a picture looked up by name; an outcome with no such bitmap, or no local
  // resources, gives a null picture.
  CBitmap* outcome =
      local ? local->GetBm(xMoneyWheelOutcomeBitmap(GetKeyLong(text, "OUTCOME=")).c_str(), nullptr, nullptr) : nullptr;
  // The row number here comes from the base class's GetRoundNumber, not from a counter of this
  // view.
  AddCell(std::to_string(GetRoundNumber()).c_str(), nullptr);
  AddCell(record->m_Name, nullptr);
  AddCell(Money(text, "TOTBET=").c_str(), nullptr);
  AddCell(nullptr, outcome);
  AddCell(Money(text, "WIN=").c_str(), nullptr);
  AddCell(Money(text, "NEWBAL=").c_str(), nullptr);
  AppendRoundRow(record, rows);
  return 1;
}

int32_t CMoneyWheelHistory::InitGraphics(CDialog* host) {
  if (!LoadControls(host, nullptr)) {
    xprintf("CMoneyWheelHistory::InitGraphics: Unable to load controls.");
    return 0;
  }
  CResData& r = *GetLocalResources();
  CHistoryDataChunk data(&r);
  if (!data.EnterFirstChunk()) {
    xprintf("CMoneyWheelHistory::InitGraphics: Unable to enter data chunk.");
    return 0;
  }
  // Two longs per bet position, fourteen in all, read from the one item.
  int32_t points[2 * MONEYWHEEL_BETS];
  if (!data.FindLongs("BETPOS", points, 2 * MONEYWHEEL_BETS)) {
    xprintf("CMoneyWheelHistory::InitGraphics: Unable to read 'BETPOS' from resource file.");
    return 0;
  }
  if (!FindControl(IDC_MWHIST_TABLE)) {
    xprintf("CMoneyWheelHistory::InitGraphics: Unable to get control IDS_MWTABLE.");
    return 0;
  }
  CBitmap* marker = r.GetBm("bmMarker", nullptr, nullptr);
  if (!marker) {
    xprintf("CMoneyWheelHistory::InitGraphics: Unable to get bitmap 'bmMarker'.");
    return 0;
  }
  // The load's result is whatever xAddChipStatics returns.
  return xAddChipStatics(*this, IDC_MWHIST_TABLE, IDC_MWHIST_MARKER, points, MONEYWHEEL_BETS, marker, m_Markers);
}

void CMoneyWheelHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = FirstRoundText(records);
  if (!text) return;
  int32_t bets[MONEYWHEEL_BETS];
  // All seven counts must be present or no marker changes; GetMarker gives null for a position
  // without a marker.
  if (GetKeyLongs(text, "BETS=", bets, MONEYWHEEL_BETS, "+") != MONEYWHEEL_BETS) return;
  for (int32_t i = 0; i < MONEYWHEEL_BETS; ++i) xShowChipCount(GetMarker(i), bets[i]);
}
