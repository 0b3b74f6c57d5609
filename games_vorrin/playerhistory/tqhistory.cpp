/*
 * Builds the red-and-black card game's history: a table row per round and, for the picked round,
 * two rows of cards with the bets and sums. ParseHistoryData with no record appends the header and
 * reads the win texts and layout keys that later calls use; HandleRoundData adds one row per round
 * record. InitGraphics must run before ShowRound: it hides every control and copies each row's
 * first card control into the thirty that LayOut positions and fills.
 */
#include "tqhistory.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/info/translate.h"
#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

int32_t xTqCardOffset(int32_t i, int32_t n, int32_t span, int32_t cardWidth, int32_t step) {
  // With fewer than two cards there is no gap to spread, and this avoids dividing by n - 1 = 0.
  if (n < 2) return 0;
  // A span narrower than a card stacks the cards rather than laying them out to the left.
  const int64_t spread = std::max<int64_t>(0, (int64_t{span} - cardWidth) / (n - 1));
  return static_cast<int32_t>(i * (spread < step ? spread : int64_t{step}));
}

CTqHistory::CTqHistory(CResData* res, GamestxtCFVModule* game) : CCardGameHistoryDisplay(res, game) {}
CTqHistory::~CTqHistory() = default;

int32_t CTqHistory::ReadLayout() {
  // The win texts are read first, so failing to read them fails even when there is no data chunk.
  if (!m_WinTexts.Read(GetLocalResources(), "CTqHistory", TQ_WIN_TEXTS)) return 0;
  CHistoryDataChunk data(GetLocalResources());
  // With no chunk the span and step stay 0, so xTqCardOffset gives 0 and every card lands on the
  // row's start.
  if (!data.In()) return 1;
  // Both keys are required, though the message names only the first.
  if (!data.FindLong("CARDWIDTHSPAN", m_CardWidthSpan) || !data.FindLong("CARDSTEP", m_CardStep)) {
    xprintf("CTqHistory::ParseHistoryData: Unable to find CARDWIDTHSPAN in resource file.");
    return 0;
  }
  return 1;
}

int32_t CTqHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CCardGameHistoryDisplay::ParseHistoryData(record, rows);
  // && stops at a failed header, leaving the layout unread.
  return AppendHeaderRow(rows, "CTqHistory") && ReadLayout();
}

int32_t CTqHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  // Records of other kinds add no row but do not fail the listing.
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const char* text = record->RoundText();
  // Taken unsigned: any negative id is no result either.
  const auto id = static_cast<uint32_t>(GetKeyLong(text, "WINID="));
  // Example: WINID=-1 becomes 4294967295, fails the bound and shows "Unrecognized".
  const std::string* result =
      id < static_cast<uint32_t>(TQ_WIN_TEXTS) ? m_WinTexts.At(static_cast<int32_t>(id)) : nullptr;
  // The round number comes from the base's counter, not from the record.
  AddCell(std::to_string(GetRoundNumber()).c_str(), nullptr);
  AddCell(record->m_Name, nullptr);
  AddCell(Money(text, "TOTBET=").c_str(), nullptr);
  AddCell(result ? result->c_str() : "Unrecognized", nullptr);
  AddCell(Money(text, "WIN=").c_str(), nullptr);
  AddCell(Money(text, "NEWBAL=").c_str(), nullptr);
  AppendRoundRow(record, rows);
  return 1;
}

int32_t CTqHistory::CopyRow(int32_t first) {
  CControlBase* pattern = FindControl(first);
  if (!pattern) return 0;
  int32_t x = 0, y = 0;
  pattern->GetPos(x, y);
  // Copies sit on the pattern's own position; LayOut moves each one when a round is shown.
  for (int32_t k = 1; k < TQ_ROW_CARDS; ++k)
    if (!AddCopyStatic(pattern, first + k, x, y)) return 0;
  return 1;
}

