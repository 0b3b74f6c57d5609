// The round handler: one step of the blackjack round per call, from the deal to the settlement,
// and the hook that redraws the hole card of a restored round.
#include "common/cards/deck.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commnode.h"
#include "presentationtime.h"
#include "server/dealerrule.h"
#include "server/servertable.h"

namespace {
// Wait per card dealt since the last pause. StepDeal waits m_CardsSincePause times this, so 9
// cards give 9000 ms.
constexpr int32_t kPauseAfterCardMs = 1000;
// Wait after each natural is paid, before the search moves to the next seat.
constexpr int32_t kPauseNaturalMs = 2000;
// Wait after the peek, whether or not the hole card was shown.
constexpr int32_t kPausePeekMs = 2000;
// Added to the decision time in the count the clients are shown. With 30 s that gives 32 s.
constexpr int32_t kInsuranceExtraSeconds = 2;
// Added to the decision time for the server's own insurance timer. With 30 s that gives 49000 ms,
// which is longer than the 32 s the clients see.
constexpr int32_t kInsuranceGrace = 19;
// Records one frame may bring before the rest waits for the next.
constexpr int32_t kMaxRecordsPerFrame = 64;
}  // namespace

// IsBettingSeat refuses any seat at or above KAVO_NUM_SEATS, so the dealer's seat never counts as
// still playing.
int32_t CBlackJackServerTable::IsSeatStillPlaying(int32_t seat) {
  CBlackJackServerPlayer* record = GetPlayer(seat);
  return IsBettingSeat(seat) && record && record->GetFinalFlag() && !record->IsAllBust();
}

// Stops at the first seat found, scanning down from the highest.
int32_t CBlackJackServerTable::AnySeatStillPlaying() {
  for (int32_t seat = KAVO_NUM_SEATS - 1; seat >= 0; --seat)
    if (IsSeatStillPlaying(seat)) return 1;
  return 0;
}

// The scan starts one below the given seat. With betting seats 4 and 1: below 6 gives 4, below 4
// gives 1, below 1 gives -1.
int32_t CBlackJackServerTable::NextBettingSeat(int32_t below) {
  for (int32_t seat = below - 1; seat >= 0; --seat)
    if (IsBettingSeat(seat)) return seat;
  return -1;
}

// When the seats run out, the current seat goes back to the dealer. The next walk (the turns after
// the natural search) then starts again from the top.
int32_t CBlackJackServerTable::TakeNextSeat(int32_t noneState) {
  const int32_t seat = NextBettingSeat(m_CurrentSeat);
  if (seat < 0) {
    m_CurrentSeat = KAVO_DEALER;
    m_RoundState = noneState;
    return -1;
  }
  m_CurrentSeat = seat;
  return seat;
}

int32_t CBlackJackServerTable::SeatsWithFinalBet() {
  int32_t seats = 0;
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat)
    if (IsBettingSeat(seat) && GetPlayer(seat)->GetFinalFlag()) ++seats;
  return seats;
}

// Zero or negative waits are skipped. ServerSleep blocks the handler for the whole wait.
void CBlackJackServerTable::Pause(int32_t ms) {
  if (ms > 0) ServerSleep(ms);
}

// At most kMaxRecordsPerFrame records per call; the rest stay on the node for the next call. With
// a null reader the result is always 1.
int32_t CBlackJackServerTable::ForEachRecord(const std::function<int32_t()>& read) {
  CCommNode* node = GetTableNode();
  for (int32_t n = 0; n < kMaxRecordsPerFrame && node->IsDataAvailable(); ++n) {
    // A failed receive still counts toward the limit, and nothing is freed for it.
    if (!node->RecvKCBLPacket()) continue;
    const int32_t ok = read ? read() : 1;
    // The record is freed before ok is checked, so a reader that fails still releases what it was
    // handed.
    node->RecvKCBLFree();
    if (!ok) return 0;
  }
  return 1;
}

