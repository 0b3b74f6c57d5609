// The red-and-black card game's round view (2290): a row per round with the total bet and the
// result text; the picked round lays the black and the red row of cards out within the card width
// span, shows the four bets with their insurance markers and both rows' sums.
#pragma once

#include <cstdint>

#include "cardgamehistorydisplay.h"
#include "reelrounds.h"

inline constexpr int32_t TQ_WIN_TEXTS = 7;
inline constexpr int32_t TQ_ROW_CARDS = 30;
inline constexpr int32_t TQ_BETS = 4;

enum : int32_t {
  IDC_TQHIST_BLACK = 2000,  // to 2029, 2001 on made from 2000
  IDC_TQHIST_RED = 2100,    // to 2129, 2101 on made from 2100
  IDC_TQHIST_BLACK_SUM = 2200,
  IDC_TQHIST_RED_SUM = 2201,
  IDC_TQHIST_BET = 2210,     // bet k at 2210 + 2k
  IDC_TQHIST_MARKER = 2211,  // its marker at 2211 + 2k
};

// Where card i of n lies from the row's start: spread over the span, never further apart than
// the step.
int32_t xTqCardOffset(int32_t i, int32_t n, int32_t span, int32_t cardWidth, int32_t step);

class CTqHistory : public CCardGameHistoryDisplay {
 public:
  CTqHistory(CResData* res, GamestxtCFVModule* game);
  ~CTqHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

 private:
  // WINSTR, CARDWIDTHSPAN and CARDSTEP; 0 when one is missing.
  int32_t ReadLayout();
  // The row's 29 copies of its first control.
  int32_t CopyRow(int32_t first);
  void LayOut(const char* text, const char* key, int32_t first);
  void ShowBet(const char* text, int32_t k);

  CWinTexts m_WinTexts;
  int32_t m_CardWidthSpan = 0;
  int32_t m_CardStep = 0;
};
