// The client's side of the round: what each "ChangeGameState" of the server table asks of it,
// the cards it deals into the scene as the server sent them, and the hand-value texts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/clienttable.h"
#include "client/countformat.h"
#include "client/playerdata.h"
#include "common/widgets/arrow.h"
#include "fennic/move.h"
#include "fennic/object.h"
#include "fennic/pocket.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/progress.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrelcomm/commnode.h"
#include "spothighlight.h"

namespace {
constexpr int32_t kSampleHoleCard = 1;
constexpr int32_t kSampleNetWin = 2;
constexpr int32_t kSampleReveal = 12;
constexpr int32_t kStrPlayerWins = 10214;
constexpr const char* kPlayerWinsDefault = "Player wins";
constexpr int32_t kStrDealerWins = 10215;
constexpr const char* kDealerWinsDefault = "Dealer wins.";
constexpr int32_t kStrPush = 10216;
constexpr const char* kPushDefault = "Push.";
// The side bet's result, beside the hands'.
constexpr int32_t kStrSideWins = 10223, kStrSideLost = 10224;
constexpr const char* kSideWinsDefault = "Side bet pays";
constexpr const char* kSideLostDefault = "Side bet lost.";
// The insurance's result, beside the hands'.
constexpr int32_t kStrInsuranceWins = 10250, kStrInsuranceLost = 10251;
constexpr const char* kInsuranceWinsDefault = "Insurance pays";
constexpr const char* kInsuranceLostDefault = "Insurance lost.";
// Each hand's own result where the player had more than one.
constexpr int32_t kStrHandWins = 10254, kStrHandLost = 10255, kStrHandPush = 10256;
constexpr const char* kHandWinsDefault = "Hand %d wins";
constexpr const char* kHandLostDefault = "Hand %d lost.";
constexpr const char* kHandPushDefault = "Hand %d is a push.";
// A bet the table settled without dealing it a card.
constexpr int32_t kStrBetReturned = 10225;
constexpr const char* kBetReturnedDefault = "No cards were dealt: your bet is returned";

// The value texts: 159 + seat unsplit, 165 + seat and 170 + seat for the split hands, 164 the dealer.
constexpr int32_t kValueUnsplit = 159, kValueDealer = 164, kValueHand1 = 165, kValueHand2 = 170;

// The bet in whole units, as the chip operations count it.
int32_t WholeUnits(const CBlackJackClientTable::TMoney& amount) {
  const long units = std::strtol(amount.GetString(), nullptr, 10);
  return units > INT32_MAX ? INT32_MAX : units < INT32_MIN ? INT32_MIN : static_cast<int32_t>(units);
}
}  // namespace

int32_t CBlackJackClientTable::GameStateHandler() {
  const int32_t state = GetGameState();
  // States without a record of their own act once on arrival; the others read their record on
  // each pass until it has come.
  const bool fresh = state != m_HandledState;
  m_HandledState = state;
  switch (state) {
    case KAVO_GS_DEALSTART:
      if (!fresh) break;
      return StateNewRound();
    case KAVO_GS_CARD: return StateCard();
    case KAVO_GS_FIRSTPASSDONE:
      if (!fresh) break;
      return StateFirstPassDone();
    case KAVO_GS_TURN: return StateTurn();
    case KAVO_GS_WAITACTION: return DecisionTime();
    case KAVO_GS_SETTLE: return StateSettle();
    case KAVO_GS_NATURAL: return StateNatural();
    case KAVO_GS_SPLIT: return StateSplit();
    case KAVO_GS_DOUBLE: return StateDouble();
    case KAVO_GS_TIMEOUT: return StateTimeOut();
    case KAVO_GS_WAITINSURANCE: return StateInsuranceOffer();
    case KAVO_GS_INSURANCERESOLVED: return StateInsuranceResolved();
    case KAVO_GS_PEEK: return StatePeek();
    case KAVO_GS_BUST: return StateBust();
    case KAVO_GS_NOSETTLE:
      if (!fresh) break;
      StateNoSettlement();
      break;
    case KAVO_GS_INSURANCEOFFER:
      if (!fresh) break;
      m_InsuranceOffered = 1;
      break;
    case KAVO_GS_TRIPLESEVEN: return StateBonus();
    default: return 1;
  }
  DropWaitingRecord();
  return 1;
}