// Most states first drain waiting records unread. AWAITACTION and COLLECTINSURANCE read the
// records themselves instead.
int32_t CBlackJackServerTable::GameHandler() {
  switch (m_RoundState) {
    // ForEachRecord(nullptr) always returns 1, so the step always runs after the drain.
    case KAVO_RS_DEAL: return ForEachRecord(nullptr) && StepDeal();
    case KAVO_RS_NEXTSEAT: return ForEachRecord(nullptr) && StepNextSeat();
    case KAVO_RS_AWAITACTION: return StepAwaitAction();
    case KAVO_RS_ENDOFROUND:
      ForEachRecord(nullptr);
      // The state is set before BeginNewRound, so the next call deals whatever BeginNewRound
      // returns.
      m_RoundState = KAVO_RS_DEAL;
      return BeginNewRound();
    case KAVO_RS_DEALERPLAYS: return ForEachRecord(nullptr) && StepDealerPlays();
    case KAVO_RS_SETTLE: return ForEachRecord(nullptr) && StepSettle();
    case KAVO_RS_OFFERINSURANCE: return ForEachRecord(nullptr) && StepOfferInsurance();
    case KAVO_RS_COLLECTINSURANCE: return StepCollectInsurance();
    case KAVO_RS_PEEK: return ForEachRecord(nullptr) && StepPeek();
    case KAVO_RS_FINDNATURAL: return ForEachRecord(nullptr) && StepFindNatural();
    case KAVO_RS_PAYNATURAL: return ForEachRecord(nullptr) && StepPayNatural();
    case KAVO_RS_ALLBUST: return ForEachRecord(nullptr) && StepAllBust();
    default:
      xprintf("CBlackJackServerTable::GameHandler: unknown round state %d", m_RoundState);
      return 0;
  }
}

// The pass stops at the first failed card, and the seats above it keep the card they got.
int32_t CBlackJackServerTable::DealPass() {
  for (int32_t seat = KAVO_NUM_SEATS - 1; seat >= 0; --seat)
    if (IsBettingSeat(seat) && !DealCard(seat)) return 0;
  return 1;
}

// The order is two passes to the seats, then one card to the dealer. The hole card is drawn but
// kept in m_HoleCard, off the dealer's hand. The up card then picks the branch: ace to insurance,
// ten-value to peek, anything else to the natural search.
int32_t CBlackJackServerTable::StepDeal() {
  // With no seat left playing, the round ends without a shuffle or a card.
  if (!AnySeatStillPlaying()) {
    m_RoundState = KAVO_RS_ENDOFROUND;
    return 1;
  }
  if (!m_pShoe || !m_pShoe->Shuffle()) return 0;
  // Makes the later TakeNextSeat scans cover every seat, from the highest down.
  m_CurrentSeat = KAVO_DEALER;
  if (!SendChangeGameState(KAVO_GS_DEALSTART) || !SendChangeGameState(KAVO_GS_CARD)) return 0;
  m_CardsSincePause = 0;
  if (!DealPass() || !SendChangeGameState(KAVO_GS_FIRSTPASSDONE) || !SendChangeGameState(KAVO_GS_CARD) ||
      !DealPass() || !DealCard(KAVO_DEALER))
    return 0;
  // The hole card joins the dealer's hand only in StepDealerPlays, StepAllBust, an ace at the
  // peek, or insurance that pays.
  m_HoleCard = m_pShoe->GetCard();
  if (!KavoIsCard(m_HoleCard)) {
    xprintf("CBlackJackServerTable::GameHandler: the shoe is empty");
    return 0;
  }
  // Clears every seat, not only the betting ones.
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat) GetPlayer(seat)->ClearSettlementMarks();
  const int32_t up = GetDealer()->GetHandCard(1, 0, 1);
  if (KavoIsAce(up)) m_RoundState = KAVO_RS_OFFERINSURANCE;
  else if (KavoIsTenValue(up)) m_RoundState = KAVO_RS_PEEK;
  else m_RoundState = KAVO_RS_FINDNATURAL;
  Pause(m_CardsSincePause * kPauseAfterCardMs);
  m_CardsSincePause = 0;
  return 1;
}

