/*
 * Keeps a seat's one-unit side bet alongside the regular blackjack seat record. GetIncomingBets
 * decides the side-bet flag from the received record and the free money, then lets TakeBet handle
 * the regular bet. GetTotalStake folds the unit into m_TotalStake, so it is recomputed after every
 * change to the flag. Settlement, bust data, table info and saved state all read the same flag.
 */
#include "server/supersevenplayer.h"

#include "common/tables/servertablebase.h"
#include "ostrelcomm/commnode.h"
#include "server/servertable.h"
#include "server/settlement.h"

namespace {
// The side bet's fixed stake: one unit, never scaled by the regular bet.
const CHugeFixedPoint<10, 10> kUnit(1);
}  // namespace

void CSuperSevenServerPlayer::Reset() {
  CBlackJackServerPlayer::Reset();
  m_SideBet = 0;
}

int32_t CSuperSevenServerPlayer::GetIncomingBets() {
  CKCBL& record = m_pTable->GetTableNode()->m_RecvKCBL;
  TMoney bet;
  int32_t finalFlag = 0, side = 0;
  // Each lookup rewinds with FirstItem, so the three items may come in any order. A missing item
  // rejects the bets and leaves m_SideBet as it was.
  if (!record.FirstItem() || !record.GetItem(KAVO_ITEM_BET, KMONEY, &bet, KEND) || !record.FirstItem() ||
      !record.GetItem(KAVO_ITEM_SUPERSEVEN, KBOOL, &side, KEND) || !record.FirstItem() ||
      !record.GetItem(KAVO_ITEM_FINALFLAG, KLONG, &finalFlag, KEND))
    return 0;
  TMoney free;
  if (!ReadFreeMoney(free, 1, "CSuperSevenServerPlayer::GetIncomingBets: stova call returned error:%s")) return 0;
  // The regular bet is checked against what the side bet leaves.
  m_SideBet = side && bet > 0 && !bet.GetError() && free >= bet + kUnit ? 1 : 0;
  if (!TakeBet(bet, finalFlag)) return 0;
  // A side bet stands only beside a positive regular bet, so a bet taken as zero drops it.
  if (!(m_Bet > 0)) m_SideBet = 0;
  // Refreshes m_TotalStake with the flag just decided.
  GetTotalStake();
  return 1;
}

CSuperSevenServerPlayer::TMoney CSuperSevenServerPlayer::GetTotalStake() {
  CBlackJackServerPlayer::GetTotalStake();
  // Example: a regular total of 10 with the side bet gives 11.
  if (m_SideBet) m_TotalStake += kUnit;
  return m_TotalStake;
}

int32_t CSuperSevenServerPlayer::AddTableInfoItems(CCommNode* node, int32_t successFlag) {
  return CBlackJackServerPlayer::AddTableInfoItems(node, successFlag) &&
         node->NewItem(KAVO_ITEM_SUPERSEVEN, KBOOL, m_SideBet, KEND);
}

int32_t CSuperSevenServerPlayer::SideBetWinUnits() const {
  return m_Split ? KavoSideBetWin(m_Cards2, m_Count2) : KavoSideBetWin(m_Cards1, m_Count1);
}

int32_t CSuperSevenServerPlayer::SideBetPart(SSideBetSettlement& side) const {
  side.Stake = m_SideBet ? kUnit : TMoney();
  side.Win = TMoney();
  return 1;
}

int32_t CSuperSevenServerPlayer::Settle(int32_t dealerSoft, int32_t dealerHard, int32_t dealerCount) {
  SSideBetSettlement side;
  // After a split the side bet is settled with the first hand only, so it is never paid twice.
  if (m_SideBet && GetHandNumber() != KAVO_HAND_2) {
    side.Stake = kUnit;
    side.Win = TMoney(SideBetWinUnits());
  }
  return SettleHand(dealerSoft, dealerHard, dealerCount, &side);
}

int32_t CSuperSevenServerPlayer::AddBustData(CCommNode* node) {
  const TMoney win(m_SideBet ? SideBetWinUnits() : 0);
  return node->NewItem(KAVO_ITEM_SSWIN, KMONEY, &win, KEND);
}

int32_t CSuperSevenServerPlayer::SaveState(CServerTableBase& store) {
  return CBlackJackServerPlayer::SaveState(store) && store.SSAddLong(static_cast<uint32_t>(m_SideBet));
}

int32_t CSuperSevenServerPlayer::RestoreState(CServerTableBase& store) {
  if (!CBlackJackServerPlayer::RestoreState(store)) return 0;
  m_SideBet = store.SSGetLong() ? 1 : 0;
  // A store reporting itself short resets the whole seat, and the restore fails.
  if (store.SSIsShort()) {
    Reset();
    return 0;
  }
  GetTotalStake();
  return 1;
}
