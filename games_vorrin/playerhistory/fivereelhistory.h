// The five-reel game's round view (2150): a row per round with its result text; the picked round
// shows each reel's three visible symbols before and after the hold ("FIRSTREELS=",
// "FINALREELS=", five stops on the strip of 52) and which reels were held.
#pragma once

#include <cstdint>
#include <string>

#include "gamehistorydisplay.h"
#include "reelrounds.h"

inline constexpr int32_t FIVEREEL_REELS = 5;
inline constexpr int32_t FIVEREEL_STRIP = 52;
inline constexpr int32_t FIVEREEL_PICTURES = 4;
inline constexpr int32_t FIVEREEL_PICTURE_SYMBOLS = 13;
inline constexpr int32_t FIVEREEL_SYMBOLS = FIVEREEL_PICTURES * FIVEREEL_PICTURE_SYMBOLS;
inline constexpr int32_t FIVEREEL_VISIBLE = 3;

enum : int32_t {
  IDC_5DHIST_FIRST = 2001,        // the first reels' origin
  IDC_5DHIST_FINAL = 2002,        // the final reels' origin
  IDC_5DHIST_FIRST_SYMBOL = 2011,  // 2011 + 3 x reel + row
  IDC_5DHIST_FINAL_SYMBOL = 2111,
  IDC_5DHIST_HOLD = 2201,  // to 2205
};

class C5dHistory : public CGameHistoryDisplay {
 public:
  C5dHistory(CResData* res, GamestxtCFVModule* game);
  ~C5dHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

  CBitmap* GetSymbol(int32_t symbol) const {
    return symbol >= 0 && symbol < FIVEREEL_SYMBOLS ? m_pSymbols[symbol] : nullptr;
  }
  int32_t GetStripSymbol(int32_t position) const { return m_Strip[position]; }

 private:
  // The reels' data from the first chunk of the data chunk; 0 with its message when a key is
  // missing.
  int32_t ReadReelData();
  int32_t LoadSymbols(const std::string (&paths)[FIVEREEL_PICTURES]);
  // The three symbols about each stop, placed from the origin control's position.
  void ShowReels(const int32_t* stops, int32_t origin, int32_t firstControl);

  CReelRounds m_Rounds{"C5dHistory", REEL_WIN_TEXTS};
  int32_t m_SymbolWidth = 0;
  int32_t m_SymbolHeight = 0;
  CBitmap* m_pSymbols[FIVEREEL_SYMBOLS] = {};
  int32_t m_Strip[FIVEREEL_STRIP] = {};
  int32_t m_ReelPos[FIVEREEL_REELS][2] = {};
  int32_t m_Spacing = 0;
};