// When every hand is bust, the dealer's draws are skipped through ALLBUST. When no seat is left,
// TakeNextSeat has already moved the round to DEALERPLAYS.
int32_t CBlackJackServerTable::StepNextSeat() {
  if (!AnySeatStillPlaying()) {
    m_RoundState = KAVO_RS_ALLBUST;
    return 1;
  }
  const int32_t seat = TakeNextSeat(KAVO_RS_DEALERPLAYS);
  if (seat < 0) return 1;
  SetThinking(seat);
  if (!SendThinkBubbles(0) || !StartTurn(0)) return 0;
  m_RoundState = KAVO_RS_AWAITACTION;
  return 1;
}

// With a split and hand 2 current, a bust is sent for hand 2 and then for hand 1, each only if
// still open. With hand 1 current, only hand 1 is sent.
int32_t CBlackJackServerTable::Forfeit() {
  CBlackJackServerPlayer* record = GetPlayer(m_CurrentSeat);
  const int32_t playerId = GetPlayerConnection(m_CurrentSeat)->m_PlayerId;
  // Every hand of the seat still open is lost, each with its "Bust".
  if (!record->IsBust(record->IsSplit() ? record->GetCurrentHand() : KAVO_HAND_1) && !SendBust()) return 0;
  if (record->IsSplit() && record->GetCurrentHand() == KAVO_HAND_2) {
    record->SetCurrentHand(KAVO_HAND_1);
    if (!record->IsBust(KAVO_HAND_1) && !SendBust()) return 0;
  }
  ClearThinking(m_CurrentSeat);
  TimeOutUser(playerId);
  m_RoundState = KAVO_RS_NEXTSEAT;
  return 1;
}

// Each call reads at most one decision for the current seat. A seat that left or stopped betting
// is skipped, and a hard total over 21 is busted without asking the client.
int32_t CBlackJackServerTable::StepAwaitAction() {
  const CPlayerConnection* connection = GetPlayerConnection(m_CurrentSeat);
  if (!connection || !connection->IsHeld() || !IsBettingSeat(m_CurrentSeat)) {
    ForEachRecord(nullptr);
    m_RoundState = KAVO_RS_NEXTSEAT;
    return 1;
  }
  int32_t action = KAVO_ACTION_NONE, found = 0;
  int32_t soft = 0, hard = 0;
  GetPlayer(m_CurrentSeat)->GetTotals(soft, hard);
  if (hard > 21) {
    ForEachRecord(nullptr);
    action = KAVO_ACTION_BUST;
    found = 1;
  } else {
    if (!ForEachRecord([&] {
          int32_t read = KAVO_ACTION_NONE;
          if (!found && ReadAction(read)) {
            action = read;
            found = 1;
          } else if (found) {
            ReadAction(read);  // a second decision of the same frame is consumed, not applied
          }
          return 1;
        }))
      return 0;
    // A crashed seat is gone: its turn is over.
    if (!GetPlayerConnection(m_CurrentSeat)->IsHeld()) {
      m_RoundState = KAVO_RS_NEXTSEAT;
      return 1;
    }
    // Without a decision the state stays as it is until TimeLeft reaches 0, and then the seat
    // forfeits.
    if (!found) return TimeLeft() > 0 ? 1 : Forfeit();
    // No client may send the server's own bust; other unknown values change nothing.
    if (action == KAVO_ACTION_BUST || action < KAVO_ACTION_HIT || action > KAVO_ACTION_SPLIT) return 1;
  }
  int32_t turnDone = 0;
  // A failed decision crashes every user, not only the current one.
  if (!PlayAction(action, turnDone)) {
    CrashAllUsers();
    return 0;
  }
  // When the turn isn't over (for example a hit that stays under 22), the same seat is awaited
  // again on the next call.
  if (turnDone) m_RoundState = KAVO_RS_NEXTSEAT;
  return 1;
}

