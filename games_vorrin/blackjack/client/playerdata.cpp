/*
 * Keeps one seat's hand on the client: which pockets of the table's card table hold its cards, the
 * round's bets, wins and flags, and the money sums derived from them. Attach must come first,
 * because it links the table and maps the seat to its pockets, and Pocket gives null without a
 * table. Cards go to the current hand's pocket: the seat's own before DoSplit, and one of two
 * split pockets after it. The Read methods fill bets and results from server packets, and
 * GetRoundNet then adds the hands' nets and the insurance net from those fields.
 */
#include "client/playerdata.h"

#include "client/clienttable.h"
#include "handvalue.h"
#include "kavoprotocol.h"
#include "ostrelcomm/commnode.h"

namespace {
using TMoney = CBlackJackPlayerData::TMoney;

// Function-local statics are built once on first use and shared by the money sums below.
const TMoney& Half() {
  static const TMoney half("0.5");
  return half;
}
const TMoney& Quarter() {
  static const TMoney quarter("0.25");
  return quarter;
}
const TMoney& OneAndAHalf() {
  static const TMoney factor("1.5");
  return factor;
}
// Money the server may send: present, not negative, not flagged.
bool IsSoundAmount(const TMoney& m) { return !m.GetError() && !m.IsNegative(); }
}  // namespace

// ---- the seat ----

void CBlackJackPlayerData::Attach(CBlackJackClientTable* table, int32_t seat, int32_t isDealer) {
  m_pTable = table;
  m_Seat = seat;
  m_IsDealer = isDealer ? 1 : 0;
  // Without a table, the seat count falls back to KAVO_NUM_SEATS.
  const int32_t seats = table ? table->GetNumSlots() : KAVO_NUM_SEATS;
  // Split pockets follow all the seat pockets, two per seat. With 5 seats, seat 0 uses 6 and 7,
  // and seat 2 uses 10 and 11.
  m_PocketHand1 = seats + 2 * seat + 1;
  m_PocketHand2 = seats + 2 * seat + 2;
}

int32_t CBlackJackPlayerData::GetCurrentPocket() const {
  if (!m_Split) return m_Seat;
  return m_CurrentHand == KAVO_HAND_1 ? m_PocketHand1 : m_PocketHand2;
}

CPocket* CBlackJackPlayerData::Pocket(int32_t p) const {
  return m_pTable ? m_pTable->GetCardTable().GetPocket(p) : nullptr;
}

int32_t CBlackJackPlayerData::AddCard(int32_t code) {
  CPocket* pocket = Pocket(GetCurrentPocket());
  // Only card codes that pass KavoIsCard are added.
  if (!pocket || !KavoIsCard(code)) return 0;
  const int32_t most = m_pTable->GetMaxCardsInPocket();
  // A limit of zero or less means no limit. A pocket already at the limit refuses the card.
  if (most > 0 && pocket->GetNumCards() >= most) return 0;
  return pocket->AddCard(code);
}

int32_t CBlackJackPlayerData::GetNumCards() const {
  const CPocket* pocket = Pocket(GetCurrentPocket());
  return pocket ? pocket->GetNumCards() : 0;
}

int32_t CBlackJackPlayerData::RemoveCards() {
  CPocket* pocket = Pocket(GetCurrentPocket());
  return pocket ? pocket->RemoveCards() : 0;
}

int32_t CBlackJackPlayerData::GetHandTotals(int32_t& soft, int32_t& hard) const {
  soft = hard = 0;
  const CPocket* pocket = Pocket(GetCurrentPocket());
  if (!pocket) return 0;
  int32_t cards[FENNIC_POCKET_CARDS];
  const int32_t n = pocket->GetNumCards();
  for (int32_t i = 0; i < n; ++i) cards[i] = pocket->GetCard(i);
  return GetHandValue(cards, n, soft, hard);
}

int32_t CBlackJackPlayerData::CanDouble(const TMoney& freeMoney) const {
  // Doubling needs exactly two cards, and the current hand's bet must fit the free money. GetBet
  // maps hands 0 and 1 to the main bet.
  if (GetNumCards() != 2) return 0;
  if (GetBet(m_Split ? m_CurrentHand : KAVO_HAND_1) > freeMoney) return 0;
  const std::vector<int32_t>& sums = m_pTable->GetValidDoubleSums();
  // An empty list allows doubling on any total. Otherwise the soft or the hard total must equal a
  // listed sum.
  if (sums.empty()) return 1;
  int32_t soft = 0, hard = 0;
  GetHandTotals(soft, hard);
  for (int32_t sum : sums)
    if (sum == soft || sum == hard) return 1;
  return 0;
}

