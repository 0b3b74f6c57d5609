// Insurance under the dealer's ace and the peek under a ten: the offer windows of the player's
// seats, the answers sent and the server's echo of them, the result paid through player
// protection, and the card the dealer scanned.
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrelcomm/commnode.h"

namespace {
// Control id of the take button in each seat's insurance dialog. Showing a window releases it, and
// the offer state disables it for seats that cannot pay.
constexpr int32_t kInsuranceTakeButton = 208;

// Seat-indexed arrays here are indexed only after this range check.
bool IsSeat(int32_t seat) { return seat >= 0 && seat < KAVO_NUM_SEATS; }

}  // namespace

// The stake is half the first hand's bet: 10 gives 5. A missing record or bad seat gives zero,
// which the offer and time-out loops skip as nothing to insure.
CBlackJackClientTable::TMoney CBlackJackClientTable::InsuranceStake(int32_t seat) const {
  const CBlackJackPlayerData* record = GetPlayerRecord(seat);
  return record && IsSeat(seat) ? record->GetBet(KAVO_HAND_1) * TMoney("0.5") : TMoney();
}

int32_t CBlackJackClientTable::CanAffordInsurance(int32_t seat) const {
  // The seat can pay when its money is not below bet plus stake. Money 30, bet 20, stake 10
  // passes; money 29 does not.
  return IsSeat(seat) && !(GetSeatMoney(seat) < PlayerTotalBet(seat) + InsuranceStake(seat));
}

void CBlackJackClientTable::ShowInsuranceWindow(int32_t seat, int32_t show) {
  if (!IsSeat(seat)) return;
  // The flag is stored even for a seat without a dialog, and OwnDecisionLeft reads it to see an
  // open offer.
  m_InsuranceDlgShown[seat] = show;
  CDialog* window = m_pInsuranceDlg[seat];
  if (!window) return;
  if (show) {
    window->ShowWindow();
    // Re-showing releases a button left disabled from an earlier frame. StateInsuranceOffer
    // disables it again if the seat still cannot pay.
    if (CControlBase* take = window->GetCtrl(kInsuranceTakeButton)) take->SetState(XGUI_RELEASED);
  } else {
    window->HideWindow();
  }
}

void CBlackJackClientTable::HideAllInsuranceWindows() {
  // Each seat goes through ShowInsuranceWindow, so every shown flag is cleared too.
  for (int32_t s = 0; s < KAVO_NUM_SEATS; ++s) ShowInsuranceWindow(s, 0);
}

// ---- state 11 ----

int32_t CBlackJackClientTable::StateInsuranceOffer() {
  if (!ReadInsuranceAnswers()) return 0;
  // The offer opens once per round. m_InsuranceOffered blocks a repeat until a time-out clears it,
  // and m_InsuranceRoundDone blocks it after the time-out.
  if (!m_InsuranceRoundDone && !m_InsuranceOffered) OfferInsurance();
  int32_t seats[KAVO_NUM_SEATS] = {};
  OwnSeats(seats);
  for (int32_t s = 0; s < KAVO_NUM_SEATS; ++s) {
    if (!seats[s] || !m_pInsuranceDlg[s]) continue;
    // Affordability is rechecked every frame while windows are open.
    if (!CanAffordInsurance(s))
      if (CControlBase* take = m_pInsuranceDlg[s]->GetCtrl(kInsuranceTakeButton)) take->SetState(XGUI_DISABLED);
  }
  const int32_t left = TimeLeft();
  if (left >= 0) ShowTimeLeft(left);
  // When the time runs out, the state's result is the time-out's, so a failed decline ends the
  // state with 0.
  if (left < 1 && !m_InsuranceRoundDone) return InsuranceTimedOut();
  return 1;
}