// ---- the states ----

int32_t CBlackJackClientTable::StateNewRound() {
  SetProgress(0);
  m_RoundTurnSeat = -1;
  m_SeatsFirstTurn = 0;
  int32_t seats[KAVO_NUM_SEATS] = {};
  int32_t last = -1;
  if (OwnSeats(seats))
    for (int32_t s = 0; s < KAVO_NUM_SEATS; ++s)
      if (seats[s]) last = s;
  if (last >= 0 && last != m_ViewIndex) {
    m_ViewIndex = last;
    if (!SetCameraView(last)) return 0;
  }
  if (m_pPanel) {
    m_pPanel->DisableChipButtons();
    m_pPanel->SwitchScrollAndBet(0);
  }
  if (m_pSpotHighlight) {
    for (int32_t s = 0; s < KAVO_NUM_SEATS; ++s) m_pSpotHighlight->Hide(s, nullptr);
    m_pSpotHighlight->SetSelected(-1);
  }
  m_SpotLit = 0;
  m_HitStandEnabled = m_SplitEnabled = m_DoubleEnabled = 0;
  m_ActionSent = m_SplitSeen = m_DoubleSeen = m_BustSeen = 0;
  m_SplitAces = 0;
  m_TimeRanOut = KAVO_TIMEOUT_NONE;
  m_DealtToDealer = m_HoleCardDealt = m_HoleCardLanding = m_ShowHoleCard = 0;
  m_BustHand = 0;
  m_InsuranceResultRead = 0;
  m_ResultHoldArmed = 0;
  m_ResultLine.clear();
  m_ClearMode = 0;
  for (int32_t& answered : m_InsuranceAnswered) answered = 0;
  m_InsuranceOffered = m_InsuranceRoundDone = 0;
  m_InsurancePays = 0;
  m_InsuranceDealerCard = -1;
  m_ScannedCard = -1;
  m_PendingAction = KAVO_ACTION_NONE;
  m_TurnSeat = GetNumSlots();
  DisableActionButtons();
  m_LastValueCtrl = -1;
  m_LastValueTotal = -1;
  DropWaitingRecord();
  return 1;
}

int32_t CBlackJackClientTable::StateCard() {
  int32_t card = -1, seat = -1, hand = 0, received = 0;
  if (!RecvCard(card, seat, hand, received)) return 0;
  if (NothingCame(received)) return 1;
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record) return 0;
  if (hand != KAVO_HAND_UNSPLIT) record->SetCurrentHand(hand);
  if (m_pArrow) m_pArrow->StopArrow();
  return DealCard(card, seat);
}

int32_t CBlackJackClientTable::StateFirstPassDone() {
  DropWaitingRecord();
  if (m_HoleCardDealt) return 1;
  DisableActionButtons();
  return DealHoleCard();
}

int32_t CBlackJackClientTable::StateTurn() {
  int32_t seat = -1, hand = 0, received = 0;
  if (!RecvTurn(seat, hand, received)) return 0;
  if (NothingCame(received)) return 1;
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record || seat >= GetNumSlots()) return 0;
  if (hand != KAVO_HAND_UNSPLIT) record->SetCurrentHand(hand);
  m_TurnSeat = seat;
  m_SeatsFirstTurn = m_RoundTurnSeat != kRoundUnseen && seat != m_RoundTurnSeat;
  if (m_RoundTurnSeat != kRoundUnseen) m_RoundTurnSeat = seat;
  m_HitStandEnabled = m_SplitEnabled = m_DoubleEnabled = 0;
  m_ActionSent = m_SplitSeen = m_DoubleSeen = m_BustSeen = 0;
  m_SplitAces = 0;
  ShowSeatHandValue(seat);
  if (m_pArrow) {
    m_pArrow->StartArrow(record->IsSplit() && hand == KAVO_HAND_2 ? GetNumSlots() + seat : seat);
    int32_t soft = 0, hard = 0;
    record->GetHandTotals(soft, hard);
    if (soft == 21 || hard == 21 || hard > 21) m_pArrow->StopArrow();
  }
  if (IsOwnSeat(seat)) {
    LightSpot(seat);
    SlideActionDialog(1);
  } else {
    LightSpot(-1);
    SlideActionDialog(0);
  }
  return 1;
}

