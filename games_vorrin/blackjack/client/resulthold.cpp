// The round's end held still: the dealer's final hand, the hands' values and the result line stay
// on the table for the table's presentation time before the chips and cards are swept away, as
// long as the dealer took few cards or many. The time counts from when the result stands on the
// message line (a line before it keeps its reading time). The server's wait for the report leaves
// room for the sweep after it.
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "fennic/pocket.h"
#include "ostrel/system/clock.h"
#include "presentationtime.h"

namespace {
// The longest the result waits for the message line to take it.
constexpr uint32_t kLineWaitMs = 3500;
}  // namespace

int32_t CBlackJackClientTable::CardsInPocket(int32_t pocket) {
  const CPocket* p = m_CardTable.GetPocket(pocket);
  return p ? p->GetNumCards() : 0;
}

void CBlackJackClientTable::PlanResultHold() {
  m_ResultHoldArmed = 0;
  if (IsReconnecting()) return;
  int32_t seats = 0, cards = 0;
  for (int32_t s = 0; s < GetNumSlots(); ++s) {
    CBlackJackPlayerData* record = GetPlayerRecord(s);
    // A natural paid at once left the round before the end, as the server counts the seats.
    if (!record || record->HasWon() || !(record->GetTotalStake(1) > TMoney())) continue;
    ++seats;
    cards += record->IsSplit() ? CardsInPocket(record->GetPocketHand1()) + CardsInPocket(record->GetPocketHand2())
                               : CardsInPocket(s);
  }
  const CBlackJackPlayerData* dealer = GetPlayerRecord(GetNumSlots());
  if (!dealer) return;
  m_ResultHoldMs = static_cast<uint32_t>(KavoPresentationMs(dealer->GetNumCards(), seats, cards));
  m_ResultPlanned = xGetTime();
  m_ResultHoldStarted = 0;
  m_ResultHoldArmed = 1;
}

bool CBlackJackClientTable::HoldingResult() {
  if (!m_ResultHoldArmed) return false;
  const uint32_t now = xGetTime();
  if (!m_ResultHoldStarted) {
    const bool onLine = m_ResultLine.empty() || LineShows(m_ResultLine);
    if (!onLine && xTimeDiff(m_ResultPlanned, now) < kLineWaitMs) return true;
    m_ResultHoldEnd = now + m_ResultHoldMs;
    m_ResultHoldStarted = 1;
  }
  if (static_cast<int32_t>(m_ResultHoldEnd - now) > 0) {
    // The line's own reading time may end first: the result stays on it as long as the table holds.
    if (!m_ResultLine.empty() && !m_Scroll.GetShown()) m_Scroll.AddMessage(m_ResultLine.c_str());
    return true;
  }
  m_ResultHoldArmed = 0;
  return false;
}
