// The video poker round view (1060, 1061, 2060): a row per round with the denomination, coins,
// bet and result text; the picked round shows the dealt and the final hand, the hold markers of
// "HELD=" and, for the game with a double-up (2060000), whether it was taken and won.
#pragma once

#include <cstdint>

#include "cardgamehistorydisplay.h"
#include "reelrounds.h"

inline constexpr int32_t VIDEOPOKER_HAND = 5;
inline constexpr int32_t VIDEOPOKER_DOUBLE_UP_GAME = 2060000;

enum : int32_t {
  IDC_VPHIST_DEALT = 2501,      // to 2505
  IDC_VPHIST_FINAL = 2506,      // to 2510
  IDC_VPHIST_HELD_LAST = 2511,  // bit 4 of "HELD="; bit 0 governs 2515
  IDC_VPHIST_HELD_FIRST = 2515,
  IDC_VPHIST_DOUBLE = 2520,
  IDC_VPHIST_DOUBLE_WON = 2521,
  IDC_VPHIST_DOUBLE_LOST = 2522,
};

class CVideoPokerHistory : public CCardGameHistoryDisplay {
 public:
  CVideoPokerHistory(CResData* res, GamestxtCFVModule* game);
  ~CVideoPokerHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

 private:
  // NUMWINIDS and that many result texts; 0 when one is missing.
  int32_t ReadWinTexts();
  void ShowHand(const char* text, const char* key, int32_t first);
  void ShowDoubleUp(const char* text);

  int32_t m_RoundCounter = 0;
  CWinTexts m_WinTexts;
};