int32_t CBlackJackClientTable::StateSettle() {
  int32_t received = 0;
  if (!RecvPlayerWinProtection(received)) return 0;
  if (NothingCame(received)) return 1;
  for (int32_t s = 0; s <= GetNumSlots(); ++s)
    if (CBlackJackPlayerData* record = GetPlayerRecord(s)) record->SetCurrentHand(KAVO_HAND_1);
  const int32_t own = GetIndex();
  m_ResultLine.clear();
  if (own >= 0) {
    TellRoundResult(own);
    if (PlayerNetWin(own)) PlaySample(kSampleNetWin);
  }
  PlanResultHold();
  StartAnimation(2);
  return 1;
}

void CBlackJackClientTable::TellRoundResult(int32_t own) {
  // Each hand's result, the insurance's and the side bet's apart, each by what it left the player:
  // a hand he won is never told as lost because another lost more, and a round that nets zero
  // still says how each hand ended.
  TMoney returned;
  if (ReturnedStake(own, returned)) {
    const char* text = MainString(kStrBetReturned);
    char said[200] = {};
    std::snprintf(said, sizeof said, "%s ", text && *text ? text : kBetReturnedDefault);
    AppendMoney(said, sizeof said, returned);
    m_ResultLine = said;
    m_Scroll.AddMessage(said);
    return;
  }
  TMoney side, insurance;
  const bool hadSide = PlayerSideNet(own, side) != 0;
  const bool hadInsurance = PlayerInsuranceNet(own, insurance) != 0;
  std::string line = HandsResult(own);
  char bets[160] = {};
  if (hadInsurance)
    AppendBetResult(bets, sizeof bets, insurance, kStrInsuranceWins, kInsuranceWinsDefault, kStrInsuranceLost,
                    kInsuranceLostDefault);
  if (hadSide)
    AppendBetResult(bets, sizeof bets, side, kStrSideWins, kSideWinsDefault, kStrSideLost, kSideLostDefault);
  // The bets' results follow the hands' three spaces apart (the first one's spaces dropped alone).
  line += line.empty() && *bets ? bets + std::strspn(bets, " ") : bets;
  if (line.empty()) return;
  // The result follows what the time's running out did to the hand.
  m_ResultLine = m_TimeRanOut != KAVO_TIMEOUT_NONE ? std::string(TimeRanOutText(m_TimeRanOut)) + "   " + line : line;
  // A natural paid at once told its win already; while that line stands it is not told twice.
  if (!LineShows(m_ResultLine)) m_Scroll.AddMessage(m_ResultLine.c_str());
}

std::string CBlackJackClientTable::HandsResult(int32_t own) const {
  struct SHand {
    int32_t End;
    TMoney Net;
  };
  std::vector<SHand> hands;
  // In the order the hands were played: the seats from the highest down.
  for (int32_t s = KAVO_NUM_SEATS - 1; s >= 0; --s) {
    const CBlackJackPlayerData* record = IsSamePlayer(own, s) ? GetPlayerRecord(s) : nullptr;
    int32_t played[2] = {};
    const int32_t count = record ? record->GetPlayedHands(played) : 0;
    for (int32_t h = 0; h < count; ++h) {
      SHand hand{};
      hand.Net = record->GetHandNet(played[h], hand.End);
      hands.push_back(hand);
    }
  }
  char text[64] = {};
  if (hands.size() == 1) {
    // One hand: the player's win, the dealer's, or a push.
    const SHand& hand = hands.front();
    if (hand.End == CBlackJackPlayerData::KAVO_HANDEND_WON) {
      WinLine(text, sizeof text, hand.Net);
      return text;
    }
    const bool lost = hand.End == CBlackJackPlayerData::KAVO_HANDEND_LOST;
    const char* said = MainString(lost ? kStrDealerWins : kStrPush);
    return said && *said ? said : lost ? kDealerWinsDefault : kPushDefault;
  }
  // Several hands (a split, more seats): each by its number.
  std::string line;
  for (size_t n = 0; n < hands.size(); ++n) {
    const SHand& hand = hands[n];
    const int32_t id = hand.End == CBlackJackPlayerData::KAVO_HANDEND_WON    ? kStrHandWins
                       : hand.End == CBlackJackPlayerData::KAVO_HANDEND_LOST ? kStrHandLost
                                                                              : kStrHandPush;
    const char* fallback = id == kStrHandWins ? kHandWinsDefault : id == kStrHandLost ? kHandLostDefault : kHandPushDefault;
    KavoFormatCount(text, sizeof text, MainString(id), static_cast<int32_t>(n + 1), fallback);
    if (hand.End == CBlackJackPlayerData::KAVO_HANDEND_WON) {
      std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
      AppendMoney(text, sizeof text, hand.Net);
    }
    line += (line.empty() ? "" : "   ") + std::string(text);
  }
  return line;
}

