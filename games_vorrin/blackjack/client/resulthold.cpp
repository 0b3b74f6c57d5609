// The round's end held still: the dealer's final hand, the hands' values and the result line stay
// on the table long enough to be read before the chips and cards are swept away. The hold fills
// the time the server half waits for this client's presentation, less what the sweep itself
// takes, so the report still comes before the server gives up on it and the table's other
// players wait no longer than they did.
#include <algorithm>

#include "client/clienttable.h"
#include "client/playerdata.h"
#include "ostrel/system/clock.h"

namespace {
// The server's wait is at least a second for each dealer's card and each seat that played.
constexpr int32_t kWaitPerCardOrSeatMs = 1000;
// What the sweep (lost chips, the hands, the dealer's cards, the wins home) may take: a part for
// the table and a part for each stack it passes over (a hand, a split hand, a side bet or an
// insurance), with a margin for a frame rate that drops.
constexpr int32_t kSweepTableMs = 1400;
constexpr int32_t kSweepStackMs = 600;
}  // namespace

void CBlackJackClientTable::PlanResultHold() {
  m_ResultHoldArmed = 0;
  // The server started waiting about when the hole card turned; a round that ended without that
  // turn (a paid insurance shows the card otherwise) gives no time to count from.
  if (IsReconnecting() || !m_RoundEndStarted) return;
  const CBlackJackPlayerData* dealer = GetPlayerRecord(GetNumSlots());
  int32_t seats = 0, stacks = 0;
  for (int32_t s = 0; s < GetNumSlots(); ++s) {
    CBlackJackPlayerData* record = GetPlayerRecord(s);
    const TMoney stake = record ? record->GetTotalStake(1) : TMoney();
    if (!(stake > TMoney())) continue;
    ++seats;
    stacks += record->IsSplit() ? 2 : 1;
    if (stake > record->GetBet(KAVO_HAND_1) + record->GetBet(KAVO_HAND_2)) ++stacks;
  }
  if (!dealer || seats == 0) return;
  const int32_t wait = (dealer->GetNumCards() + seats) * kWaitPerCardOrSeatMs;
  const int32_t hold = std::max(0, wait - kSweepTableMs - kSweepStackMs * stacks);
  m_ResultHoldEnd = m_RoundEndStart + static_cast<uint32_t>(hold);
  m_ResultHoldArmed = 1;
}

bool CBlackJackClientTable::HoldingResult() {
  if (!m_ResultHoldArmed) return false;
  if (static_cast<int32_t>(m_ResultHoldEnd - xGetTime()) > 0) return true;
  m_ResultHoldArmed = 0;
  return false;
}
