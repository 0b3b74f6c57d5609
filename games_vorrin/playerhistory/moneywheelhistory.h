// The money wheel's round view (2200): a row per round with the outcome's picture; the picked
// round shows a marker, with the bet's count, on each of the seven bet positions that held a bet
// ("BETS=": seven counts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamehistorydisplay.h"

inline constexpr int32_t MONEYWHEEL_BETS = 7;

enum : int32_t {
  IDC_MWHIST_TABLE = 2001,
  IDC_MWHIST_MARKER = 2002,  // to 2008
};

// The name of the outcome's cell picture: "bmHistBetPos" and the outcome.
std::string xMoneyWheelOutcomeBitmap(int32_t outcome);

class CMoneyWheelHistory : public CGameHistoryDisplay {
 public:
  CMoneyWheelHistory(CResData* res, GamestxtCFVModule* game);
  ~CMoneyWheelHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

  CControlBase* GetMarker(int32_t bet) const {
    return bet >= 0 && bet < static_cast<int32_t>(m_Markers.size()) ? m_Markers[static_cast<size_t>(bet)] : nullptr;
  }

 private:
  std::vector<CControlBase*> m_Markers;  // the statics belong to the control list
};
