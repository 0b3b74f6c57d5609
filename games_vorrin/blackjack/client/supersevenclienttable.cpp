/*
 * Handles the bet clicks of the side-bet table. A spot's number routes each click either to the
 * regular step or to the side-bet step, and both steps look up the seat's record before anything
 * is sent. The side bet is a flag on the record worth one unit. Setting it passes that unit
 * through the player-protection bet (set, validate, the table-limit check, then commit), and any
 * refusal resets it. While the flag stands, the regular bet cannot be taken down to zero.
 */
#include "client/supersevenclienttable.h"

#include <new>

#include "client/betamounts.h"
#include "client/playerdata.h"

namespace {
constexpr int32_t kStringKeepBet = 10220;
constexpr int32_t kStringNoBet = 10221;
}  // namespace

// Uses nothrow new, so a failed allocation returns null instead of throwing.
CBlackJackPlayerData* CSuperSevenClientTable::NewPlayerRecord() { return new (std::nothrow) CSuperSevenPlayerData; }

int32_t CSuperSevenClientTable::SeatOfSpot(int32_t spot) {
  // Side-bet spots are numbered above the seats' regular spots. With five seats, spot 8 gives 8 -
  // 5 - 1 = 2, the third seat counted from zero.
  if (spot > KAVO_NUM_SEATS && spot <= 2 * KAVO_NUM_SEATS) return spot - KAVO_NUM_SEATS - 1;
  return SeatOfSpotValue(spot);
}

int32_t CSuperSevenClientTable::SpotClicked(const SSpotClick& click) {
  // A click on a spot the player does not own asks for that free seat.
  if (!click.Own) {
    FreeSeatClick(click);
    return 1;
  }
  return click.Spot > KAVO_NUM_SEATS ? ClickSideBetSpot(click.Seat, click.Left) : ClickRegularSpot(click.Seat, click.Left);
}

void CSuperSevenClientTable::SayDealerString(int32_t id, const char* fallback) {
  const char* text = MainString(id);
  SayDealer(text && *text ? text : fallback);
}

int32_t CSuperSevenClientTable::ClickSideBetSpot(int32_t seat, bool left) {
  auto* record = static_cast<CSuperSevenPlayerData*>(GetPlayerRecord(seat));
  if (!record) return 1;
  // A side bet needs a positive regular bet on the first hand.
  if (!(record->GetBet(KAVO_HAND_1) > TMoney())) {
    SayDealerString(kStringNoBet, "You can't bet on superseven without a regular blackjack wager.");
    return 1;
  }
  // A right click clears a standing side bet, while a left click on a standing one does nothing.
  if (!left) return record->GetSideBet() ? SetSideBet(seat, 0) : 1;
  if (record->GetSideBet()) return 1;
  const TMoney unit = CSuperSevenPlayerData::Unit();
  PlayerProtectionSetBet(unit);
  char* refusal = nullptr;
  if (!PlayerProtectionValidateBet(refusal)) {
    PlayerProtectionResetBet();
    SayDealer(refusal);
    return 1;
  }
  // The unit stands beside the regular bet: only money and the table's maximum bound it.
  const char* message = nullptr;
  if (!m_BetLimitCheck.Check(unit, FreeMoneyForSeat(seat), TMoney(), m_MaxTable, 0, message)) {
    PlayerProtectionResetBet();
    SayDealer(message);
    return 1;
  }
  // When the send fails, the protection's bet is reset and 0 reports the failure.
  if (!SetSideBet(seat, 1)) {
    PlayerProtectionResetBet();
    return 0;
  }
  PlayerProtectionCommitBet();
  return 1;
}

int32_t CSuperSevenClientTable::SetSideBet(int32_t seat, int32_t on) {
  auto* record = static_cast<CSuperSevenPlayerData*>(GetPlayerRecord(seat));
  record->SetSideBet(on);
  record->GetTotalStake(0);
  if (!SendPlayerBet(seat, 0)) {
    // The flag is put back as it was, so the record never shows a side bet the server did not get.
    record->SetSideBet(!on);
    record->GetTotalStake(0);
    return 0;
  }
  // Clearing the side bet gives its unit back to the protection's count, which the commit had
  // counted.
  if (!on) RefundToProtection(CSuperSevenPlayerData::Unit());
  PlaySample(KAVO_SAMPLE_BET);
  AfterBetChange();
  return 1;
}

int32_t CSuperSevenClientTable::ClickRegularSpot(int32_t seat, bool left) {
  auto* record = static_cast<CSuperSevenPlayerData*>(GetPlayerRecord(seat));
  if (!record) return 1;
  const int32_t bet = KavoWholeUnits(record->GetBet(KAVO_HAND_1));
  const int32_t amount = left ? GetCurrentChip() : RightClickAmount(bet);
  if (amount == 0) return 1;
  // With a regular bet of 5 units, a right-click amount of -5 gives 0, which is refused while the
  // side bet stands.
  if (record->GetSideBet() && bet + amount <= 0) {
    SayDealerString(kStringKeepBet, "You can't remove the bet while betting on superseven.");
    return 1;
  }
  // A negative result from ProtectedChange is reported as 0, the failed send.
  return ProtectedChange(seat, amount) < 0 ? 0 : 1;
}