// One dealer card per call, until KavoDealerDraws (with the soft-17 setting) says stop.
int32_t CBlackJackServerTable::StepDealerPlays() {
  m_CardsSincePause = 0;
  CBlackJackServerPlayer* dealer = GetDealer();
  int32_t soft = 0, hard = 0;
  dealer->GetTotals(soft, hard);
  if (!KavoDealerDraws(soft, hard, m_DrawOnSoft17)) {
    m_RoundState = KAVO_RS_SETTLE;
    return 1;
  }
  if (!SendChangeGameState(KAVO_GS_CARD)) return 0;
  // A dealer holding only the up card gets the kept hole card, not a new draw.
  if (dealer->GetNumCards() == 1) return DealDealerCard(m_HoleCard);
  return DealCard(KAVO_DEALER);
}

int32_t CBlackJackServerTable::StepSettle() {
  if (!SendChangeGameState(KAVO_GS_SETTLE)) return 0;
  // Reset so that the presentation time counts only the cards of this settlement.
  m_SettledCards = 0;
  // Counted before the settlement, which crashes a seat whose booking fails.
  const int32_t finalSeats = SeatsWithFinalBet();
  int32_t anySettled = 0;
  if (!SettleAllSeats(anySettled)) return 0;
  if (!anySettled && !SendChangeGameState(KAVO_GS_NOSETTLE)) return 0;
  m_RoundState = KAVO_RS_ENDOFROUND;
  // Every client holds the result for the presentation time, then sweeps: the wait covers both.
  SetClientPresentationWaitTimeOut(KavoPresentationWaitMs(GetDealer()->GetNumCards(), finalSeats, m_SettledCards) / 1000);
  SetTablePresentationStart();
  return 1;
}

int32_t CBlackJackServerTable::StepOfferInsurance() {
  if (!SendChangeGameState(KAVO_GS_INSURANCEOFFER) || !SendChangeGameState(KAVO_GS_TIMEOUT) ||
      !SendPlayerTimeOut(m_DecisionTime + kInsuranceExtraSeconds) || !SendChangeGameState(KAVO_GS_WAITINSURANCE))
    return 0;
  // The server's timer is in milliseconds and runs longer than the count sent to the clients.
  SetTimeoutTime((m_DecisionTime + kInsuranceGrace) * 1000, -1);
  StartTimer();
  m_RoundState = KAVO_RS_COLLECTINSURANCE;
  return 1;
}

// The step waits while any betting seat hasn't answered and time is left. When time runs out, the
// users who didn't answer are timed out and insurance is resolved. Insurance that pays means a
// dealer blackjack: the hole card joins the dealer's hand and the naturals and turns are skipped.
int32_t CBlackJackServerTable::StepCollectInsurance() {
  if (!ForEachRecord([this] { return ReadInsurance(); })) return 0;
  int32_t waiting = 0;
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat)
    if (IsBettingSeat(seat) && !GetPlayer(seat)->HasAnsweredInsurance()) ++waiting;
  if (waiting && TimeLeft() > 0) return 1;
  if (waiting) {
    for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat)
      if (IsBettingSeat(seat) && !GetPlayer(seat)->HasAnsweredInsurance())
        TimeOutUser(GetPlayerConnection(seat)->m_PlayerId);
  }
  int32_t pays = 0;
  if (!SendChangeGameState(KAVO_GS_INSURANCERESOLVED) || !ResolveInsurance(pays)) return 0;
  if (pays) {
    if (!GetDealer()->AddCard(m_HoleCard)) return 0;
    m_RoundState = KAVO_RS_SETTLE;
    return 1;
  }
  // Counted after the time-outs. With 3 seats this waits 5000 ms.
  Pause((SeatsWithFinalBet() + 2) * 1000);
  m_RoundState = KAVO_RS_FINDNATURAL;
  // Read by RestoreGameAlterationCallback: after insurance that didn't pay, the hole card must not
  // be ten-value.
  m_InsuranceDone = 1;
  return 1;
}

