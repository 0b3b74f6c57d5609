// The three-reel slots composed from symbol strips (2230, 2260, 2270): each reel shows three
// symbols of its strip about the stop ("R0=" to "R2="), the coins' lines dimmed by "COINS=". A
// row per round with the denomination, coins, bet, win and new balance, numbered in the records.
#pragma once

#include <cstdint>
#include <vector>

#include "gamehistorydisplay.h"
#include "reelrounds.h"

inline constexpr int32_t JBS_SYMBOLS = 6;
inline constexpr int32_t JBS_REELS = 3;
// Longer strips are refused (no reel of these games comes near).
inline constexpr int32_t JBS_MAX_REEL_SIZE = 1024;

enum : int32_t {
  IDC_JBSHIST_REEL1 = 2401,  // to 2403
  IDC_JBSHIST_LINE2 = 2405,
  IDC_JBSHIST_LINE3 = 2406,
};

class CJbsHistory : public CGameHistoryDisplay {
 public:
  CJbsHistory(CResData* res, GamestxtCFVModule* game);
  ~CJbsHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

  CBitmap* GetSymbol(int32_t symbol) const {
    return symbol >= 0 && symbol < JBS_SYMBOLS ? m_pSymbols[symbol] : nullptr;
  }
  int32_t GetReelSize() const { return m_ReelSize; }

 private:
  // The strips and the symbols of the script; 0 when one is missing.
  int32_t LoadReels();
  // The reel's picture filled with the symbols about the stop.
  void DrawReel(int32_t k, int32_t stop);

  CReelRounds m_Rounds;
  CBitmap* m_pSymbols[JBS_SYMBOLS] = {};
  int32_t m_SymbolWidth = 0;
  int32_t m_SymbolHeight = 0;
  int32_t m_ReelSize = 0;
  std::vector<int32_t> m_Strips[JBS_REELS];
};
