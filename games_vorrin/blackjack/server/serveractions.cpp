// The seat's decisions: hit, stand, bust, double and split, the cards they deal and the turn
// they continue or end.
#include "common/cards/deck.h"
#include "common/database/stovaconn.h"
#include "common/database/stovaerrors.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/clock.h"
#include "ostrelcomm/commnode.h"
#include "server/servertable.h"

// ---- packets ----

int32_t CBlackJackServerTable::SendSeatChunk(int32_t seat, const char* name) {
  // Opens and sends one packet that holds a single player chunk, named by name, for the seat and
  // addressed with its player id. Double and Split use it to announce the decision before its card
  // is dealt. The && chain stops at the first step that fails and then answers 0. The seat's
  // connection is read without a check, so callers must pass a seat that has one.
  CCommNode* node = GetTableNode();
  return node->SendInit() && SendEnterPlayerData(node, seat, GetPlayerConnection(seat)->m_PlayerId, name) &&
         SendExitPlayerData(node) && node->SendKCBLPacket();
}

// Sends one dealt card. A dealer card goes out as a bare item. A seat's card goes inside that
// seat's chunk, with the hand number (0 unsplit, else 1 or 2), so the packet says which hand of a
// split the card joined.
int32_t CBlackJackServerTable::SendCardPacket(int32_t seat, int32_t code) {
  CCommNode* node = GetTableNode();
  if (!node->SendInit()) return 0;
  if (seat == KAVO_DEALER) return node->NewItem(KAVO_MSG_DEALERCARD, KLONG, code, KEND) && node->SendKCBLPacket();
  return SendEnterPlayerData(node, seat, GetPlayerConnection(seat)->m_PlayerId, KAVO_MSG_CARD) &&
         node->NewItem(KAVO_ITEM_CARD, KLONG, code, KEND) &&
         node->NewItem(KAVO_ITEM_SPLIT, KLONG, GetPlayer(seat)->GetHandNumber(), KEND) && SendExitPlayerData(node) &&
         node->SendKCBLPacket();
}

// Deals the next card of the shoe to the seat's current hand. Records at KAVO_NUM_SEATS and above
// need no connection, but a player seat without one gets no card. An empty shoe answers 0. A card
// the hand cannot take goes back into the shoe and is not sent.
int32_t CBlackJackServerTable::DealCard(int32_t seat) {
  CBlackJackServerPlayer* record = GetPlayer(seat);
  if (!record || !m_pShoe || (seat < KAVO_NUM_SEATS && !GetPlayerConnection(seat))) return 0;
  const int32_t code = m_pShoe->GetCard();
  if (!KavoIsCard(code)) {
    xprintf("CBlackJackServerTable::DealCard: the shoe is empty");
    return 0;
  }
  if (!record->AddCard(code)) {
    m_pShoe->AddCard(code);
    return 1;
  }
  // Counts the cards dealt since PlayAction zeroed the counter. StartTurn receives this count as
  // extra seconds. For example, a Hit deals one card, so the next turn runs for m_DecisionTime + 1
  // seconds.
  ++m_CardsSincePause;
  return SendCardPacket(seat, code);
}

// Deals a given code to the dealer rather than drawing it from the shoe. Answers 0 when the
// dealer's hand cannot take it.
int32_t CBlackJackServerTable::DealDealerCard(int32_t code) {
  if (!GetDealer()->AddCard(code)) return 0;
  ++m_CardsSincePause;
  return SendCardPacket(KAVO_DEALER, code);
}

// Sends the seconds the seat has for its decision, together with the server's current time.
int32_t CBlackJackServerTable::SendPlayerTimeOut(int32_t seconds) {
  CCommNode* node = GetTableNode();
  return node->SendInit() && node->NewItem(KAVO_ITEM_COMMAND, KSTRING, KAVO_MSG_PLAYERTIMEOUT, KEND) &&
         node->NewItem(KAVO_ITEM_TIMEOUT, KLONG, seconds, KEND) &&
         node->NewItem(KAVO_ITEM_SERVERTIME, KLONG, static_cast<int32_t>(xGetTime()), KEND) && node->SendKCBLPacket();
}