void CBlackJackClientTable::WinLine(char* line, size_t size, const TMoney& amount) const {
  const char* label = MainString(kStrPlayerWins);
  std::snprintf(line, size, "%s ", label && *label ? label : kPlayerWinsDefault);
  AppendMoney(line, size, amount);
}

void CBlackJackClientTable::AppendBetResult(char* line, size_t size, const TMoney& net, int32_t paysId,
                                            const char* paysDefault, int32_t lostId, const char* lostDefault) const {
  const size_t used = std::strlen(line);
  const bool won = net > TMoney();
  const char* text = MainString(won ? paysId : lostId);
  if (!text || !*text) text = won ? paysDefault : lostDefault;
  std::snprintf(line + used, size - used, won ? "   %s " : "   %s", text);
  if (won) AppendMoney(line, size, net);
}

bool CBlackJackClientTable::LineShows(const std::string& line) {
  const char* shown = m_Scroll.GetShown();
  return !line.empty() && shown && std::strncmp(shown, line.c_str(), line.size()) == 0;
}

void CBlackJackClientTable::TellNaturalWin(int32_t seat) {
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record || !IsOwnSeat(seat) || !(record->GetWin(KAVO_HAND_1) > TMoney())) return;
  char line[160];
  WinLine(line, sizeof line, record->GetWin(KAVO_HAND_1));
  m_Scroll.AddMessage(line);
}

void CBlackJackClientTable::StateNoSettlement() {
  // Nobody was left to settle (every seat's natural was paid at once): the round still ends as a
  // settled one does, its result beside the dealer's final hand for the presentation time.
  m_ResultLine.clear();
  if (const int32_t own = GetIndex(); own >= 0) TellRoundResult(own);
  PlanResultHold();
  m_ClearMode = 2;
  StartAnimation(KAVO_ANIM_CLEARDEALER);
}

int32_t CBlackJackClientTable::StateNatural() {
  int32_t received = 0;
  if (!RecvPlayerWinProtection(received)) return 0;
  if (!NothingCame(received)) StartAnimation(3);
  return 1;
}

int32_t CBlackJackClientTable::StateSplit() {
  if (m_SplitSeen) {
    DropWaitingRecord();
    return 1;
  }
  int32_t seat = -1, received = 0;
  if (!RecvSplit(seat, received)) return 0;
  if (NothingCame(received)) return 1;
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record || seat >= GetNumSlots()) return 0;
  m_SplitSeen = 1;
  CRect area;
  CPocket* seatPocket = m_CardTable.GetPocket(seat);
  const bool hasArea = seatPocket && seatPocket->GetTotalClip(&area);
  // The two cards leave their place: their picture goes before the neighbours are drawn over it.
  if (hasArea) DrawPictureAround(area);
  RedrawOtherHands(seat, hasArea ? &area : nullptr);
  // Split aces take one card each and no turn: each hand's value is shown as its card lands.
  m_SplitAces = record->DoSplit();
  // The second hand takes a bet as large as the first's, on its own spot.
  const int32_t hand = record->GetCurrentHand();
  record->SetCurrentHand(KAVO_HAND_2);
  ChangeBet(WholeUnits(record->GetBet(KAVO_HAND_1)), seat, 0);
  record->SetCurrentHand(hand);
  UpdateChipStacks(seat, 0);
  for (int32_t p : {record->GetPocketHand1(), record->GetPocketHand2()}) {
    CPocket* pocket = m_CardTable.GetPocket(p);
    CObject* object = nullptr;
    if (pocket && pocket->GetCard(object, 0) >= 0) PlayMove(pocket->GetMove(0), object);
  }
  StartAnimation(1);
  return 1;
}