int32_t CBlackJackServerTable::StepPeek() {
  if (!SendChangeGameState(KAVO_GS_PEEK)) return 0;
  const int32_t ace = KavoIsAce(m_HoleCard);
  CCommNode* node = GetTableNode();
  // The clients get the hole card only when it is an ace, which is a dealer blackjack; otherwise
  // they get -1.
  if (!node->SendInit() || !node->NewItem(KAVO_MSG_SCANCARD, KLONG, ace ? m_HoleCard : -1, KEND) ||
      !node->SendKCBLPacket())
    return 0;
  if (ace) {
    if (!GetDealer()->AddCard(m_HoleCard)) return 0;
    m_RoundState = KAVO_RS_SETTLE;
  } else {
    m_RoundState = KAVO_RS_FINDNATURAL;
  }
  // Set on both branches, so a restored round never hides an ace under a ten it has already
  // peeked.
  m_PeekDone = 1;
  Pause(kPausePeekMs);
  return 1;
}

// One seat per call. A seat without a natural leaves the state unchanged, so the next call checks
// the next lower seat.
int32_t CBlackJackServerTable::StepFindNatural() {
  const int32_t seat = TakeNextSeat(KAVO_RS_NEXTSEAT);
  if (seat < 0 || !GetPlayer(seat)->IsNatural()) return 1;
  if (!SendChangeGameState(KAVO_GS_TURN) || !SendTurnChunk(seat)) return 0;
  m_RoundState = KAVO_RS_PAYNATURAL;
  return 1;
}

// PayNatural clears the seat's bet flag, so the turns skip this seat.
int32_t CBlackJackServerTable::StepPayNatural() {
  if (!PayNatural(m_CurrentSeat)) return 0;
  Pause(kPauseNaturalMs);
  m_RoundState = KAVO_RS_FINDNATURAL;
  return 1;
}

// Every hand is bust, so the dealer draws nothing beyond the hole card.
int32_t CBlackJackServerTable::StepAllBust() {
  m_CardsSincePause = 0;
  if (!SendChangeGameState(KAVO_GS_CARD)) return 0;
  // The hole card joins the dealer's hand, so that the settlement, the presentation time and the
  // play history see the dealer's two cards.
  if (!DealDealerCard(m_HoleCard)) return 0;
  m_RoundState = KAVO_RS_SETTLE;
  return 1;
}

int32_t CBlackJackServerTable::RestoreGameAlterationCallback() {
  CBlackJackServerPlayer* dealer = GetDealer();
  // Nothing changes at the settlement, outside gameplay, or before the dealer holds a card.
  if (m_RoundState == KAVO_RS_SETTLE || GetState() != SERVERSTATE_GAMEPLAY || !dealer || dealer->GetNumCards() == 0)
    return 1;
  // The new hole card keeps to what the players have learnt: no ten under an ace after the
  // insurance, no ace under a ten after the peek.
  for (;;) {
    const int32_t card = m_pShoe ? m_pShoe->GetCard() : -1;
    if (!KavoIsCard(card)) {
      xprintf("CBlackJackServerTable::RestoreGameAlterationCallback: the shoe is empty");
      return 0;
    }
    // The conditional operator binds looser than ||, so the false branch is (!m_PeekDone ||
    // !KavoIsAce(card)). After the peek an ace is refused and another card is drawn; with neither
    // mark set, any card is taken.
    if (m_InsuranceDone ? !KavoIsTenValue(card) : !m_PeekDone || !KavoIsAce(card)) {
      m_HoleCard = card;
      return 1;
    }
  }
}
