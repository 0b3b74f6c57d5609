/*
 * Builds War's history: a table row per round with bet, action, win and balance, and, for a picked
 * round of a single record, the player's and the dealer's cards. Each header request resets the
 * round counter and each round record advances it. InitGraphics makes each row's twenty card
 * controls from its first one, spaced by the card spacing and hidden, and ShowRow later shows as
 * many cards as its key's count gives.
 */
#include "warhistory.h"

#include <algorithm>
#include <string>

#include "historyrecord.h"
#include "ostrel/base/xstring.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

const char* xWarAction(const CResData* script, const char* value) {
  // Matched without regard to case, so "sur" counts as surrender.
  const bool surrender = xStricmp(value, "SUR") == 0, war = xStricmp(value, "WAR") == 0;
  if (!surrender && !war) return "-";
  const char* fallback = surrender ? "Surrender" : "Go to war";
  // With no script the built-in defaults are returned.
  return script ? script->GetResString(surrender ? 3001 : 3002, fallback) : fallback;
}

CWarHistory::CWarHistory(CResData* res, GamestxtCFVModule* game) : CCardGameHistoryDisplay(res, game) {}
CWarHistory::~CWarHistory() = default;

int32_t CWarHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CCardGameHistoryDisplay::ParseHistoryData(record, rows);
  m_RoundCounter = 0;
  return AppendHeaderRow(rows, "CWarHistory");
}

int32_t CWarHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const char* text = record->RoundText();
  char action[HISTORY_VALUE_SIZE];
  GetKeyString(text, "ACT=", action);
  // Numbered by this view's own counter; the number is not stored in the record.
  AddCell(std::to_string(++m_RoundCounter).c_str(), nullptr);
  AddCell(record->m_Name, nullptr);
  AddCell(Money(text, "BET=").c_str(), nullptr);
  AddCell(xWarAction(GetLocalResources(), action), nullptr);
  AddCell(Money(text, "WIN=").c_str(), nullptr);
  AddCell(Money(text, "NEWBAL=").c_str(), nullptr);
  AppendRoundRow(record, rows);
  return 1;
}

int32_t CWarHistory::CopyRow(int32_t first) {
  CControlBase* pattern = FindControl(first);
  if (!pattern) {
    // The message names the player row's control even when the dealer row's is the one missing.
    xprintf("CWarHistory::InitGraphics: Unable to find control IDS_PLAYERCARD1.");
    return 0;
  }
  int32_t x = 0, y = 0;
  pattern->GetPos(x, y);
  for (int32_t k = 1; k < WAR_ROW_CARDS; ++k) {
    CControlBase* copy = AddCopyStatic(pattern, first + k, x + k * GetCardSpacing(), y);
    if (!copy) return 0;
    // Copies start hidden; ShowRow decides which to show.
    copy->SetState(XGUI_HIDDEN);
  }
  return 1;
}

int32_t CWarHistory::InitGraphics(CDialog* host) {
  if (!LoadCardList()) {
    xprintf("CWarHistory::InitGraphics: LoadCardList() failed.");
    return 0;
  }
  if (!LoadControls(host, nullptr)) return 0;
  SetControlState(-1, XGUI_HIDDEN);
  return CopyRow(IDC_WARHIST_PLAYER) && CopyRow(IDC_WARHIST_DEALER);
}

void CWarHistory::ShowRow(const char* text, const char* key, int32_t first) {
  int32_t list[WAR_ROW_CARDS + 1];
  // The first value is the card count and the codes follow, so one more than a row's places is
  // read.
  const int32_t read = GetKeyLongs(text, key, list, WAR_ROW_CARDS + 1, "+");
  // A count beyond the codes that follow it shows only those.
  const int32_t n = read > 0 ? std::clamp(list[0], 0, read - 1) : 0;
  CResData* local = GetLocalResources();
  for (int32_t i = 0; i < WAR_ROW_CARDS; ++i) {
    if (!FindControl(first + i)) continue;
    // Places past the count are hidden, since ShowRound has released every control.
    if (i >= n) {
      SetControlState(first + i, XGUI_HIDDEN);
      continue;
    }
    const int32_t code = list[1 + i];
    CBitmap* picture =
        code == WAR_FACE_DOWN ? (local ? local->GetBm("cardBackBm", nullptr, nullptr) : nullptr) : GetCardBitmap(code);
    // A picture that cannot be shown leaves its place hidden.
    SetControlState(first + i, ShowCardPicture(first + i, picture) ? XGUI_RELEASED : XGUI_HIDDEN);
  }
}

void CWarHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  // Rounds of more or fewer than one record are not drawn.
  if (records.GetNumNodes() != 1) return;
  const char* text = FirstRoundText(records);
  SetControlState(-1, XGUI_RELEASED);
  ShowRow(text, "CARDS=", IDC_WARHIST_PLAYER);
  ShowRow(text, "DLR=", IDC_WARHIST_DEALER);
}