int32_t CBlackJackClientTable::StateDouble() {
  if (m_DoubleSeen) {
    DropWaitingRecord();
    return 1;
  }
  int32_t seat = -1, received = 0;
  if (!RecvDouble(seat, received)) return 0;
  if (NothingCame(received)) return 1;
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record || seat >= GetNumSlots()) return 0;
  m_DoubleSeen = 1;
  record->MarkDoubled();
  m_DoubleEnabled = 1;
  ChangeBet(WholeUnits(record->GetBet(record->IsSplit() ? record->GetCurrentHand() : KAVO_HAND_1)), seat, 0);
  return 1;
}

int32_t CBlackJackClientTable::StateInsuranceResolved() {
  // The result is taken as it comes (a record left waiting is dropped by the framework), and
  // shown once the offer's sample has stopped.
  if (m_InsuranceResultRead == 2) {
    DropWaitingRecord();
    return 1;
  }
  if (!m_InsuranceResultRead) {
    int32_t received = 0;
    if (!RecvInsuranceResult(received)) return 0;
    if (NothingCame(received)) return 1;
    m_InsuranceResultRead = 1;
  }
  if (m_pSamples && m_pSamples->IsPlaying(KAVO_SAMPLE_INSURANCE_OFFER)) return 1;
  m_InsuranceResultRead = 2;
  SetProgress(0);
  if (IsReconnecting()) HideAllInsuranceWindows();
  StartAnimation(6);
  PlaySample(kSampleReveal);
  return 1;
}

int32_t CBlackJackClientTable::StatePeek() {
  int32_t card = -1, received = 0;
  if (!RecvScanCard(card, received)) return 0;
  if (NothingCame(received)) return 1;
  m_ScannedCard = card;
  StartAnimation(7);
  PlaySample(kSampleReveal);
  return 1;
}

int32_t CBlackJackClientTable::StateBust() {
  if (m_BustSeen) {
    DropWaitingRecord();
    return 1;
  }
  int32_t seat = -1, received = 0;
  if (!RecvBust(seat, received)) return 0;
  if (NothingCame(received)) return 1;
  m_BustSeen = 1;
  CBlackJackPlayerData* record = GetPlayerRecord(m_TurnSeat < GetNumSlots() ? m_TurnSeat : seat);
  if (!record) return 0;
  m_BustHand = record->IsSplit() ? record->GetCurrentHand() : KAVO_HAND_UNSPLIT;
  // A hand taken without going over 21 was forfeited: its time ran out on the server.
  int32_t soft = 0, hard = 0;
  record->GetHandTotals(soft, hard);
  if (hard <= 21 && IsOwnSeat(m_TurnSeat < GetNumSlots() ? m_TurnSeat : seat)) TellTimeRanOut(KAVO_TIMEOUT_LOST);
  record->MarkDone();
  m_ClearMode = 3;
  StartAnimation(15);
  LightSpot(-1);
  return 1;
}

int32_t CBlackJackClientTable::StateBonus() {
  int32_t received = 0;
  if (!RecvPlayerWin(received)) return 0;
  if (!NothingCame(received)) StartAnimation(21);
  return 1;
}

// ---- dealing ----

int32_t CBlackJackClientTable::DealCard(int32_t card, int32_t seat) {
  const int32_t dealer = GetNumSlots();
  if (seat == dealer && card == -1) return DealHoleCard();
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record) return 0;
  // The first pass's end comes with the next state in one frame when the framework takes both
  // at once: the face-down card is then dealt before the second pass's first card.
  const bool secondPass = seat < dealer ? record->GetNumCards() == 1 && !m_SplitSeen : record->GetNumCards() == 0;
  if (secondPass && !m_HoleCardDealt) DealHoleCard();
  const bool turning = seat == dealer && record->GetNumCards() == 1;
  if (turning) {
    TurnHoleCardOver();
  } else if (seat != dealer) {
    m_DealtToDealer = 0;
    if (record->GetNumCards() == 1 && !m_SplitSeen) m_TurnSeat = dealer;
  }
  if (!record->AddCard(card)) return 0;
  // The face-down card turns over where it lies; every other card comes from the shoe.
  if (turning ? !TurnHoleCardInPlace() : !record->AnimateCard(0)) return 0;
  StartAnimation(1);
  if (seat == dealer) m_DealtToDealer = 1;
  return 1;
}

