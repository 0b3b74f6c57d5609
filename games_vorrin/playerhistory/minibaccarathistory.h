// The mini baccarat round view (2050, 2080): a row per round with the three bets; the picked
// round shows the player's and the banker's cards (a third card only when drawn) and the result
// text of "WINID=".
#pragma once

#include <cstdint>

#include "cardgamehistorydisplay.h"
#include "reelrounds.h"

inline constexpr int32_t MINIBACCARAT_WIN_TEXTS = 7;
inline constexpr int32_t MINIBACCARAT_HAND = 3;

enum : int32_t {
  IDC_MBHIST_PLAYER = 2001,  // to 2003
  IDC_MBHIST_BANKER = 2004,  // to 2006
  IDC_MBHIST_WIN = 2007,
};

class CMiniBaccaratHistory : public CCardGameHistoryDisplay {
 public:
  CMiniBaccaratHistory(CResData* res, GamestxtCFVModule* game);
  ~CMiniBaccaratHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

 private:
  // A hand's three codes from first on; -1 hides the place (no third card).
  void ShowHand(int32_t first, const int32_t* codes);

  int32_t m_RoundCounter = 0;
  CWinTexts m_WinTexts;
};
