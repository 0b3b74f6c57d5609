// The war round view (1110): a row per round with the bet and the player's action (surrender or
// war); a picked round of one record shows the player's and the dealer's cards, a face-down card
// where the code is 100.
#pragma once

#include <cstdint>

#include "cardgamehistorydisplay.h"

inline constexpr int32_t WAR_ROW_CARDS = 20;
inline constexpr int32_t WAR_FACE_DOWN = 100;

enum : int32_t {
  IDC_WARHIST_PLAYER = 2001,  // IDS_PLAYERCARD1; to 2020, 2002 on made from it
  IDC_WARHIST_DEALER = 2031,  // to 2050, 2032 on made from it
};

// The action cell of an "ACT=" value, the script's strings 3001 and 3002 standing for the
// defaults.
const char* xWarAction(const CResData* script, const char* value);

class CWarHistory : public CCardGameHistoryDisplay {
 public:
  CWarHistory(CResData* res, GamestxtCFVModule* game);
  ~CWarHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

 private:
  // The row's 19 copies of its first control at the card spacing.
  int32_t CopyRow(int32_t first);
  void ShowRow(const char* text, const char* key, int32_t first);

  int32_t m_RoundCounter = 0;
};
