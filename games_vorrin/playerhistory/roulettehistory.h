// The roulette round view (1010, 1100, 2010): a row per round with its spin; the picked round
// shows the table with a chip, and its count, on each bet position that held a bet
// ("BETARRAY=": the counts from byte 128 of the unpacked block).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gamehistorydisplay.h"

inline constexpr int32_t ROULETTE_MAX_BET_POSITIONS = 161;
inline constexpr size_t ROULETTE_COUNTS_OFFSET = 128;
inline constexpr size_t ROULETTE_BET_BLOCK = ROULETTE_COUNTS_OFFSET + 4 * ROULETTE_MAX_BET_POSITIONS;  // 772
// The spin cell of spin n (0 .. 37) is the script's string 10100 + n.
inline constexpr int32_t ROULETTE_SPIN_STRING = 10100;
inline constexpr int32_t ROULETTE_SPINS = 38;

enum : int32_t {
  IDC_ROULETTEHIST_TABLE = 2001,
  IDC_ROULETTEHIST_CHIP = 2010,  // 2010 + bet position
};

class CRouletteHistory : public CGameHistoryDisplay {
 public:
  CRouletteHistory(CResData* res, GamestxtCFVModule* game);
  ~CRouletteHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

  int32_t GetChipCount() const { return static_cast<int32_t>(m_ChipStatics.size()); }
  CControlBase* GetChip(int32_t position) const {
    return position >= 0 && position < GetChipCount() ? m_ChipStatics[static_cast<size_t>(position)] : nullptr;
  }

 private:
  int32_t m_RoundCounter = 0;
  std::vector<CControlBase*> m_ChipStatics;  // the statics belong to the control list
};
