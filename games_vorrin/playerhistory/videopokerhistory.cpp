/*
 * Builds video poker's history: a table row per round and, for the picked round, the dealt and
 * final hands, the hold markers and a double-up result. A header request (null record) resets the
 * round counter and reads NUMWINIDS result texts; each round record then gets the next number,
 * which is also stored in its m_Value. ShowRound needs the ten card controls loaded by
 * InitGraphics, which starts with every control hidden.
 */
#include "videopokerhistory.h"

#include <string>

#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

CVideoPokerHistory::CVideoPokerHistory(CResData* res, GamestxtCFVModule* game) : CCardGameHistoryDisplay(res, game) {}
CVideoPokerHistory::~CVideoPokerHistory() = default;

int32_t CVideoPokerHistory::ReadWinTexts() {
  int32_t count = 0;
  {
    CHistoryDataChunk data(GetLocalResources());
    // With no chunk no texts are read and the header still succeeds.
    if (!data.In()) return 1;
    if (!data.FindLong("NUMWINIDS", count)) {
      xprintf("CVideoPokerHistory::ParseHistoryData: 'NUMWINIDS' not found in resource file.");
      return 0;
    }
  }
  return m_WinTexts.Read(GetLocalResources(), "CVideoPokerHistory", count);
}

int32_t CVideoPokerHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CCardGameHistoryDisplay::ParseHistoryData(record, rows);
  // Numbering restarts at 1 each time the header is built.
  m_RoundCounter = 0;
  return AppendHeaderRow(rows, "CVideoPokerHistory") && ReadWinTexts();
}

int32_t CVideoPokerHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const char* text = record->RoundText();
  // Only round records advance the counter, so skipped kinds leave no gaps.
  const int32_t round = ++m_RoundCounter;
  char coins[HISTORY_VALUE_SIZE];
  GetKeyString(text, "COINS=", coins);
  const std::string* result = m_WinTexts.At(GetKeyLong(text, "WINID="));
  AddCell(std::to_string(round).c_str(), nullptr);
  AddCell(record->m_Name, nullptr);
  AddCell(Money(text, "DEN=").c_str(), nullptr);
  AddCell(coins, nullptr);
  AddCell(Money(text, "BET=").c_str(), nullptr);
  AddCell(result ? result->c_str() : "Unrecognized", nullptr);
  AddCell(Money(text, "WIN=").c_str(), nullptr);
  AddCell(Money(text, "NEWBAL=").c_str(), nullptr);
  AppendRoundRow(record, rows);
  // Stored so the record carries the number shown in its row.
  record->m_Value = round;
  return 1;
}

int32_t CVideoPokerHistory::InitGraphics(CDialog* host) {
  if (!LoadCardList()) {
    xprintf("CVideoPokerHistory::InitGraphics: Unable to load cards!");
    return 0;
  }
  if (!LoadControls(host, nullptr)) {
    xprintf("CVideoPokerHistory::InitGraphics: Unable to load controls.");
    return 0;
  }
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

void CVideoPokerHistory::ShowHand(const char* text, const char* key, int32_t first) {
  // A hand shorter than five leaves the places past it empty.
  const std::vector<int32_t> codes = xCardCodes(text, key, VIDEOPOKER_HAND, ",");
  for (int32_t i = 0; i < VIDEOPOKER_HAND; ++i) ShowCard(first + i, codes[static_cast<size_t>(i)]);
}

void CVideoPokerHistory::ShowDoubleUp(const char* text) {
  const int32_t bet = GetKeyLong(text, "DOUBLEBET="), win = GetKeyLong(text, "DOUBLEWIN=");
  // A zero bet means no double-up and hides all three controls.
  if (bet == 0) {
    for (int32_t id : {IDC_VPHIST_DOUBLE, IDC_VPHIST_DOUBLE_WON, IDC_VPHIST_DOUBLE_LOST})
      SetControlState(id, XGUI_HIDDEN);
    return;
  }
  SetControlState(IDC_VPHIST_DOUBLE, XGUI_RELEASED);
  // Won only when DOUBLEWIN equals DOUBLEBET; any other win shows the lost control.
  SetControlState(IDC_VPHIST_DOUBLE_WON, win == bet ? XGUI_RELEASED : XGUI_HIDDEN);
  SetControlState(IDC_VPHIST_DOUBLE_LOST, win == bet ? XGUI_HIDDEN : XGUI_RELEASED);
}

void CVideoPokerHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = FirstRoundText(records);
  if (!text) return;
  for (int32_t id = IDC_VPHIST_DEALT; id < IDC_VPHIST_DEALT + 2 * VIDEOPOKER_HAND; ++id)
    if (!FindControl(id)) return;
  SetControlState(-1, XGUI_RELEASED);
  // After showing all, so that a place without a card stays empty.
  ShowHand(text, "FIRST=", IDC_VPHIST_DEALT);
  ShowHand(text, "FINAL=", IDC_VPHIST_FINAL);
  const int32_t held = GetKeyLong(text, "HELD=");
  for (int32_t i = 0; i < VIDEOPOKER_HAND; ++i)
    if (!(held & (1 << i))) SetControlState(IDC_VPHIST_HELD_FIRST - i, XGUI_HIDDEN);
  // Only game 2060000 sets the double-up controls.
  if (GetGameId() == VIDEOPOKER_DOUBLE_UP_GAME) ShowDoubleUp(text);
}
