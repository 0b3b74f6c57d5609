/*
 * Turns each Caribbean poker round record into a history row and, for the one picked round, fills
 * the player's and dealer's card controls. InitGraphics must cut the cards before making the card
 * controls, as their bitmaps are sized from the cards. Every control stays hidden until a round is
 * shown.
 */
#include "caribbeanhistory.h"

#include <string>

#include "historyrecord.h"
#include "ostrel/base/xstring.h"
#include "ostrel/containers/llist.h"
#include "roundtext.h"

const char* xCaribbeanAction(const char* value) {
  if (xStricmp(value, "BET") == 0) return "Bet";
  if (xStricmp(value, "SUR") == 0) return "Surrender";
  return "Unknown action";
}

CCarribbeanHistory::CCarribbeanHistory(CResData* res, GamestxtCFVModule* game) : CCardGameHistoryDisplay(res, game) {}
CCarribbeanHistory::~CCarribbeanHistory() = default;

int32_t CCarribbeanHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  // A null record asks for the header row instead of a round.
  if (record) return CCardGameHistoryDisplay::ParseHistoryData(record, rows);
  return AppendHeaderRow(rows, "CCarribbeanHistory");
}

int32_t CCarribbeanHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  // Records of other kinds add no row but still report success.
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const char* text = record->RoundText();
  char action[HISTORY_VALUE_SIZE];
  GetKeyString(text, "ACT=", action);
  AddCell(std::to_string(GetRoundNumber()).c_str(), nullptr);
  AddCell(record->m_Name, nullptr);
  // Ante and bet share one cell, joined by "+".
  AddCell((Money(text, "ANTE=") + "+" + Money(text, "BET=")).c_str(), nullptr);
  AddCell(Money(text, "JPBET=").c_str(), nullptr);
  AddCell(xCaribbeanAction(action), nullptr);
  AddCell(Money(text, "WIN=").c_str(), nullptr);
  AddCell(Money(text, "NEWBAL=").c_str(), nullptr);
  AppendRoundRow(record, rows);
  return 1;
}

int32_t CCarribbeanHistory::InitGraphics(CDialog* host) {
  if (!LoadCardList() || !LoadControls(host, nullptr) ||
      !MakeCardControls({IDC_CARIBHIST_CARDS, IDC_CARIBHIST_DEALERCARDS}))
    return 0;
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

void CCarribbeanHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  // Nothing is shown unless exactly one record is picked.
  if (records.GetNumNodes() != 1) return;
  const char* text = FirstRoundText(records);
  SetControlState(-1, XGUI_RELEASED);
  ShowCardsInControl(IDC_CARIBHIST_CARDS, xHistoryCards(text, "CARDS="));
  ShowCardsInControl(IDC_CARIBHIST_DEALERCARDS, xHistoryCards(text, "DLRCARDS="));
}
