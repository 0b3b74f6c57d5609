// The player's seats: a free seat asked for with a bet waiting on it, the answers to the request,
// a seat given up, whether another request is wanted, and the money over all of one player's
// seats.
#include <cstdio>
#include <cstring>

#include "client/betamounts.h"
#include "client/clienttable.h"
#include "client/countformat.h"
#include "client/playerdata.h"
#include "common/widgets/panel.h"

namespace {
using TMoney = CBlackJackClientTable::TMoney;

// The seat's record states the round view keeps.
constexpr int32_t kSeatSeated = 1;

// A seat given up: after the rounds the table told, after rounds it did not count aloud, or one of
// two after a round without a bet.
constexpr int32_t kStrSeatGivenUp = 10222, kStrSeatGivenUpUncounted = 10257, kStrSecondSeatGivenUp = 10258;
constexpr const char* kSeatGivenUpDefault =
    "No bet in %d rounds: your seat was given up. Click a free betting circle to play again.";
constexpr const char* kSeatGivenUpUncountedDefault =
    "No bet for several rounds: your seat was given up. Click a free betting circle to play again.";
constexpr const char* kSecondSeatGivenUpDefault = "One of your seats had no bet this round: it was given up.";
}  // namespace

// ---- who sits where ----

int32_t CBlackJackClientTable::IsSeatMine(int32_t seat) const {
  const CPlayerConnection* connection = GetPlayerConnection(seat);
  return connection && GetPlayerId() != 0 && connection->m_PlayerId == GetPlayerId() ? 1 : 0;
}

int32_t CBlackJackClientTable::IsAnotherSeatHeld(int32_t seat) const {
  for (int32_t other = 0; other < KAVO_NUM_SEATS; ++other) {
    const CPlayerConnection* connection = other != seat ? GetPlayerConnection(other) : nullptr;
    if (connection && connection->IsHeld()) return 1;
  }
  return 0;
}

int32_t CBlackJackClientTable::OwnSeatCount() const {
  int32_t count = 0;
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat) count += IsSeatMine(seat);
  return count;
}

int32_t CBlackJackClientTable::MaxOwnSeats() const {
  // The one-deck server cannot hold one player on two seats: one seat there, whatever the layout.
  if (m_OneDeck) return 1;
  if (m_MaxNumHands < 1) return 1;
  return m_MaxNumHands > KAVO_NUM_SEATS ? KAVO_NUM_SEATS : m_MaxNumHands;
}

int32_t CBlackJackClientTable::GetPendingBet(int32_t seat) const {
  return seat >= 0 && seat < KAVO_NUM_SEATS ? m_PendingBets[seat] : 0;
}

int32_t CBlackJackClientTable::ChooseSeat() {
  const int32_t start = GetStartSlotPos();
  if (!m_StartSeatAsked && start >= 0 && start < KAVO_NUM_SEATS && OwnSeatCount() == 0 && !IsWatchMode()) {
    m_StartSeatAsked = 1;
    if (GetSlotStatus(start) == TABLE_SLOTSTATUS_FREE) SetWantToAllocSlot(start + 1);
  }
  return ShowSeatPanel();
}

int32_t CBlackJackClientTable::CanRequestSeat() {
  const int32_t own = OwnSeatCount();
  if (own >= MaxOwnSeats() || IsWatchMode()) return 1;
  if (own == 0) return 0;
  return m_BettingClosed ? 1 : 0;
}

// ---- a seat asked for with a bet ----

void CBlackJackClientTable::RequestSeatWithBet(int32_t seat, int32_t chip) {
  PlayerProtectionSetBet(TMoney(chip));
  char* refusal = nullptr;
  const char* message = nullptr;
  if (!PlayerProtectionValidateBet(refusal)) {
    PlayerProtectionResetBet();
    SayDealer(refusal);
    return;
  }
  // The seat is not his yet, so it has no cash to check against. With a seat elsewhere his cash
  // there bounds the bet; without one the seat's cash, once granted, does (the bet is placed
  // through ChangeBet, which refunds what that cash cannot carry).
  const int32_t own = GetIndex();
  const TMoney free = own >= 0 ? FreeMoneyForSeat(own) : TMoney(chip);
  if (!m_BetLimitCheck.Check(TMoney(chip), free, m_MinTable, m_MaxTable, 0, message)) {
    PlayerProtectionResetBet();
    SayDealer(message);
    return;
  }
  // A wish that the framework does not take (another is pending) stakes nothing.
  if (!SetWantToAllocSlot(seat + 1)) {
    PlayerProtectionResetBet();
    return;
  }
  PlayerProtectionCommitBet();
  m_PendingBets[seat] = chip;
  m_SeatRequest = seat;
}

void CBlackJackClientTable::SeatlessBetClick() {
  if (OwnSeatCount() != 0 || !IsJoined() || !IsTimeDiffDone() || !IsPracticeDone()) return;
  BetClick();
}