int32_t CBlackJackClientTable::DealHoleCard() {
  m_HoleCardDealt = 1;
  CPocket* pocket = m_CardTable.GetPocket(GetNumSlots());
  C3DMoveList* list = pocket ? pocket->GetMove(GetMaxCardsInPocket()) : nullptr;
  CObject* object = GetHoleCardObject();
  if (list && object && PlayMove(list, object)) {
    m_HoleCardLanding = 1;
    StartAnimation(1);
  }
  PlaySample(kSampleHoleCard);
  return 1;
}

void CBlackJackClientTable::TurnHoleCardOver() {
  EraseDealerPlaceholder();
  if (CBlackJackPlayerData* dealer = GetPlayerRecord(GetNumSlots())) dealer->DrawHand();
  m_ShowHoleCard = 1;
  SlideActionDialog(0);
}

int32_t CBlackJackClientTable::TurnHoleCardInPlace() {
  CPocket* pocket = m_CardTable.GetPocket(GetNumSlots());
  C3DMoveList* list = pocket ? pocket->GetMove(GetMaxCardsInPocket() + 1) : nullptr;
  CObject* object = nullptr;
  if (!pocket || pocket->GetCard(object, 1) < 0 || !PlayMove(list, object)) return 0;
  PlaySample(KAVO_SAMPLE_CARD);
  return 1;
}

CObject* CBlackJackClientTable::GetHoleCardObject() {
  if (!m_pShoeCard) {
    // The back on both sides: the card shows nothing until the dealer's own card replaces it.
    m_pShoeCard = m_CardTable.GetCardObj(-1, 0, 0, 0, 1, 1);
    if (m_pShoeCard) m_CardTable.SizeCard(m_pShoeCard);
  }
  return m_pShoeCard;
}

int32_t CBlackJackClientTable::PlayMove(C3DMoveList* list, CObject* object) {
  if (!list || !object) return 0;
  return IsReconnecting() ? m_CardTable.DrawLastFrame(list, object) : m_CardTable.StartAnim(list, object);
}

// ---- hand values ----

int32_t CBlackJackClientTable::HandValueControl(int32_t seat, int32_t hand) {
  if (hand == KAVO_HAND_UNSPLIT) return kValueUnsplit + seat;
  return (hand == KAVO_HAND_2 ? kValueHand2 : kValueHand1) + seat;
}

void CBlackJackClientTable::ShowSeatHandValue(int32_t seat) {
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record) return;
  const int32_t dealer = GetNumSlots();
  int32_t control = kValueDealer;
  if (seat < dealer) {
    control = HandValueControl(seat, record->IsSplit() ? record->GetCurrentHand() : KAVO_HAND_UNSPLIT);
    if (record->IsSplit()) WriteShownText(kValueUnsplit + seat, "");
  }
  if (control != m_LastValueCtrl) FinishValueText(m_LastValueCtrl, m_LastValueTotal);
  if (control == kValueDealer) FollowDealerCards(record->GetNumCards());
  int32_t soft = 0, hard = 0;
  record->GetHandTotals(soft, hard);
  ShowHandValue(soft, hard, control, record->GetNumCards(), record->IsSplit(), record->IsDoubled());
  m_LastValueCtrl = control;
  m_LastValueTotal = soft;
}

void CBlackJackClientTable::FinishValueText(int32_t control, int32_t total) {
  // A finished hand keeps its total as a plain number ("19", not "9/19"), unless it ended on 21
  // or more (its text says so), or a split took its text away.
  if (control == -1 || control == kValueDealer || total >= 21) return;
  const CControlBase* box = m_MainDialog.GetCtrl(control);
  const char* shown = box ? const_cast<CControlBase*>(box)->GetTextBuffer(0) : nullptr;
  if (!shown || !*shown) return;
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(total));
  WriteShownText(control, text);
}

void CBlackJackClientTable::FollowDealerCards(int32_t) {
  // The text stands beside the dealer's first card and his further cards lie away from it: it
  // keeps the place the view gave it however many he draws.
  if (CControlBase* text = m_MainDialog.GetCtrl(kValueDealer)) {
    const char* shown = text->GetTextBuffer(0);
    FitDealerValue(*text, shown ? shown : "");
  }
}
