// The pai gow poker round view (2030): a row per round with the bet, both hands' results and
// whether the house way was taken, each a text of the history script or its picture; the picked
// round shows the player's and the dealer's seven cards and who won each hand.
#pragma once

#include <cstdint>

#include "cardgamehistorydisplay.h"

inline constexpr int32_t PAIGOW_CARDS = 7;

enum : int32_t {
  IDC_PGHIST_PLAYER = 2201,  // to 2207
  IDC_PGHIST_DEALER = 2208,  // to 2214
  IDC_PGHIST_PLAYER_HAND1 = 2215,
  IDC_PGHIST_PLAYER_HAND2 = 2216,
  IDC_PGHIST_DEALER_HAND1 = 2217,
  IDC_PGHIST_DEALER_HAND2 = 2218,
};

class CPaigowPokerHistory : public CCardGameHistoryDisplay {
 public:
  CPaigowPokerHistory(CResData* res, GamestxtCFVModule* game);
  ~CPaigowPokerHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

 private:
  // A cell of the script's string, else of its picture; none when the script has neither.
  void AddLookCell(const char* stringName, const char* bitmapName);
  // The seven cards after the count of key, from control first on.
  void ShowCards(const char* text, const char* key, int32_t first);
  // Who won the hand of key, from the player's side or the dealer's.
  void ShowResult(int32_t id, const char* text, const char* key, bool dealer);

  int32_t m_RoundCounter = 0;
};
