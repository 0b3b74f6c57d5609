/*
 * Builds the blackjack rows of the player's history and draws one chosen hand with its cards. The
 * framework calls ParseHistoryData without a record to start (header row, counters reset),
 * HandleNewRound at each round, then HandleRoundData for each record. The round and hand counters
 * make the first hand of a round carry the round's number, player, dealer value and balance, and
 * later hands show only their own cells. ShowRound reads one record's text again to lay out the
 * player, split and dealer cards.
 */
#include "blackjackhistory.h"

#include <algorithm>
#include <cstdio>

#include "common/info/translate.h"
#include "ostrel/base/money.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "roundtext.h"

namespace {
constexpr int32_t kRanks = 13;
constexpr int32_t kDeck = 52;
constexpr int32_t kBust = 21;
}  // namespace

// Scores by the usual rules: one ace may count 11 if that keeps the total at 21 or less.
int32_t xBlackJackHandValue(const SBlackJackCards& cards) {
  int32_t hard = 0;
  bool ace = false;
  // The card list is read from index 1 up to Count. Codes outside 0 to 51 are skipped without
  // counting.
  for (int32_t i = 1; i <= cards.Count(); ++i) {
    const int32_t code = cards.m_List[i];
    if (code < 0 || code >= kDeck) continue;
    // Rank is the code modulo 13; 0 is the ace, scored 1 here.
    const int32_t rank = code % kRanks;
    // Ranks 1 to 8 score 2 to 9, and ranks 9 to 12 score 10. For example, code 25 is rank 12 and
    // scores 10.
    hard += rank <= 8 ? rank + 1 : 10;
    ace = ace || rank == 0;
  }
  // Ace and king: hard 11, soft 21, so 21 is returned. Ace, 9 and 5: hard 15, soft 25, so 15 is
  // returned.
  const int32_t soft = ace ? hard + 10 : hard;
  return soft <= kBust ? soft : hard;
}

CBlackJackHistory::CBlackJackHistory(CResData* res, GamestxtCFVModule* game) : CCardGameHistoryDisplay(res, game) {}

CBlackJackHistory::~CBlackJackHistory() = default;

int32_t CBlackJackHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CCardGameHistoryDisplay::ParseHistoryData(record, rows);
  // No record means a new listing: the header row is added and the counters and row link are
  // reset.
  if (!AppendHeaderRow(rows, "CBlackJackHistory")) return 0;
  m_RoundCounter = 0;
  m_HandCounter = 0;
  m_pPreviousRow = nullptr;
  return 1;
}

int32_t CBlackJackHistory::HandleNewRound(THistoryRecord* record, CLList& rows) {
  CCardGameHistoryDisplay::HandleNewRound(record, rows);
  ++m_RoundCounter;
  // Making the counters equal marks the next hand record as the first of this round.
  m_HandCounter = m_RoundCounter;
  return 1;
}

// The amount at key formatted as currency with no decimals. Empty when the key is absent, the
// value does not parse or formatting fails.
std::string CBlackJackHistory::MoneyNoDecimals(const char* text, const char* key) const {
  char value[HISTORY_VALUE_SIZE];
  GetKeyString(text, key, value);
  CHugeFixedPoint<10, 10> amount;
  char out[HISTORY_VALUE_SIZE] = {};
  if (!FindKeyValue(text, key) || !CHugeFixedPoint<10, 10>::Translate(value, amount) ||
      !m_Translate.CreateCurrStr(out, "%.0f", amount))
    return std::string();
  return out;
}

// Totals over 21 show the local "Bust" string, or the English word without local resources.
std::string CBlackJackHistory::ValueText(int32_t value) const {
  if (value > kBust) {
    const CResData* local = GetLocalResources();
    return local ? local->GetResString(BLACKJACK_STRING_BUST, "Bust") : "Bust";
  }
  return std::to_string(value);
}

void CBlackJackHistory::HandTexts(const char* roundText, std::string& hand, std::string& split) const {
  const SBlackJackCards cards = xBlackJackCards(roundText, "CARDS=");
  const SBlackJackCards splitCards = xBlackJackCards(roundText, "CARDSSPLIT=");
  const int32_t value = xBlackJackHandValue(cards);
  split.clear();
  // Only a two-card 21 with no split hand shows "BlackJack". A split round's 21 shows the number,
  // and split stays empty then.
  if (value == kBust && cards.Count() == 2 && splitCards.Count() == 0) {
    const CResData* local = GetLocalResources();
    hand = local ? local->GetResString(BLACKJACK_STRING_BLACKJACK, "BlackJack") : "BlackJack";
    return;
  }
  hand = ValueText(value);
  if (splitCards.Count() > 0) split = ValueText(xBlackJackHandValue(splitCards));
}