void CBlackJackClientTable::RefundToProtection(const TMoney& amount) {
  if (!(amount > TMoney())) return;
  PlayerProtectionSetWin(amount);
  PlayerProtectionCommitWin();
}

void CBlackJackClientTable::RefundPendingBet(int32_t seat) {
  if (seat < 0 || seat >= KAVO_NUM_SEATS) return;
  RefundToProtection(TMoney(m_PendingBets[seat]));
  m_PendingBets[seat] = 0;
}

int32_t CBlackJackClientTable::SeatAllocated(int32_t seat, int32_t playerId, int32_t result) {
  if (seat < 0 || seat >= KAVO_NUM_SEATS) return 1;
  const bool own = playerId != 0 && playerId == GetPlayerId();
  int32_t ok = 1;
  if (own && result == 1) {
    if (OwnSeatCount() == 1 && m_ViewIndex != seat) {
      m_ViewIndex = seat;
      if (!SetCameraView(seat)) ok = 0;
    }
    if (CPanel* panel = GetPanel()) {
      // The chips were switched off while the player had no seat; they come back with their looks.
      panel->SetChips(0);
      CheckChipButtonsAgainstMax();
      panel->SwitchScrollAndBet(1);
    }
    ShowOwnTotal();
    // A seat granted to a player who holds no other has no cash to check the bet against until
    // the server's money list for it: the bet waits for it.
    if (m_PendingBets[seat] && PlayerCash(seat) > TMoney() && !PlacePendingBet(seat)) ok = 0;
    if (m_pPlayerSeatState) m_pPlayerSeatState[seat] = kSeatSeated;
    // The framework marks a seat joined only when it restores one; a granted seat is joined too,
    // or the player could never bet on it.
    if (CPlayerConnection* connection = GetPlayerConnection(seat)) connection->m_Joined = 1;
  } else if (result == -1) {
    RefundPendingBet(seat);
  }
  if (!(own && result == 1)) m_PendingBets[seat] = 0;
  if (own) m_SeatRequest = -1;
  m_BetsChanged = 1;
  UpdateBetTexts();
  return ok;
}

int32_t CBlackJackClientTable::PlacePendingBet(int32_t seat) {
  const int32_t pending = seat >= 0 && seat < KAVO_NUM_SEATS && IsSeatMine(seat) ? m_PendingBets[seat] : 0;
  if (!pending) return 1;
  // A table without players starts its round only once he sits: the bet waits for its betting.
  // An emptied table rests in the state of its last round, whose betting is long over.
  if (IsWaitingForRound() || (!IsBettingOpen() && !IsAnotherSeatHeld(seat))) return 1;
  // Betting closed before the seat came: the stake goes back. Else the bet is placed; one that
  // the limits refuse now, or that cannot be sent, goes back too.
  const int32_t placed = IsBettingOpen() ? ChangeBet(pending, seat, 1) : 0;
  if (placed != 1) RefundPendingBet(seat);
  m_PendingBets[seat] = 0;
  return placed < 0 ? 0 : 1;
}

int32_t CBlackJackClientTable::PlacePendingBets() {
  int32_t ok = 1;
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat)
    if (m_PendingBets[seat] && PlayerCash(seat) > TMoney() && !PlacePendingBet(seat)) ok = 0;
  return ok;
}

int32_t CBlackJackClientTable::SeatFreed(int32_t seat, int32_t playerId) {
  if (seat < 0 || seat >= KAVO_NUM_SEATS) return 1;
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  const bool own = playerId != 0 && playerId == GetPlayerId();
  if (own) {
    // A bet that was never made final comes back; a final one belongs to the round.
    if (record && !m_BettingClosed) RefundToProtection(record->GetTotalStake(1));
    RefundPendingBet(seat);
    if (OwnSeatCount() - IsSeatMine(seat) <= 0) {
      SetWatchMode(1);
      if (!m_BettingClosed) UpdateDealButton();
    }
    // The player did not leave (the framework does not call this while he does) and asks for no
    // seat to go: the table gave it up, for the rounds it went without a bet.
    if (GetReleaseReason() == TABLE_REASON_NORMAL) TellSeatGivenUp(seat);
  }
  const CPlayerConnection* connection = GetPlayerConnection(seat);
  if (record && !(connection && connection->IsReserved())) {
    record->Reset();
    record->SetOldBet(TMoney());
  }
  m_BetsChanged = 1;
  UpdateBetTexts();
  UpdateChipStacks(-1, 0);
  return 1;
}

