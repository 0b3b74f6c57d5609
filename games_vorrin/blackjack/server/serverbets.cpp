// What the clients send the blackjack server table: bets, insurance answers (and, in
// serveractions.cpp, decisions); the closing of the bets and the insurance result.
#include "ostrel/system/debug.h"
#include "ostrelcomm/commnode.h"
#include "server/servertable.h"

namespace {
// Chunks one record may carry before the rest is left unread.
}  // namespace

// Enters the next chunk named name in the received record and answers 1 on every return. Chunks
// that cannot be entered are stepped past with NextItem. When none are left, seat is -1. A chunk
// is handed back only for a seat below KAVO_NUM_SEATS whose connection is held by the same player
// id; any other chunk is left and the search goes on. The caller must leave each chunk it gets.
int32_t CBlackJackServerTable::NextClientChunk(const char* name, int32_t& seat, int32_t& playerId) {
  CCommNode* node = GetTableNode();
  for (;;) {
    playerId = 0;
    if (!RecvEnterPrivatePlayerData(node, seat, playerId, name)) {
      // Values that cannot be read: step past the chunk.
      if (!node->m_RecvKCBL.NextItem(0)) {
        seat = -1;
        return 1;
      }
      continue;
    }
    // Entering gave seat -1, which means no chunk is left.
    if (seat == -1) return 1;
    const CPlayerConnection* connection = seat < KAVO_NUM_SEATS ? GetPlayerConnection(seat) : nullptr;
    if (connection && connection->IsHeld() && connection->m_PlayerId == playerId) return 1;
    RecvExitPrivatePlayerData(node);
  }
}

int32_t CBlackJackServerTable::HandleBetPacket() {
  // At a one-deck table, chosen by the flag or by the game id, bets are taken only with exactly
  // one seat occupied. Otherwise every user is crashed and nothing is read.
  if ((m_OneDeck || GetGameId() == KAVO_GAMEID_ONEDECK) && OccupiedSeats() != 1) {
    CrashAllUsers();
    return 1;
  }
  CCommNode* node = GetTableNode();
  int32_t seat = -1, playerId = 0;
  for (int32_t n = 0; n < KAVO_SERVER_MAX_CHUNKS && NextClientChunk(KAVO_MSG_PLAYERBET, seat, playerId) && seat != -1; ++n) {
    CBlackJackServerPlayer* record = GetPlayer(seat);
    // The flag is read before GetIncomingBets, which can set it through TakeBet. A bet is
    // therefore logged when the seat had no bet flag before it.
    const int32_t flagged = HasPlayerBet(seat);
    const int32_t taken = record->GetIncomingBets();
    RecvExitPrivatePlayerData(node);
    if (!taken) {
      CrashUser(playerId);
      continue;
    }
    if (!flagged) GetPlayerHistoryLogger().BetClick(seat, record->GetBet(), -1);
  }
  return 1;
}

// Acts on every seat held by the same player as seat, and does nothing when seat is not held.
// Unflagged seats lose their bet silently. Flagged seats with a bet below m_MinTable lose their
// flag, bet and final flag, and get a table info. For example, with a minimum of 5, a flagged bet
// of 2 is cleared.
int32_t CBlackJackServerTable::RemoveBetFlagForInvalidPlayers(int32_t seat) {
  const CPlayerConnection* given = GetPlayerConnection(seat);
  if (!given || !given->IsHeld()) return 1;
  for (int32_t i = 0; i < KAVO_NUM_SEATS; ++i) {
    const CPlayerConnection* connection = GetPlayerConnection(i);
    CBlackJackServerPlayer* record = GetPlayer(i);
    if (!connection || !record || connection->m_PlayerId != given->m_PlayerId) continue;
    if (!HasPlayerBet(i)) {
      record->SetBet(TMoney());
      record->GetTotalStake();
    } else if (record->GetBet() < m_MinTable) {
      SetBetFlag(i, 0);
      record->SetBet(TMoney());
      record->SetFinalFlag(0);
      record->GetTotalStake();
      if (!record->SendTableInfo(1, 1)) return 0;
    }
  }
  return 1;
}

// ---- insurance ----

int32_t CBlackJackServerTable::AnswerInsurance(int32_t seat, int32_t wanted) {
  // SetInsurance can turn a wanted 1 into 0 when the money is short. The broadcast carries the
  // stored value, not the asked one. Records at KAVO_NUM_SEATS and above are refused.
  CBlackJackServerPlayer* record = GetPlayer(seat);
  if (!record || seat >= KAVO_NUM_SEATS) return 0;
  const int32_t stored = record->SetInsurance(wanted);
  CCommNode* node = GetTableNode();
  return node->SendInit() && node->NewItem(KAVO_ITEM_SLOT, KLONG, seat, KEND) &&
         node->NewItem(KAVO_ITEM_INSURANCE, KLONG, stored, KEND) && node->SendKCBLPacket();
}

// Applies each seat's insurance answer. A chunk without the answer item crashes its user.
int32_t CBlackJackServerTable::ReadInsurance() {
  CCommNode* node = GetTableNode();
  int32_t seat = -1, playerId = 0;
  for (int32_t n = 0; n < KAVO_SERVER_MAX_CHUNKS && NextClientChunk(KAVO_MSG_INSURANCE, seat, playerId) && seat != -1; ++n) {
    int32_t wanted = 0;
    const int32_t read = node->m_RecvKCBL.GetItem(KAVO_ITEM_INSURANCE, KLONG, &wanted, KEND);
    RecvExitPrivatePlayerData(node);
    if (!read) {
      CrashUser(playerId);
      continue;
    }
    // An answer counts once; a seat outside the round has none to give.
    if (!IsBettingSeat(seat) || GetPlayer(seat)->HasAnsweredInsurance()) continue;
    if (!AnswerInsurance(seat, wanted)) return 0;
  }
  return 1;
}

int32_t CBlackJackServerTable::ResolveInsurance(int32_t& pays) {
  // Insurance pays only when the hole card is ten-valued.
  pays = KavoIsTenValue(m_HoleCard) ? 1 : 0;
  CCommNode* node = GetTableNode();
  if (!node->SendInit()) return 0;
  // Every betting seat, from the highest index down, gets an insurance-win chunk in one packet.
  // The win is the seat's bet when it took insurance and it pays, else zero. For example, bet 10
  // with a stake of 5 wins 10.
  for (int32_t seat = KAVO_NUM_SEATS - 1; seat >= 0; --seat) {
    if (!IsBettingSeat(seat)) continue;
    CBlackJackServerPlayer* record = GetPlayer(seat);
    record->ResolveInsurance(pays);
    const TMoney win = record->HasAnsweredInsurance() && record->IsInsured() && pays ? record->GetBet() : TMoney();
    if (!SendEnterPlayerData(node, seat, GetPlayerConnection(seat)->m_PlayerId, KAVO_MSG_INSURANCEWIN) ||
        !node->NewItem(KAVO_ITEM_WINAMOUNT, KMONEY, &win, KEND) || !SendExitPlayerData(node))
      return 0;
  }
  if (!node->NewItem(KAVO_ITEM_PAYS, KLONG, pays, KEND)) return 0;
  // The hole card is revealed in the packet only when insurance pays.
  if (pays && !node->NewItem(KAVO_ITEM_CARD, KLONG, m_HoleCard, KEND)) return 0;
  return node->SendKCBLPacket();
}