int32_t CBlackJackHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  // The framework's other rows (bet clicks among them) make no row of this view.
  if (record->m_Kind != HISTORY_KIND_HAND) return 1;
  const char* text = record->RoundText();
  // HandleRoundData increments m_HandCounter after each row, so only the first hand record of a
  // round sees the counters equal.
  const bool first = m_HandCounter == m_RoundCounter;

  // Later hands leave the round, name, dealer and balance cells empty.
  const std::string round = first ? std::to_string(m_RoundCounter) : std::string();
  std::string bet = Money(text, "BET=");
  const std::string bet2 = Money(text, "BET2=");
  if (!bet2.empty()) bet += ", " + bet2;
  std::string hand, split;
  HandTexts(text, hand, split);
  if (!split.empty()) hand += ", " + split;
  const std::string dealer = first ? std::to_string(xBlackJackHandValue(xBlackJackCards(text, "DLRCARDS="))) : "";
  char details[HISTORY_VALUE_SIZE];
  GetKeyString(text, "DET=", details);

  AddCell(round.c_str(), nullptr);
  AddCell(first ? record->m_Name : "", nullptr);
  AddCell(bet.c_str(), nullptr);
  // The side-bet column exists only for that game id, so its rows have one more cell.
  if (GetGameId() == BLACKJACK_SIDEBET_GAME) AddCell(Money(text, "S7BET=").c_str(), nullptr);
  AddCell(hand.c_str(), nullptr);
  AddCell(dealer.c_str(), nullptr);
  AddCell(details, nullptr);
  AddCell(Money(text, "WIN=").c_str(), nullptr);
  AddCell(first ? Money(text, "NEWBAL=").c_str() : "", nullptr);
  CHistoryRow* row = EndRow();
  if (!row) return 1;
  // A later hand is linked to the row before it, the first hand or an earlier later hand of the
  // same round.
  if (!first && m_pPreviousRow) row->FollowRow(m_pPreviousRow);
  ++m_HandCounter;
  // On failure the row is deleted and 0 is returned; m_pPreviousRow keeps the last row that was
  // added.
  if (!row->GetRecords().InsertLast(record) || !rows.InsertLast(row)) {
    delete row;
    return 0;
  }
  m_pPreviousRow = row;
  return 1;
}

// The card list and controls must load first; the three card controls are then made and all
// controls hidden until a round is shown.
int32_t CBlackJackHistory::InitGraphics(CDialog* host) {
  if (!LoadCardList() || !LoadControls(host, nullptr) ||
      !MakeCardControls({IDC_BJHIST_CARDS, IDC_BJHIST_SPLITCARDS, IDC_BJHIST_DEALERCARDS}))
    return 0;
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

void CBlackJackHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  // Only one selected record is drawn. With none, or several, the previous display stays.
  if (records.GetNumNodes() != 1) return;
  const char* text = FirstRoundText(records);
  SetControlState(-1, XGUI_RELEASED);
  std::string hand, split;
  HandTexts(text, hand, split);
  ShowCardsInControl(IDC_BJHIST_CARDS, xBlackJackCards(text, "CARDS="));
  ShowControlText(IDC_BJHIST_VALUE, hand.c_str(), 0);
  const SBlackJackCards splitCards = xBlackJackCards(text, "CARDSSPLIT=");
  if (splitCards.Count() == 0) {
    SetControlState(IDC_BJHIST_SPLITCARDS, XGUI_HIDDEN);
    SetControlState(IDC_BJHIST_SPLITVALUE, XGUI_HIDDEN);
  } else if (CControlBase* cards = FindControl(IDC_BJHIST_CARDS)) {
    ShowCardsInControl(IDC_BJHIST_SPLITCARDS, splitCards);
    ShowControlText(IDC_BJHIST_SPLITVALUE, split.c_str(), 0);
    int32_t x = 0, y = 0;
    cards->GetPos(x, y);
    // Beside the player's own cards, however many the split hand holds.
    const SBlackJackCards own = xBlackJackCards(text, "CARDS=");
    // For example, x 100, spacing 15, card width 70 and three own cards give 100+20+30+70 = 220.
    // The max keeps one card's width when the count is 0.
    const int32_t right = x + 20 + GetCardSpacing() * (std::max(own.Count(), 1) - 1) + GetCardWidth();
    for (int32_t id : {IDC_BJHIST_SPLITCARDS, IDC_BJHIST_SPLITVALUE})
      if (CControlBase* c = FindControl(id)) {
        int32_t cx = 0, cy = 0;
        c->GetPos(cx, cy);
        c->SetPos(right, cy);
      }
  }
  const SBlackJackCards dealer = xBlackJackCards(text, "DLRCARDS=");
  ShowCardsInControl(IDC_BJHIST_DEALERCARDS, dealer);
  ShowControlText(IDC_BJHIST_DEALERVALUE, std::to_string(xBlackJackHandValue(dealer)).c_str(), 0);
}