int32_t CBlackJackPlayerData::CanSplit(const TMoney& freeMoney) {
  // Only one split per round. Both cards must be equal by KavoCardValue.
  if (m_Split) return 0;
  const CPocket* pocket = Pocket(m_Seat);
  if (!pocket || pocket->GetNumCards() != 2) return 0;
  if (KavoCardValue(pocket->GetCard(0)) != KavoCardValue(pocket->GetCard(1))) return 0;
  // The cost includes any insurance, and the call also rewrites m_TotalStake.
  return GetTotalStake(1) > freeMoney ? 0 : 1;
}

int32_t CBlackJackPlayerData::DoSplit() {
  CPocket* seat = Pocket(m_Seat);
  CPocket* hand1 = Pocket(m_PocketHand1);
  CPocket* hand2 = Pocket(m_PocketHand2);
  if (m_Split || !seat || !hand1 || !hand2 || seat->GetNumCards() != 2) return 0;
  const int32_t first = seat->GetCard(0), second = seat->GetCard(1);
  // The seat pocket is emptied and one card goes into each split pocket. Play then starts on hand
  // 1.
  seat->RemoveCards();
  hand1->AddCard(first);
  hand2->AddCard(second);
  m_Split = 1;
  m_CurrentHand = KAVO_HAND_1;
  // A refused split and a split of non-aces both return 0. Only a split of two aces returns 1.
  return KavoIsAce(first) && KavoIsAce(second) ? 1 : 0;
}

void CBlackJackPlayerData::MarkDoubled() {
  // Without a split, a double always marks the first hand.
  if (m_Split && m_CurrentHand == KAVO_HAND_2)
    m_Doubled2 = 1;
  else
    m_Doubled1 = 1;
}

void CBlackJackPlayerData::MarkDone() {
  if (!m_Split)
    m_DoneUnsplit = 1;
  else if (m_CurrentHand == KAVO_HAND_1)
    m_DoneHand1 = 1;
  else
    m_DoneHand2 = 1;
}

int32_t CBlackJackPlayerData::IsDone(int32_t hand) const {
  switch (hand) {
    case KAVO_HAND_UNSPLIT: return m_DoneUnsplit;
    case KAVO_HAND_1: return m_DoneHand1;
    case KAVO_HAND_2: return m_DoneHand2;
    default: return 0;
  }
}

TMoney CBlackJackPlayerData::GetFreeMoney() const {
  return m_pTable ? m_pTable->GetSeatFreeMoney(m_Seat) : TMoney();
}

int32_t CBlackJackPlayerData::SetInsured(int32_t wanted) {
  // Insurance is kept only when half the main bet fits the free money. A bet of 20 with 9 free
  // refuses it; with 10 free it stays.
  m_Insured = wanted && m_Bet * Half() <= GetFreeMoney() ? wanted : 0;
  return m_Insured;
}

// ---- indexed accessors ----

TMoney CBlackJackPlayerData::GetBet(int32_t hand) const {
  // Indexes 0 and 1 both name the main bet and 2 the second split bet. Any other index reads as
  // zero, and the setters ignore it.
  if (hand == 0 || hand == 1) return m_Bet;
  return hand == 2 ? m_BetHand2 : TMoney();
}
void CBlackJackPlayerData::SetBet(int32_t hand, const TMoney& amount) {
  if (hand == 0 || hand == 1) m_Bet = amount;
  else if (hand == 2) m_BetHand2 = amount;
}
TMoney CBlackJackPlayerData::GetReportedBet(int32_t hand) const {
  if (hand == 0 || hand == 1) return m_ReportedBet;
  return hand == 2 ? m_ReportedBetHand2 : TMoney();
}
void CBlackJackPlayerData::SetReportedBet(int32_t hand, const TMoney& amount) {
  if (hand == 0 || hand == 1) m_ReportedBet = amount;
  else if (hand == 2) m_ReportedBetHand2 = amount;
}
TMoney CBlackJackPlayerData::GetWin(int32_t hand) const {
  if (hand == 0 || hand == 1) return m_WinAmount1;
  return hand == 2 ? m_WinAmount2 : TMoney();
}
void CBlackJackPlayerData::SetWin(int32_t hand, const TMoney& amount) {
  if (hand == 0 || hand == 1) m_WinAmount1 = amount;
  else if (hand == 2) m_WinAmount2 = amount;
}
int32_t CBlackJackPlayerData::GetWinCondition(int32_t hand) const {
  if (hand == 0 || hand == 1) return m_WinCondition1;
  return hand == 2 ? m_WinCondition2 : 0;
}

// ---- the round's money ----