int32_t CBlackJackServerTable::SendTurnChunk(int32_t seat) {
  CCommNode* node = GetTableNode();
  return node->SendInit() && SendEnterPlayerData(node, seat, GetPlayerConnection(seat)->m_PlayerId, KAVO_MSG_TURN) &&
         node->NewItem(KAVO_ITEM_SPLIT, KLONG, GetPlayer(seat)->GetHandNumber(), KEND) && SendExitPlayerData(node) &&
         node->SendKCBLPacket();
}

// Moves the clients through the states TURN, the turn chunk, TIMEOUT, the timeout packet and
// WAITACTION, in that order. A failed send answers 0 and starts no timer.
int32_t CBlackJackServerTable::StartTurn(int32_t extraSeconds) {
  if (!SendChangeGameState(KAVO_GS_TURN) || !SendTurnChunk(m_CurrentSeat) || !SendChangeGameState(KAVO_GS_TIMEOUT) ||
      !SendPlayerTimeOut(m_DecisionTime + extraSeconds) || !SendChangeGameState(KAVO_GS_WAITACTION))
    return 0;
  // The server's timer is longer than the time the clients were told, by KAVO_ACTION_GRACE
  // seconds, and is set in milliseconds. For example, decision time 15 with one card dealt gives
  // (15 + 1 + grace) * 1000.
  SetTimeoutTime((m_DecisionTime + extraSeconds + KAVO_ACTION_GRACE) * 1000, -1);
  StartTimer();
  return 1;
}

// ---- receiving ----

int32_t CBlackJackServerTable::ReadAction(int32_t& action) {
  // Reads every player-action chunk, up to KAVO_SERVER_MAX_CHUNKS, and stops when NextClientChunk
  // reports seat -1. Only the first action from the current seat counts. Actions from other seats,
  // and later ones, are read and dropped. Answers 1 when an action was found.
  action = KAVO_ACTION_NONE;
  CCommNode* node = GetTableNode();
  int32_t seat = -1, playerId = 0, found = 0;
  for (int32_t n = 0; n < KAVO_SERVER_MAX_CHUNKS && NextClientChunk(KAVO_MSG_PLAYERACTION, seat, playerId) && seat != -1; ++n) {
    int32_t value = 0;
    const int32_t read = node->m_RecvKCBL.GetItem(KAVO_ITEM_ACTION, KLONG, &value, KEND);
    // The chunk is left before it is judged, so the next NextClientChunk starts after it whether
    // it is used, crashed or dropped.
    RecvExitPrivatePlayerData(node);
    if (!read) {
      // A chunk without a readable action item crashes its user, and reading goes on.
      CrashUser(playerId);
      continue;
    }
    if (seat != m_CurrentSeat || found) continue;
    action = value;
    found = 1;
  }
  return found;
}

// ---- decisions ----

CBlackJackServerTable::TMoney CBlackJackServerTable::FreeMoneyForDecision(int32_t seat) {
  // Computes the player's balance less what GetPendingCash reports for the player. A balance that
  // cannot be read drains the errors and gives zero. With zero, Double's check fails for any
  // positive bet and Split is refused.
  const int32_t playerId = GetPlayerConnection(seat)->m_PlayerId;
  CStovaConn* db = GetStova();
  TMoney balance;
  int32_t ok = 0;
  const int32_t read = db && db->GetUserCash(static_cast<uint32_t>(playerId), balance, ok);
  if (!read || !ok) {
    xDrainStovaErrors(db, "CBlackJackServerTable::PlayAction: stova call returned error:%s");
    return TMoney();
  }
  TMoney staked;
  GetPendingCash(staked, playerId);
  return balance - staked;
}

