// The side-bet table's record: the one-unit SuperSeven bet rides along with the seat's bet.
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "fennic/pocket.h"
#include "kavoprotocol.h"
#include "ostrelcomm/commnode.h"

// Extends the blackjack seat record with a one-unit SuperSeven side bet carried as a 0/1 flag.
// Every stake total adds one unit while the flag is set, so restoring last round's bet commits the
// old bet plus a unit and copies the saved flag back only once that commit succeeds. Server nodes
// supply the bets, the side flag and the side win, and the bet written back carries the flag. The
// side net is the win, or minus one unit when nothing was won.
int32_t CSuperSevenPlayerData::RestoreOldBet() {
  const TMoney stake = m_PreviousSideBet ? m_OldBet + Unit() : m_OldBet;
  if (!CommitRestoredBet(stake)) return 0;
  m_SideBet = m_PreviousSideBet;
  return 1;
}

void CSuperSevenPlayerData::SaveOldBet() {
  CBlackJackPlayerData::SaveOldBet();
  m_PreviousSideBet = m_SideBet;
  // The side unit is added on top of whatever total the base save leaves in m_TotalStake.
  if (m_SideBet) m_TotalStake = m_TotalStake + Unit();
}

void CSuperSevenPlayerData::Reset() {
  CBlackJackPlayerData::Reset();
  m_SSWin = TMoney();
  m_SideBet = 0;
  m_SideBetShown = 0;
}

CSuperSevenPlayerData::TMoney CSuperSevenPlayerData::GetTotalStake(int32_t withInsurance) {
  // Only the base call's effect on m_TotalStake is used; its result is dropped and the unit is
  // added afterwards.
  CBlackJackPlayerData::GetTotalStake(withInsurance);
  if (m_SideBet) m_TotalStake = m_TotalStake + Unit();
  return m_TotalStake;
}

CSuperSevenPlayerData::TMoney CSuperSevenPlayerData::GetTotalWin() {
  return CBlackJackPlayerData::GetTotalWin() + m_SSWin;
}

CSuperSevenPlayerData::TMoney CSuperSevenPlayerData::GetRoundNet(int32_t insurancePays) {
  TMoney side;
  return CBlackJackPlayerData::GetRoundNet(insurancePays) + (GetSideNet(side) ? side : TMoney());
}

int32_t CSuperSevenPlayerData::GetSideNet(TMoney& net) {
  net = TMoney();
  // A lost unit left the record's side bet when it flew to the dealer; it was shown all the same.
  if (!m_SideBet && !m_SideBetShown) return 0;
  // A bet returned undealt took its side bet back with it: no result of its own.
  if (GetWinCondition(KAVO_HAND_1) == KAVO_WIN_RETURNED) return 0;
  // Any positive win is the net; otherwise the stake is lost, so with SSWin 0 and a unit of 1 the
  // net is -1.
  net = m_SSWin > TMoney() ? m_SSWin : TMoney() - Unit();
  return 1;
}

int32_t CSuperSevenPlayerData::ReadWin(CCommNode* node, int32_t& hand) {
  SWinItems items;
  TMoney ssWin;
  if (!ReadWinItems(node, items) || !ReadMoneyItem(node, KAVO_ITEM_SSWIN, ssWin)) return 0;
  StoreWin(items, hand);
  m_SSWin = ssWin;
  // The hand filled in by StoreWin is also the return value.
  return hand;
}

int32_t CSuperSevenPlayerData::ReadTableInfo(CCommNode* node, int32_t& changed) {
  TMoney bet, betHand2;
  int32_t sideBet = 0;
  if (!node || !ReadMoneyItem(node, KAVO_ITEM_BET, bet) || !ReadMoneyItem(node, KAVO_ITEM_BETHAND2, betHand2) ||
      !ReadLongItem(node, KAVO_ITEM_SUPERSEVEN, sideBet))
    return 0;
  // Any nonzero flag becomes 1, so a server value of 2 against a stored 1 is not reported as a
  // change.
  sideBet = sideBet ? 1 : 0;
  changed = bet != m_Bet || betHand2 != m_BetHand2 || sideBet != m_SideBet ? 1 : 0;
  m_Bet = bet;
  m_BetHand2 = betHand2;
  m_SideBet = sideBet;
  return 1;
}

int32_t CSuperSevenPlayerData::WriteBet(CCommNode* node, int32_t finalFlag) {
  // Each item is added only if the one before it succeeded.
  return node && node->NewItem(KAVO_ITEM_BET, KMONEY, &m_Bet, KEND) &&
         node->NewItem(KAVO_ITEM_SUPERSEVEN, KLONG, m_SideBet, KEND) &&
         node->NewItem(KAVO_ITEM_FINALFLAG, KLONG, finalFlag, KEND);
}

int32_t CSuperSevenPlayerData::ReadBust(CCommNode* node) {
  TMoney ssWin;
  // A bust node carries only the side win; the hand's own result is not read here.
  if (!node || !ReadMoneyItem(node, KAVO_ITEM_SSWIN, ssWin)) return 0;
  m_SSWin = ssWin;
  return 1;
}

int32_t CSuperSevenPlayerData::CountSevens() const {
  const CPocket* pocket = Pocket(GetCurrentPocket());
  int32_t sevens = 0;
  // With no pocket the loop does not run and the count is 0.
  for (int32_t i = 0; pocket && i < pocket->GetNumCards(); ++i)
    if (KavoCardRank(pocket->GetCard(i)) == KAVO_RANK_SEVEN) ++sevens;
  return sevens;
}
