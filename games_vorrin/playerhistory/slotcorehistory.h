// The slot whose reels, visible rows and paylines its history script describes (2250): symbol
// statics per visible row and reel, each payline's cells and its win marker. A row per round with
// the denomination, coins, paylines played, bet, total win and new balance, numbered in the
// records; the picked round shows the symbols about the stops of ";REELS=", the cells of the
// lines played and the markers of the lines that won.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamehistorydisplay.h"
#include "reelrounds.h"

class CControlBase;
class CHistoryDataChunk;

// What a script may ask for; beyond these (or below 1, a payline count below 0) InitGraphics
// fails.
inline constexpr int32_t SLOTCORE_MAX_REELS = 16;
inline constexpr int32_t SLOTCORE_MAX_POSITIONS = 1024;
inline constexpr int32_t SLOTCORE_MAX_VISIBLE = 16;
inline constexpr int32_t SLOTCORE_MAX_SYMBOLS = 1024;
inline constexpr int32_t SLOTCORE_MAX_PAYLINES = 64;
// The win marker of payline p has id SLOTCORE_WIN_MARKER + p; the statics' own ids stay below.
inline constexpr int32_t SLOTCORE_WIN_MARKER = 2001;
// Control flags of the statics the view makes (a keyed bitmap, transparent).
inline constexpr uint32_t SLOTCORE_STATIC_FLAGS = 262;

class CSlotCoreHistory : public CGameHistoryDisplay {
 public:
  CSlotCoreHistory(CResData* res, GamestxtCFVModule* game);
  ~CSlotCoreHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

  int32_t GetNumReels() const { return m_NumReels; }
  int32_t GetNumSymbolRows() const { return m_NumVisible - 1; }
  int32_t GetNumPaylines() const { return static_cast<int32_t>(m_Paylines.size()); }
  // The static of visible row r and reel j; null outside.
  CControlBase* GetSymbolStatic(int32_t r, int32_t j) const;
  // Cell k of payline p; null outside.
  CControlBase* GetPaylineCell(int32_t p, int32_t k) const;
  int32_t GetPaylineCells(int32_t p) const;

 private:
  struct SPayline {
    std::vector<CControlBase*> m_Cells;  // the control list's
  };

  // The reels' sizes of SlotReels2D; 0 when one is missing or out of bounds.
  int32_t ReadReelSizes(CHistoryDataChunk& data);
  int32_t ReadStrips(CHistoryDataChunk& data);
  int32_t MakeSymbolStatics(CHistoryDataChunk& data);
  int32_t MakePaylines(CHistoryDataChunk& data);
  int32_t MakePayline(CHistoryDataChunk& data, int32_t p);
  // A static of the next id of its kind (symbols and payline cells each number theirs from 0);
  // null, said, when it cannot be made or the ids reach the markers.
  CControlBase* MakeStatic(int32_t& nextId, int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t Missing(const std::string& item);
  // The symbol at row r of reel j for the stop.
  void ShowSymbol(int32_t r, int32_t j, int32_t stop);

  CReelRounds m_Rounds;
  int32_t m_Area[4] = {};
  int32_t m_NumReels = 0;
  int32_t m_NumPositions = 0;
  int32_t m_NumVisible = 0;
  int32_t m_NumSymbols = 0;
  int32_t m_SymbolWidth = 0;
  int32_t m_SymbolHeight = 0;
  std::vector<std::vector<uint32_t>> m_Strips;
  std::vector<int32_t> m_Transparency;
  std::vector<CControlBase*> m_SymbolStatics;  // row by row; the control list's
  std::vector<SPayline> m_Paylines;
  int32_t m_NextSymbolId = 0;
  int32_t m_NextCellId = 0;
};