int32_t CBlackJackClientTable::ReadInsuranceAnswers() {
  // One call drains every waiting answer. The loop ends on the first call that reports nothing
  // received.
  for (;;) {
    int32_t seat = -1, take = 0, received = 0;
    if (!RecvInsuranceAnswer(seat, take, received)) return 0;
    if (!received) break;
    CBlackJackPlayerData* record = GetPlayerRecord(seat);
    // An answer for a seat without a record fails the whole read.
    if (!record) return 0;
    // Only the server's answer insures a seat: it may have refused what was asked.
    record->SetInsured(take ? 1 : 0);
    if (take) ShowInsuranceChips(seat, InsuranceStake(seat));
    ShowInsuranceWindow(seat, 0);
    // Marking the seat answered stops OfferInsurance reopening it and InsuranceTimedOut declining
    // it.
    m_InsuranceAnswered[seat] = 1;
    // The insurance stake leaves the seat's cash as it goes on the table.
    if (take) UpdateBetTexts();
  }
  DropWaitingRecord();
  return 1;
}

void CBlackJackClientTable::OfferInsurance() {
  int32_t seats[KAVO_NUM_SEATS] = {};
  OwnSeats(seats);
  for (int32_t s = 0; s < KAVO_NUM_SEATS; ++s)
    if (seats[s] && !m_InsuranceAnswered[s] && InsuranceStake(s) > TMoney()) ShowInsuranceWindow(s, 1);
  m_InsuranceOffered = 1;
  // The question is answered with the hands in sight: each shows its value as dealt.
  ShowDealtValues();
  PlaySample(KAVO_SAMPLE_INSURANCE_OFFER);
}

int32_t CBlackJackClientTable::InsuranceTimedOut() {
  int32_t seats[KAVO_NUM_SEATS] = {};
  OwnSeats(seats);
  for (int32_t s = 0; s < KAVO_NUM_SEATS; ++s)
    if (seats[s] && !m_InsuranceAnswered[s] && InsuranceStake(s) > TMoney() && !SendInsurance(s, 0)) return 0;
  m_InsuranceOffered = 0;
  m_InsuranceRoundDone = 1;
  return 1;
}

int32_t CBlackJackClientTable::SendInsurance(int32_t seat, int32_t take) {
  const CPlayerConnection* holder = GetPlayerConnection(seat);
  CCommNode* node = m_pTableNode;
  if (!IsSeat(seat) || !holder || !node) return 0;
  // Take is reduced to 0 or 1 before it goes on the wire.
  take = take ? 1 : 0;
  // A refused stake returns 1 with nothing sent. The seat stays unanswered and its window stays
  // open.
  if (take && !StageStake(InsuranceStake(seat))) return 1;
  const int32_t sent = node->SendInit() &&
                       SendEnterPrivatePlayerData(node, seat, holder->GetPlayerId(), KAVO_MSG_INSURANCE) &&
                       node->NewItem(KAVO_ITEM_INSURANCE, KLONG, take, KEND) && SendExitPrivatePlayerData(node) &&
                       node->SendKCBLPacket();
  if (!sent) {
    // A staged stake is dropped when the packet fails.
    PlayerProtectionResetBet();
    return 0;
  }
  // The stake is committed only once the answer has left.
  if (take) PlayerProtectionCommitBet();
  // This only closes the window. The seat is insured when ReadInsuranceAnswers reads the server's
  // echo.
  m_InsuranceAnswered[seat] = 1;
  ShowInsuranceWindow(seat, 0);
  return 1;
}

// ---- readers ----

int32_t CBlackJackClientTable::ParseInsuranceAnswer(CKCBL& record, int32_t& seat, int32_t& take) {
  int32_t slot = -1, answer = 0;
  // Outputs change only when both items read and the slot is a valid seat.
  if (!KavoTopLong(record, KAVO_ITEM_SLOT, slot) || !KavoTopLong(record, KAVO_ITEM_INSURANCE, answer) || !IsSeat(slot)) return 0;
  seat = slot;
  take = answer;
  return 1;
}

