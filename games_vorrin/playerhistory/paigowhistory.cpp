/*
 * Shows pai gow poker history: a row per round with the bet, each of the two hands' results,
 * whether house way was chosen, the win and the new balance, and for the picked round the player's
 * and the dealer's cards with each hand's result. A result shows as a script string when the
 * script has one, else as a picture. The dealer's results are the player's turned around, since
 * the text holds only the player's.
 */
#include "paigowhistory.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "historyrecord.h"
#include "ostrel/base/xstring.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resdata.h"
#include "roundtext.h"

namespace {
// True only for a value equal to "W" in any case.
bool IsWin(const char* text, const char* key) {
  char value[HISTORY_VALUE_SIZE];
  GetKeyString(text, key, value);
  return xStricmp(value, "W") == 0;
}

// True only for a house-way value of "Y" in any case.
bool IsHouseWay(const char* text) {
  char value[HISTORY_VALUE_SIZE];
  GetKeyString(text, "HWAY=", value);
  return xStricmp(value, "Y") == 0;
}
}  // namespace

CPaigowPokerHistory::CPaigowPokerHistory(CResData* res, GamestxtCFVModule* game) : CCardGameHistoryDisplay(res, game) {}
CPaigowPokerHistory::~CPaigowPokerHistory() = default;

int32_t CPaigowPokerHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CCardGameHistoryDisplay::ParseHistoryData(record, rows);
  m_RoundCounter = 0;
  return AppendHeaderRow(rows, "CPaigowPokerHistory");
}

// The string is preferred to the bitmap; with neither, or no local resources, no cell is added.
void CPaigowPokerHistory::AddLookCell(const char* stringName, const char* bitmapName) {
  CResData* local = GetLocalResources();
  if (!local) return;
  if (const char* text = local->GetResString(stringName, nullptr))
    AddCell(text, nullptr);
  else if (CBitmap* picture = local->GetBm(bitmapName, nullptr, nullptr))
    AddCell(nullptr, picture);
}

int32_t CPaigowPokerHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const char* text = record->RoundText();
  AddCell(std::to_string(++m_RoundCounter).c_str(), nullptr);
  AddCell(record->m_Name, nullptr);
  AddCell(Money(text, "BET=").c_str(), nullptr);
  for (const char* hand : {"HAND1=", "HAND2="}) {
    if (IsWin(text, hand))
      AddLookCell("STR_WIN", "bmPgWin");
    else
      AddLookCell("STR_LOSS", "bmPgLoss");
  }
  if (IsHouseWay(text))
    AddLookCell("STR_HWAYSELECTED", "bmPgHWaySelected");
  else
    AddLookCell("STR_HWAYNOTSELECTED", "bmPgHWayNotSelected");
  AddCell(Money(text, "WIN=").c_str(), nullptr);
  AddCell(Money(text, "NEWBAL=").c_str(), nullptr);
  AppendRoundRow(record, rows);
  return 1;
}

int32_t CPaigowPokerHistory::InitGraphics(CDialog* host) {
  if (!LoadCardList() || !LoadControls(host, nullptr)) return 0;
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

void CPaigowPokerHistory::ShowCards(const char* text, const char* key, int32_t first) {
  // Value 0 is a count the cards do not need; a short list leaves the places past it empty.
  const std::vector<int32_t> codes = xCardCodes(text, key, PAIGOW_CARDS + 1, "+");
  for (int32_t i = 0; i < PAIGOW_CARDS; ++i)
    if (FindControl(first + i)) ShowCard(first + i, codes[static_cast<size_t>(i) + 1]);
}

// dealer turns the player's result around: a player's "W" shows as a loss on the dealer's side.
void CPaigowPokerHistory::ShowResult(int32_t id, const char* text, const char* key, bool dealer) {
  CControlBase* c = FindControl(id);
  CResData* local = GetLocalResources();
  if (!c || !local) return;
  const bool won = IsWin(text, key) != dealer;
  // A string result goes into the control's text buffer and ends the call even when it does not
  // fit; only without the string does the face bitmap change.
  if (const char* result = local->GetResString(won ? "STR_WIN" : "STR_LOSS", nullptr)) {
    char* buffer = c->GetTextBuffer(1);
    // The text only when it fits whole.
    if (buffer && std::strlen(result) < static_cast<size_t>(std::max(c->GetTextBufferSize(), 0))) {
      std::strcpy(buffer, result);
      c->Validate();
    }
    return;
  }
  SetControlFace(c, local->GetBm(won ? "bmPgWin" : "bmPgLoss", nullptr, nullptr));
}

void CPaigowPokerHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = FirstRoundText(records);
  if (!text) return;
  SetControlState(-1, XGUI_RELEASED);
  // HAND1= and HAND2= are read for both sides; only the dealer flag flips them.
  ShowCards(text, "CARDS=", IDC_PGHIST_PLAYER);
  ShowResult(IDC_PGHIST_PLAYER_HAND1, text, "HAND1=", false);
  ShowResult(IDC_PGHIST_PLAYER_HAND2, text, "HAND2=", false);
  ShowCards(text, "DLRCARDS=", IDC_PGHIST_DEALER);
  ShowResult(IDC_PGHIST_DEALER_HAND1, text, "HAND1=", true);
  ShowResult(IDC_PGHIST_DEALER_HAND2, text, "HAND2=", true);
}