int32_t CBlackJackPlayerData::CommitRestoredBet(const TMoney& stake) {
  // A restore needs a saved bet that is positive and has no error. The stake must pass player
  // protection and fit the free money, and either failure resets the staged bet.
  if (!m_pTable || m_OldBet.GetError() || !(m_OldBet > TMoney())) return 0;
  m_pTable->PlayerProtectionSetBet(stake);
  char* message = nullptr;
  if (!m_pTable->PlayerProtectionValidateBet(message) || stake > m_pTable->GetSeatFreeMoney(m_Seat)) {
    m_pTable->PlayerProtectionResetBet();
    return 0;
  }
  // The bet is committed first. Then the bet takes the old amount while the total stake takes the
  // amount passed in.
  m_pTable->PlayerProtectionCommitBet();
  m_Bet = m_OldBet;
  m_TotalStake = stake;
  m_BetPlaced = 1;
  return 1;
}

int32_t CBlackJackPlayerData::RestoreOldBet() { return CommitRestoredBet(m_OldBet); }

void CBlackJackPlayerData::SaveOldBet() {
  m_OldBet = m_Bet;
  // Saving also resets the total stake to the bare bet.
  m_TotalStake = m_Bet;
}

void CBlackJackPlayerData::Reset() {
  m_Bet = m_BetHand2 = m_ReportedBet = m_ReportedBetHand2 = TMoney();
  m_WinAmount1 = m_WinAmount2 = m_InsuranceStake = m_TotalStake = TMoney();
  m_WinCondition1 = m_WinCondition2 = 0;
  m_Insured = m_BetPlaced = m_Won = m_Settled = 0;
  m_DoneUnsplit = m_DoneHand1 = m_DoneHand2 = 0;
  m_Doubled1 = m_Doubled2 = 0;
  m_Split = 0;
  // A reset leaves hand 2 current; DoSplit later sets hand 1.
  m_CurrentHand = KAVO_HAND_2;
  // All three of the seat's pockets are emptied.
  for (int32_t p : {m_Seat, m_PocketHand1, m_PocketHand2})
    if (CPocket* pocket = Pocket(p)) pocket->RemoveCards();
}

TMoney CBlackJackPlayerData::GetTotalStake(int32_t withInsurance) {
  // The sum is also stored in m_TotalStake, so each call overwrites that field.
  m_TotalStake = m_Bet + m_BetHand2;
  // Insurance adds half the main bet, or a quarter once hand 1 is doubled. Bet 20 adds 10; bet 40
  // with m_Doubled1 set also adds 10.
  if (withInsurance && m_Insured) m_TotalStake = m_TotalStake + m_Bet * (m_Doubled1 ? Quarter() : Half());
  return m_TotalStake;
}

TMoney CBlackJackPlayerData::GetTotalWin() { return m_WinAmount1 + m_WinAmount2; }

TMoney CBlackJackPlayerData::GetHandNet(int32_t hand, int32_t& end) const {
  // A natural paid before the settlement is won whatever the record's win says by now; a win
  // amount is the net win, and a zero one is a push or the lost bet, as the condition tells.
  if (m_Won && hand != KAVO_HAND_2) {
    end = KAVO_HANDEND_WON;
    // A paid natural nets 1.5 times the bet, so 20 gives 30. This never applies to the second
    // split hand.
    return m_Bet * OneAndAHalf();
  }
  if (GetWin(hand) > TMoney()) {
    end = KAVO_HANDEND_WON;
    return GetWin(hand);
  }
  if (GetWinCondition(hand) == KAVO_WIN_PUSH) {
    end = KAVO_HANDEND_PUSH;
    return TMoney();
  }
  if (GetWinCondition(hand) == KAVO_WIN_RETURNED) {
    end = KAVO_HANDEND_RETURNED;
    return TMoney();
  }
  end = KAVO_HANDEND_LOST;
  // A lost hand nets minus its bet: 20 gives -20.
  return TMoney() - GetBet(hand);
}

int32_t CBlackJackPlayerData::GetPlayedHands(int32_t (&hands)[2]) const {
  // In the order they are played: the second split hand first.
  if (m_Split) {
    hands[0] = KAVO_HAND_2;
    hands[1] = KAVO_HAND_1;
    return 2;
  }
  hands[0] = KAVO_HAND_UNSPLIT;
  // An unsplit seat counts one hand only if it has a positive bet or a paid natural; otherwise it
  // counts none.
  return GetBet(KAVO_HAND_1) > TMoney() || m_Won ? 1 : 0;
}