int32_t CBlackJackClientTable::ParseInsuranceResult(CCommNode* node, SInsuranceResult& result) {
  CKCBL& record = node->m_RecvKCBL;
  SInsuranceResult read;
  record.MainChunk();
  record.FirstItem();
  for (int32_t chunks = 0;; ++chunks) {
    int32_t seat = -1, playerId = 0;
    if (!RecvEnterPlayerData(node, seat, playerId, KAVO_MSG_INSURANCEWIN)) return 0;
    if (seat == -1) break;
    TMoney amount;
    // A chunk is rejected for a seat outside the range, a repeated seat, more chunks than seats,
    // or a money amount that is missing, flagged or negative.
    const bool ok = chunks < KAVO_NUM_SEATS && IsSeat(seat) && !read.Listed[seat] && record.FirstItem() &&
                    record.GetItem(KAVO_ITEM_WINAMOUNT, KMONEY, &amount, KEND) && !amount.GetError() &&
                    !amount.IsNegative();
    RecvExitPlayerData(node);
    if (!ok) return 0;
    read.Wins[seat] = amount;
    read.Listed[seat] = 1;
  }
  if (!KavoTopLong(record, KAVO_ITEM_PAYS, read.Pays)) return 0;
  // A card is read only when the insurance pays, and it must pass KavoIsCard.
  if (read.Pays && (!KavoTopLong(record, KAVO_ITEM_CARD, read.Card) || !KavoIsCard(read.Card))) return 0;
  read.Pays = read.Pays ? 1 : 0;
  // The caller's result is written only after the whole record parsed.
  result = read;
  return 1;
}

int32_t CBlackJackClientTable::ParseScanCard(CKCBL& record, int32_t& card) {
  int32_t code = -2;
  // Besides any valid card, only -1 is accepted.
  if (!KavoTopLong(record, KAVO_MSG_SCANCARD, code) || !(code == -1 || KavoIsCard(code))) return 0;
  card = code;
  return 1;
}

int32_t CBlackJackClientTable::RecvInsuranceAnswer(int32_t& seat, int32_t& take, int32_t& received) {
  received = 0;
  const int32_t taken = TakeWaitingRecord(KAVO_ITEM_SLOT);
  // TakeWaitingRecord's result: negative means success with nothing received, zero means failure,
  // and positive means a record to parse.
  if (taken <= 0) return taken < 0 ? 1 : 0;
  const int32_t ok = ParseInsuranceAnswer(m_pTableNode->m_RecvKCBL, seat, take);
  // The record is freed whether or not it parsed.
  m_pTableNode->RecvKCBLFree();
  received = ok;
  return ok;
}

int32_t CBlackJackClientTable::RecvInsuranceResult(int32_t& received) {
  received = 0;
  const int32_t taken = TakeWaitingRecord(KAVO_ITEM_PAYS);
  if (taken <= 0) return taken < 0 ? 1 : 0;
  SInsuranceResult result;
  const int32_t ok = ParseInsuranceResult(m_pTableNode, result);
  m_pTableNode->RecvKCBLFree();
  if (!ok) return 0;
  for (int32_t s = 0; s < KAVO_NUM_SEATS; ++s) {
    CBlackJackPlayerData* record = GetPlayerRecord(s);
    if (!result.Listed[s] || !record) continue;
    record->SetInsuranceStake(result.Wins[s]);
    // Own seats add their insurance win to player protection's pending win.
    if (IsOwnSeat(s)) PlayerProtectionSetWin(PlayerProtectionGetWin() + result.Wins[s]);
  }
  m_InsurancePays = result.Pays;
  if (result.Pays) {
    // The pending win is committed only when insurance pays; the reset below clears it in both
    // cases.
    PlayerProtectionCommitWin();
    m_InsuranceDealerCard = result.Card;
    m_ShowHoleCard = 1;
  }
  PlayerProtectionResetWin();
  received = 1;
  return 1;
}

int32_t CBlackJackClientTable::RecvScanCard(int32_t& card, int32_t& received) {
  received = 0;
  const int32_t taken = TakeWaitingRecord(KAVO_MSG_SCANCARD);
  if (taken <= 0) return taken < 0 ? 1 : 0;
  const int32_t ok = ParseScanCard(m_pTableNode->m_RecvKCBL, card);
  m_pTableNode->RecvKCBLFree();
  received = ok;
  return ok;
}
