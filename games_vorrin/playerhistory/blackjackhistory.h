// The blackjack round view: a round starts with the framework's new-round record (kind 0); each
// hand the table logs (kind 6: "BET=", "BET2=", "S7BET=", "CARDS=", "CARDSSPLIT=", "DLRCARDS=",
// "DET=", "WIN=", "NEWBAL=") is a row, the later hands of a round chained below its first. A picked
// hand shows the player's cards, a split hand's cards beside them, and the dealer's cards, with
// their values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cardgamehistorydisplay.h"

class CHistoryRow;

inline constexpr int32_t HISTORY_KIND_HAND = 6;
// The side-bet table's games-list id: only its rows carry the side bet.
inline constexpr int32_t BLACKJACK_SIDEBET_GAME = 1021000;
inline constexpr int32_t BLACKJACK_MAX_CARDS = HISTORY_MAX_CARDS;

// Controls of the history script's "GameDialog".
enum : int32_t {
  IDC_BJHIST_CARDS = 2001,
  IDC_BJHIST_SPLITCARDS = 2002,
  IDC_BJHIST_DEALERCARDS = 2003,
  IDC_BJHIST_VALUE = 2004,
  IDC_BJHIST_SPLITVALUE = 2005,
  IDC_BJHIST_DEALERVALUE = 2006,
};
// Strings of the history script.
inline constexpr int32_t BLACKJACK_STRING_BLACKJACK = 3001;
inline constexpr int32_t BLACKJACK_STRING_BUST = 3002;

using SBlackJackCards = SHistoryCards;
inline SBlackJackCards xBlackJackCards(const char* text, const char* key) { return xHistoryCards(text, key); }
// The hand's value: aces count 1, the first one 11 while that keeps the hand below 22; codes
// outside 0 .. 51 count nothing.
int32_t xBlackJackHandValue(const SBlackJackCards& cards);

class CBlackJackHistory : public CCardGameHistoryDisplay {
 public:
  CBlackJackHistory(CResData* res, GamestxtCFVModule* game);
  ~CBlackJackHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleNewRound(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

  // The texts of a hand and of its split hand: "BlackJack" for 21 with two cards and no split,
  // "Bust" above 21, else the value; the split text is empty without a split hand.
  void HandTexts(const char* roundText, std::string& hand, std::string& split) const;
  // An amount of the text written in the view's currency without decimals; empty when the key is
  // absent or no amount.
  std::string MoneyNoDecimals(const char* text, const char* key) const;

  int32_t GetRoundCounter() const { return m_RoundCounter; }

 private:
  std::string ValueText(int32_t value) const;

  int32_t m_RoundCounter = 0;
  int32_t m_HandCounter = 0;
  CHistoryRow* m_pPreviousRow = nullptr;
};
