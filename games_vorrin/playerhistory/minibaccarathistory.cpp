/*
 * Shows mini baccarat history: a row per round with the player, banker and tie bets, win and new
 * balance, and for the picked round both hands and a result text. InitGraphics needs the card
 * list, the controls and MINIBACCARAT_WIN_TEXTS result texts from the script. ShowRound draws only
 * when both card keys give three codes each.
 */
#include "minibaccarathistory.h"

#include <string>

#include "historyrecord.h"
#include "ostrel/containers/llist.h"
#include "roundtext.h"

CMiniBaccaratHistory::CMiniBaccaratHistory(CResData* res, GamestxtCFVModule* game)
    : CCardGameHistoryDisplay(res, game) {}
CMiniBaccaratHistory::~CMiniBaccaratHistory() = default;

// A null record starts the table and resets the row counter.
int32_t CMiniBaccaratHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CCardGameHistoryDisplay::ParseHistoryData(record, rows);
  m_RoundCounter = 0;
  return AppendHeaderRow(rows, "CMiniBaccaratHistory");
}

int32_t CMiniBaccaratHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  // Only round records add a row; others still count as handled.
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const char* text = record->RoundText();
  AddCell(std::to_string(++m_RoundCounter).c_str(), nullptr);
  AddCell(record->m_Name, nullptr);
  for (const char* key : {"BETPLY=", "BETBNK=", "BETTIE=", "WIN=", "NEWBAL="})
    AddCell(Money(text, key).c_str(), nullptr);
  AppendRoundRow(record, rows);
  return 1;
}

int32_t CMiniBaccaratHistory::InitGraphics(CDialog* host) {
  if (!LoadCardList() || !LoadControls(host, nullptr)) return 0;
  if (!m_WinTexts.Read(GetLocalResources(), "CMiniBaccaratHistory", MINIBACCARAT_WIN_TEXTS, "InitGraphics",
                       "Error loading WINSTR."))
    return 0;
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

void CMiniBaccaratHistory::ShowHand(int32_t first, const int32_t* codes) {
  for (int32_t i = 0; i < MINIBACCARAT_HAND; ++i) {
    if (!FindControl(first + i)) continue;
    // -1 is the card not drawn; any other code that is no card shows nothing either.
    ShowCard(first + i, codes[i]);
  }
}

void CMiniBaccaratHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = FirstRoundText(records);
  if (!text) return;
  int32_t player[MINIBACCARAT_HAND], banker[MINIBACCARAT_HAND];
  // Both hands need all three codes, with -1 for a card not drawn; otherwise the round shows
  // nothing, not even released controls.
  if (GetKeyLongs(text, "PLYCARDS=", player, MINIBACCARAT_HAND, "+") != MINIBACCARAT_HAND ||
      GetKeyLongs(text, "BNKCARDS=", banker, MINIBACCARAT_HAND, "+") != MINIBACCARAT_HAND)
    return;
  SetControlState(-1, XGUI_RELEASED);
  ShowHand(IDC_MBHIST_PLAYER, player);
  ShowHand(IDC_MBHIST_BANKER, banker);
  // The result text is shown only when At gives one for the WINID= value.
  if (const std::string* win = m_WinTexts.At(GetKeyLong(text, "WINID=")))
    ShowControlText(IDC_MBHIST_WIN, win->c_str(), 1);
}