// Always answers 1 with turnDone set. With clearThinking set, the current seat's think mark goes
// and the bubbles are sent again.
int32_t CBlackJackServerTable::EndTurn(int32_t clearThinking, int32_t& turnDone) {
  turnDone = 1;
  if (clearThinking) {
    ClearThinking(m_CurrentSeat);
    SendThinkBubbles(0);
  }
  return 1;
}

// Runs only when the bonus is enabled and the current hand is exactly three sevens. It answers 0
// only when the state cannot be sent. A refused booking crashes the user and sets crashed, but
// still answers 1, so the caller can end the turn.
int32_t CBlackJackServerTable::CheckTripleSeven(int32_t& crashed) {
  crashed = 0;
  CBlackJackServerPlayer* record = GetPlayer(m_CurrentSeat);
  if (!m_TripleSevenEnabled || !record->IsTripleSeven()) return 1;
  if (!SendChangeGameState(KAVO_GS_TRIPLESEVEN)) return 0;
  if (!record->PayTripleSeven()) {
    NoteBookingRefused();
    CrashUser(GetPlayerConnection(m_CurrentSeat)->m_PlayerId);
    crashed = 1;
  }
  return 1;
}

// Hand 2 is played first, so when it is done play moves to hand 1. After DoSplit hand 1 holds one
// card, so it gets its second card before its turn starts.
int32_t CBlackJackServerTable::SwitchToHand1() {
  CBlackJackServerPlayer* record = GetPlayer(m_CurrentSeat);
  record->SetCurrentHand(KAVO_HAND_1);
  if (record->GetNumCards() < 2) {
    if (!SendChangeGameState(KAVO_GS_CARD) || !DealCard(m_CurrentSeat)) return 0;
    int32_t crashed = 0;
    if (!CheckTripleSeven(crashed)) return 0;
  }
  return StartTurn(m_CardsSincePause);
}

// Deals one card and keeps the turn going. When the triple-seven booking crashed the user, the
// turn ends without clearing the think mark.
int32_t CBlackJackServerTable::Hit(int32_t& turnDone) {
  if (!SendChangeGameState(KAVO_GS_CARD) || !DealCard(m_CurrentSeat)) return 0;
  int32_t crashed = 0;
  if (!CheckTripleSeven(crashed)) return 0;
  if (crashed) return EndTurn(0, turnDone);
  turnDone = 0;
  return StartTurn(m_CardsSincePause);
}

// On a split seat, standing on hand 2 passes to hand 1. Any other stand ends the turn and clears
// the think mark.
int32_t CBlackJackServerTable::Stand(int32_t& turnDone) {
  CBlackJackServerPlayer* record = GetPlayer(m_CurrentSeat);
  if (record->IsSplit() && record->GetCurrentHand() == KAVO_HAND_2) {
    turnDone = 0;
    return SwitchToHand1();
  }
  return EndTurn(1, turnDone);
}

// Sends the bust state and the seat's bust chunk. The current hand is marked bust only after the
// packet went out, so a failed send leaves it unmarked.
int32_t CBlackJackServerTable::SendBust() {
  CBlackJackServerPlayer* record = GetPlayer(m_CurrentSeat);
  CCommNode* node = GetTableNode();
  if (!SendChangeGameState(KAVO_GS_BUST) || !node->SendInit() ||
      !SendEnterPlayerData(node, m_CurrentSeat, GetPlayerConnection(m_CurrentSeat)->m_PlayerId, KAVO_MSG_BUST) ||
      !record->AddBustData(node) || !SendExitPlayerData(node) || !node->SendKCBLPacket())
    return 0;
  record->MarkBust();
  return 1;
}

int32_t CBlackJackServerTable::Bust(int32_t& turnDone) {
  if (!SendBust()) return 0;
  // Goes on as a stand, so a bust on hand 2 still passes to hand 1.
  return Stand(turnDone);
}

