// The four-reel game's round view (2130): a row per round with its result text; the picked
// round shows the symbol that each reel stopped on ("R0=" to "R3=", a position on the reel's
// fixed strip of 20) and its round number.
#pragma once

#include <cstdint>

#include "gamehistorydisplay.h"
#include "reelrounds.h"

inline constexpr int32_t FOURREEL_REELS = 4;
inline constexpr int32_t FOURREEL_STRIP = 20;
inline constexpr int32_t FOURREEL_SYMBOLS = 6;
inline constexpr int32_t FOURREEL_PATH_SIZE = 129;  // 128 characters and the NUL

enum : int32_t {
  IDC_4RDHIST_ROUND = 2301,
  IDC_4RDHIST_REEL1 = 2302,  // to 2305
};

// The symbol (0 .. 5) at each position of each reel's strip.
extern const int32_t g_FourReelStrips[FOURREEL_REELS][FOURREEL_STRIP];

class C4rdHistory : public CGameHistoryDisplay {
 public:
  C4rdHistory(CResData* res, GamestxtCFVModule* game);
  ~C4rdHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

  CBitmap* GetSymbol(int32_t symbol) const {
    return symbol >= 0 && symbol < FOURREEL_SYMBOLS ? m_pSymbols[symbol] : nullptr;
  }

 private:
  // The reel picture's size and symbols; 0 when a key is missing or a picture fails.
  int32_t LoadSymbols();

  CReelRounds m_Rounds{"C4rdHistory", REEL_WIN_TEXTS};
  int32_t m_CellWidth = 0;
  int32_t m_CellHeight = 0;
  int32_t m_CellsPerRow = 0;
  CBitmap* m_pSymbols[FOURREEL_SYMBOLS] = {};
};