TMoney CBlackJackPlayerData::GetRoundNet(int32_t insurancePays) {
  TMoney net;
  int32_t hands[2] = {};
  const int32_t count = GetPlayedHands(hands);
  for (int32_t h = 0; h < count; ++h) {
    int32_t end = KAVO_HANDEND_LOST;
    net += GetHandNet(hands[h], end);
  }
  TMoney insurance;
  // The insurance net is added only for an insured seat.
  if (GetInsuranceNet(insurancePays, insurance)) net += insurance;
  return net;
}

int32_t CBlackJackPlayerData::GetInsuranceNet(int32_t insurancePays, TMoney& net) {
  net = TMoney();
  if (!m_Insured) return 0;
  // A paid insurance's record holds its win; a lost one takes its stake.
  const TMoney stake = GetTotalStake(1) - GetTotalStake(0);
  // When paid, m_InsuranceStake holds the win, which RecvInsuranceResult stores there from the
  // server's result.
  net = insurancePays ? m_InsuranceStake : TMoney() - stake;
  return 1;
}

// ---- packet items ----

int32_t CBlackJackPlayerData::ReadMoneyItem(CCommNode* node, const char* name, TMoney& into) {
  TMoney value;
  CKCBL& record = node->m_RecvKCBL;
  // FirstItem rewinds before each lookup, so items may arrive in any order. The target changes
  // only for sound money.
  if (!record.FirstItem() || !record.GetItem(name, KMONEY, &value, KEND) || !IsSoundAmount(value)) return 0;
  into = value;
  return 1;
}

int32_t CBlackJackPlayerData::ReadLongItem(CCommNode* node, const char* name, int32_t& into) {
  CKCBL& record = node->m_RecvKCBL;
  return record.FirstItem() && record.GetItem(name, KLONG, &into, KEND);
}

int32_t CBlackJackPlayerData::ReadWinItems(CCommNode* node, SWinItems& items) {
  if (!node || !ReadMoneyItem(node, KAVO_ITEM_WINAMOUNT, items.Win) ||
      !ReadLongItem(node, KAVO_ITEM_WINCONDITION, items.Condition) ||
      !ReadMoneyItem(node, KAVO_ITEM_BET, items.Bet) || !ReadMoneyItem(node, KAVO_ITEM_BETHAND2, items.BetHand2) ||
      !ReadLongItem(node, KAVO_ITEM_SPLIT, items.Split))
    return 0;
  // Every item must read, and the split index must lie from KAVO_HAND_UNSPLIT to KAVO_HAND_2.
  return items.Split >= KAVO_HAND_UNSPLIT && items.Split <= KAVO_HAND_2;
}

void CBlackJackPlayerData::StoreWin(const SWinItems& items, int32_t& hand) {
  // A result for hand 2 fills the second slots; any other hand fills the first.
  hand = items.Split == KAVO_HAND_2 ? KAVO_HAND_2 : KAVO_HAND_1;
  if (hand == KAVO_HAND_2) {
    m_WinAmount2 = items.Win;
    m_WinCondition2 = items.Condition;
  } else {
    m_WinAmount1 = items.Win;
    m_WinCondition1 = items.Condition;
  }
  m_ReportedBet = items.Bet;
  m_ReportedBetHand2 = items.BetHand2;
  // The reported bets are overwritten whichever hand the result names, and the seat is flagged
  // settled.
  m_Settled = 1;
}

int32_t CBlackJackPlayerData::ReadWin(CCommNode* node, int32_t& hand) {
  SWinItems items;
  if (!ReadWinItems(node, items)) return 0;
  StoreWin(items, hand);
  return hand;
}

int32_t CBlackJackPlayerData::ReadTableInfo(CCommNode* node, int32_t& changed) {
  TMoney bet, betHand2;
  if (!node || !ReadMoneyItem(node, KAVO_ITEM_BET, bet) || !ReadMoneyItem(node, KAVO_ITEM_BETHAND2, betHand2))
    return 0;
  // Changed is set when either bet differs from the stored one. Both bets are then replaced.
  changed = bet != m_Bet || betHand2 != m_BetHand2 ? 1 : 0;
  m_Bet = bet;
  m_BetHand2 = betHand2;
  return 1;
}

int32_t CBlackJackPlayerData::WriteBet(CCommNode* node, int32_t finalFlag) {
  // Only the main bet is written, followed by the final flag.
  return node && node->NewItem(KAVO_ITEM_BET, KMONEY, &m_Bet, KEND) &&
         node->NewItem(KAVO_ITEM_FINALFLAG, KLONG, finalFlag, KEND);
}

// A bust record is accepted without reading any item.
int32_t CBlackJackPlayerData::ReadBust(CCommNode*) { return 1; }