void CBlackJackClientTable::TellSeatGivenUp(int32_t seat) {
  // The table keeps a player's other seat only while one of them has a bet: a seat given up while
  // he keeps another went one round without (his seats' roles may have changed in that moment).
  const bool keepsAnother = OwnSeatCount() - IsSeatMine(seat) > 0;
  char text[256] = {};
  if (keepsAnother) {
    const char* said = MainString(kStrSecondSeatGivenUp);
    std::snprintf(text, sizeof text, "%s", said && *said ? said : kSecondSeatGivenUpDefault);
  } else if (GetMaxIdleTold()) {
    // The table gives a first seat up when its rounds without a bet reach the limit it told.
    KavoFormatCount(text, sizeof text, MainString(kStrSeatGivenUp), GetMaxIdle(), kSeatGivenUpDefault);
  } else {
    const char* said = MainString(kStrSeatGivenUpUncounted);
    std::snprintf(text, sizeof text, "%s", said && *said ? said : kSeatGivenUpUncountedDefault);
  }
  SayDealer(text);
  // The watch dialog speaks to a player without a seat.
  if (!keepsAnother) TellSeatless(text);
}

// ---- the money over one player's seats ----

TMoney CBlackJackClientTable::OwnTotalBet() {
  const int32_t own = GetIndex();
  return own < 0 ? TMoney() : PlayerTotalBet(own);
}

bool CBlackJackClientTable::IsSamePlayer(int32_t seat, int32_t other) const {
  const CPlayerConnection* at = GetPlayerConnection(seat);
  const CPlayerConnection* there = GetPlayerConnection(other);
  if (!at || !there) return false;
  return other == seat || (at->m_PlayerId != 0 && there->m_PlayerId == at->m_PlayerId);
}

// Calls `add` with each record that belongs to the seat's player (the seat alone when it is free).
template <class F>
static void ForPlayerSeats(const CBlackJackClientTable& table, int32_t seat, F add) {
  for (int32_t s = 0; s < KAVO_NUM_SEATS; ++s)
    if (CBlackJackPlayerData* record = table.IsSamePlayer(seat, s) ? table.GetPlayerRecord(s) : nullptr) add(*record);
}

void CBlackJackClientTable::AddSeatCash(int32_t seat, const TMoney& amount) {
  if (seat < 0 || static_cast<size_t>(seat) >= m_Money.size()) return;
  m_Money[static_cast<size_t>(seat)] += amount;
  UpdateBetTexts();
}

TMoney CBlackJackClientTable::PlayerTotalBet(int32_t seat) const {
  TMoney total;
  ForPlayerSeats(*this, seat, [&](CBlackJackPlayerData& r) { total += r.GetTotalStake(1); });
  return total;
}

TMoney CBlackJackClientTable::PlayerRoundNet(int32_t seat) const {
  TMoney net;
  ForPlayerSeats(*this, seat, [&](CBlackJackPlayerData& r) { net += r.GetRoundNet(m_InsurancePays); });
  return net;
}

// Sums a part of the round's net over the seat's player's seats; 1 when any seat had that part.
template <class F>
static int32_t SumPlayerPart(const CBlackJackClientTable& table, int32_t seat, TMoney& net, F part) {
  net = TMoney();
  int32_t any = 0;
  ForPlayerSeats(table, seat, [&](CBlackJackPlayerData& r) {
    TMoney value;
    if (part(r, value)) {
      net += value;
      any = 1;
    }
  });
  return any;
}

int32_t CBlackJackClientTable::PlayerSideNet(int32_t seat, TMoney& net) const {
  return SumPlayerPart(*this, seat, net, [](CBlackJackPlayerData& r, TMoney& v) { return r.GetSideNet(v); });
}

int32_t CBlackJackClientTable::PlayerInsuranceNet(int32_t seat, TMoney& net) const {
  const int32_t pays = m_InsurancePays;
  return SumPlayerPart(*this, seat, net,
                       [pays](CBlackJackPlayerData& r, TMoney& v) { return r.GetInsuranceNet(pays, v); });
}

int32_t CBlackJackClientTable::ReturnedStake(int32_t seat, TMoney& stake) const {
  stake = TMoney();
  int32_t any = 0;
  ForPlayerSeats(*this, seat, [&](CBlackJackPlayerData& r) {
    if (r.GetWinCondition(KAVO_HAND_1) != KAVO_WIN_RETURNED) return;
    stake += r.GetReportedBet(KAVO_HAND_1);
    any = 1;
  });
  return any;
}

int32_t CBlackJackClientTable::PlayerNetWin(int32_t seat) const { return PlayerRoundNet(seat) > TMoney() ? 1 : 0; }

TMoney CBlackJackClientTable::PlayerCash(int32_t seat) const {
  // Every seat of a player shows his one balance, but a seat just granted has none until the
  // server's next money list, whichever of his seats it is: the highest of them is his cash.
  TMoney cash = GetSeatMoney(seat);
  ForPlayerSeats(*this, seat, [&](CBlackJackPlayerData& record) {
    const TMoney money = GetSeatMoney(record.GetSeat());
    if (money > cash) cash = money;
  });
  return cash;
}

TMoney CBlackJackClientTable::FreeMoneyForSeat(int32_t seat) const {
  // His cash less what all his seats stake: what a new bet anywhere may still take.
  return PlayerCash(seat) - PlayerTotalBet(seat);
}
