// The craps round view (2040): a row per round with the point and the dice; the picked round
// shows the table with a chip, and its count, on each of the 66 bet points that held a bet
// ("BETARRAY=": 66 counts).
#pragma once

#include <cstdint>
#include <vector>

#include "gamehistorydisplay.h"

inline constexpr int32_t CRAPS_BET_POINTS = 66;
// The unpacked bet array: a 32-bit count per bet point.
inline constexpr size_t CRAPS_BET_BLOCK = CRAPS_BET_POINTS * 4;

enum : int32_t {
  IDC_CRAPSHIST_TABLE = 2001,
  IDC_CRAPSHIST_CHIP = 2010,  // 2010 + bet point
};

class CCrapsHistory : public CGameHistoryDisplay {
 public:
  CCrapsHistory(CResData* res, GamestxtCFVModule* game);
  ~CCrapsHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

  CControlBase* GetChip(int32_t point) const {
    return point >= 0 && point < static_cast<int32_t>(m_Chips.size()) ? m_Chips[static_cast<size_t>(point)] : nullptr;
  }

 private:
  std::vector<CControlBase*> m_Chips;  // borrowed from the control list
};