int32_t CBlackJackServerTable::Double(int32_t& turnDone) {
  CBlackJackServerPlayer* record = GetPlayer(m_CurrentSeat);
  // The double is taken only when CanDouble holds and the free money covers the current hand's
  // bet. For example, bet 10 with free 10 doubles to 20. When the check fails, no card is dealt,
  // but the turn still ends or passes to hand 1 as below.
  if (record->CanDouble() && FreeMoneyForDecision(m_CurrentSeat) >= record->GetHandBet()) {
    if (!SendChangeGameState(KAVO_GS_DOUBLE) || !SendSeatChunk(m_CurrentSeat, KAVO_MSG_DOUBLE) ||
        !SendChangeGameState(KAVO_GS_CARD) || !DealCard(m_CurrentSeat))
      return 0;
    // The bet is doubled only after the card has been dealt, so a failed deal leaves the stake
    // unchanged.
    record->DoubleHandBet();
    record->MarkDoubled(record->IsSplit() ? record->GetCurrentHand() : KAVO_HAND_1);
    int32_t soft = 0, hard = 0;
    record->GetTotals(soft, hard);
    // A hard total over 21 is a bust. Any other total is checked for triple seven.
    if (hard > 21) {
      if (!SendBust()) return 0;
    } else {
      int32_t crashed = 0;
      if (!CheckTripleSeven(crashed)) return 0;
    }
  }
  // The think mark is cleared here, which is why EndTurn is called with 0.
  ClearThinking(m_CurrentSeat);
  SendThinkBubbles(0);
  if (record->IsSplit() && record->GetCurrentHand() == KAVO_HAND_2) {
    turnDone = 0;
    return SwitchToHand1();
  }
  return EndTurn(0, turnDone);
}

int32_t CBlackJackServerTable::Split(int32_t& turnDone) {
  CBlackJackServerPlayer* record = GetPlayer(m_CurrentSeat);
  // A turn that ends here, refused or with split aces, takes the seat's think mark with it, as
  // every other end of a turn does: the next seat's marks would show it still thinking.
  if (!record->CanSplit() || FreeMoneyForDecision(m_CurrentSeat) < record->GetBet()) return EndTurn(1, turnDone);
  // Hand 2 gets the same bet as hand 1. The GetTotalStake call that follows updates the stored
  // total to include it.
  record->SetBetHand2(record->GetBet());
  const int32_t aces = record->DoSplit();
  record->GetTotalStake();
  // Hand 2 is played first, so it is the first to get its second card.
  record->SetCurrentHand(KAVO_HAND_2);
  if (!SendChangeGameState(KAVO_GS_SPLIT) || !SendSeatChunk(m_CurrentSeat, KAVO_MSG_SPLIT) ||
      !SendChangeGameState(KAVO_GS_CARD) || !DealCard(m_CurrentSeat))
    return 0;
  // With split aces, hand 2 already has its card. Hand 1 now gets its one card, and the turn ends
  // with no decision and no triple-seven check.
  if (aces) {
    // Each split ace takes exactly one card.
    record->SetCurrentHand(KAVO_HAND_1);
    if (!SendChangeGameState(KAVO_GS_CARD) || !DealCard(m_CurrentSeat)) return 0;
    return EndTurn(1, turnDone);
  }
  turnDone = 0;
  // Hand 2 now waits for a decision. The one card just dealt adds a second to its time.
  return StartTurn(m_CardsSincePause);
}

// Zeroes turnDone and the card counter before every decision. It answers 0 when the current seat
// has no connection or no record.
int32_t CBlackJackServerTable::PlayAction(int32_t action, int32_t& turnDone) {
  turnDone = 0;
  m_CardsSincePause = 0;
  if (!GetPlayerConnection(m_CurrentSeat) || !GetPlayer(m_CurrentSeat)) return 0;
  switch (action) {
    case KAVO_ACTION_HIT: return Hit(turnDone);
    case KAVO_ACTION_STAND: return Stand(turnDone);
    case KAVO_ACTION_BUST: return Bust(turnDone);
    case KAVO_ACTION_DOUBLE: return Double(turnDone);
    case KAVO_ACTION_SPLIT: return Split(turnDone);
    default: return 1;  // 0 and values no client may send change nothing
  }
}