int32_t CTqHistory::InitGraphics(CDialog* host) {
  if (!LoadCardList()) {
    xprintf("CTqHistory::InitGraphics: Failed to load card list!");
    return 0;
  }
  if (!LoadControls(host, nullptr)) {
    xprintf("CTqHistory::InitGraphics: Failed to load controls!");
    return 0;
  }
  SetControlState(-1, XGUI_HIDDEN);
  // The black row is made before the red; either failing fails InitGraphics.
  return CopyRow(IDC_TQHIST_BLACK) && CopyRow(IDC_TQHIST_RED);
}

void CTqHistory::LayOut(const char* text, const char* key, int32_t first) {
  int32_t codes[TQ_ROW_CARDS];
  // n counts the "+"-separated codes read, at most TQ_ROW_CARDS.
  const int32_t n = GetKeyLongs(text, key, codes, TQ_ROW_CARDS, "+");
  int32_t x0 = 0, y0 = 0;
  // Without the row's first control, x0 stays 0 and cards are placed from x 0.
  if (CControlBase* start = FindControl(first)) start->GetPos(x0, y0);
  const int32_t dx = GetCardWidth();
  for (int32_t i = 0; i < TQ_ROW_CARDS; ++i) {
    CControlBase* c = FindControl(first + i);
    if (!c) continue;
    CBitmap* card = i < n ? GetCardBitmap(codes[i]) : nullptr;
    // Places past n, or codes without a bitmap, are hidden, since ShowRound has just released
    // every control.
    if (!card) {
      c->SetState(XGUI_HIDDEN);
      continue;
    }
    int32_t x = 0, y = 0;
    c->GetPos(x, y);
    // Only x moves; each control keeps its own y.
    c->SetPos(x0 + xTqCardOffset(i, n, m_CardWidthSpan, dx, m_CardStep), y);
    c->SetFlag(HISTORY_BITMAP_CONTROL_FLAGS);
    ShowControlBitmap(first + i, card);
    c->SetState(XGUI_RELEASED);
  }
}

void CTqHistory::ShowBet(const char* text, int32_t k) {
  const std::string n = std::to_string(k);
  // Example: k = 2 reads "BET2=" and "INS2=" into controls 2214 and 2215.
  const int32_t textId = IDC_TQHIST_BET + 2 * k, markerId = IDC_TQHIST_MARKER + 2 * k;
  TMoney amount;
  GetKeyAmount(text, ("BET" + n + "=").c_str(), amount);
  CControlBase* c = FindControl(textId);
  // Only a positive amount counts as placed; zero or negative shows "-" and no marker.
  const bool placed = !amount.IsNegative() && !amount.IsZero();
  if (c) {
    if (placed) {
      char* buffer = c->GetTextBuffer(1);
      const int32_t size = c->GetTextBufferSize();
      if (buffer && size > 0) {
        buffer[0] = '\0';
        // The currency text is written straight into the control's own text buffer.
        GetTranslate().CreateCurrStr(buffer, static_cast<size_t>(size), xAmountFormat(amount), amount);
        c->Validate();
      }
    } else {
      ShowControlText(textId, "-", 1);
    }
    c->SetState(XGUI_RELEASED);
  }
  // The insurance marker needs both a placed bet and "INSk=" equal to exactly 1.
  const bool insured = placed && GetKeyLong(text, ("INS" + n + "=").c_str()) == 1;
  SetControlState(markerId, insured ? XGUI_RELEASED : XGUI_HIDDEN);
}

void CTqHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = FirstRoundText(records);
  if (!text) return;
  // Releasing all first lets LayOut and ShowBet hide only what this round lacks.
  SetControlState(-1, XGUI_RELEASED);
  LayOut(text, "NOIRCARDS=", IDC_TQHIST_BLACK);
  LayOut(text, "ROUGECARDS=", IDC_TQHIST_RED);
  for (int32_t k = 0; k < TQ_BETS; ++k) ShowBet(text, k);
  const struct {
    int32_t m_Id;
    const char* m_Key;
  } sums[] = {{IDC_TQHIST_BLACK_SUM, "NOIRSUM="}, {IDC_TQHIST_RED_SUM, "ROUGESUM="}};
  for (const auto& sum : sums) ShowControlText(sum.m_Id, std::to_string(GetKeyLong(text, sum.m_Key)).c_str(), 1);
}
