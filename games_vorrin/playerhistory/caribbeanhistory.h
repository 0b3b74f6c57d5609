// The Caribbean poker round view (1070): a row per round with the ante and bet, the jackpot bet
// and the player's action; the picked round shows the player's and the dealer's cards.
#pragma once

#include <cstdint>

#include "cardgamehistorydisplay.h"

enum : int32_t {
  IDC_CARIBHIST_CARDS = 2101,
  IDC_CARIBHIST_DEALERCARDS = 2102,
};

// The action cell of an "ACT=" value: "Bet", "Surrender" or "Unknown action".
const char* xCaribbeanAction(const char* value);

class CCarribbeanHistory : public CCardGameHistoryDisplay {
 public:
  CCarribbeanHistory(CResData* res, GamestxtCFVModule* game);
  ~CCarribbeanHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;
};
