// The seat record's pictures: its pockets in the card scene and its chips on the table.
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "common/widgets/chipstack.h"
#include "fennic/pocket.h"

#include <algorithm>

// Draws pocket p as it rests; 0 without a table or when the scene has no such pocket, else the
// card scene's answer.
int32_t CBlackJackPlayerData::DrawPocket(int32_t p) {
  if (!m_pTable || !Pocket(p)) return 0;
  return m_pTable->GetCardTable().DrawPocket(p, nullptr);
}

// Asks the table where the seat's chips for this spot go and stamps the amount there; 0 when the
// table, its chip stack or the position is missing.
int32_t CBlackJackPlayerData::StampAtSpot(const TMoney& amount, int32_t spot) {
  int32_t x = 0, y = 0;
  CChipStack* stack = m_pTable ? m_pTable->GetChipStack() : nullptr;
  if (!stack || !m_pTable->GetChipSpot(m_Seat, spot, x, y)) return 0;
  return stack->Stamp(amount, x, y);
}

int32_t CBlackJackPlayerData::StampAtInsuranceSpot(const TMoney& amount, int32_t spot) {
  int32_t x = 0, y = 0;
  CChipStack* stack = m_pTable ? m_pTable->GetChipStack() : nullptr;
  if (!stack || !m_pTable->GetInsuranceSpot(m_Seat, spot, x, y)) return 0;
  return stack->Stamp(amount, x, y);
}

int32_t CBlackJackPlayerData::DrawInsuranceChips() {
  if (!m_Insured || m_IsDealer) return 0;
  // The insurance stake is half the bet: a bet of 10 shows 5 at the insurance spot.
  const TMoney half = m_Bet * TMoney("0.5");
  StampAtSpot(m_Bet, KAVO_UNSPLIT_BET_SPOT);
  return StampAtInsuranceSpot(half, KAVO_INSURANCE_STAKE_SPOT);
}

// The result is 1 when any pocket drew; the chip stamps do not count.
int32_t CBlackJackPlayerData::DrawHand() {
  int32_t drawn = 0;
  // After a split the two split pockets are drawn in place of the seat's own.
  if (m_Split) {
    drawn |= DrawPocket(m_PocketHand1);
    drawn |= DrawPocket(m_PocketHand2);
  } else {
    drawn |= DrawPocket(m_Seat);
  }
  // The dealer has no chips to show.
  if (m_IsDealer) return drawn;
  DrawInsuranceChips();
  // A won seat shows its first hand's win at the unsplit bet spot.
  if (m_Won) StampAtSpot(m_WinAmount1, KAVO_UNSPLIT_BET_SPOT);
  return drawn;
}

int32_t CBlackJackPlayerData::DrawCurrentHand() {
  const int32_t drawn = DrawPocket(GetCurrentPocket());
  // Only the insurance stake is stamped again, not the bet or a win.
  if (m_Insured && !m_IsDealer) StampAtInsuranceSpot(m_Bet * TMoney("0.5"), KAVO_INSURANCE_STAKE_SPOT);
  return drawn;
}

int32_t CBlackJackPlayerData::ShowCard(int32_t code) {
  // Always the seat's own pocket, even after a split.
  CPocket* pocket = Pocket(m_Seat);
  if (!pocket || !KavoIsCard(code)) return 0;
  const int32_t most = m_pTable->GetMaxCardsInPocket();
  // A limit of 0 or less means the table sets none.
  if (most > 0 && pocket->GetNumCards() >= most) return 0;
  if (!pocket->AddCard(code)) return 0;
  m_pTable->GetCardTable().DrawCard(m_Seat, pocket->GetNumCards() - 1, nullptr);
  return 1;
}

int32_t CBlackJackPlayerData::AnimateCard(int32_t special) {
  CPocket* pocket = Pocket(GetCurrentPocket());
  if (!pocket || pocket->GetNumCards() < 1) return 0;
  int32_t card = pocket->GetNumCards() - 1;
  // With 1 card shown and 3 in the pocket, card 1 moves.
  if (m_IsDealer && special) card = std::min(m_pTable->GetDealerCardsShown(), card);
  C3DMoveList* list = pocket->GetMove(card);
  CObject* object = nullptr;
  pocket->GetCard(object, card);
  if (!list || !object) return 0;
  CCardTable& scene = m_pTable->GetCardTable();
  const int32_t started = m_pTable->IsReconnecting() ? scene.DrawLastFrame(list, object) : scene.StartAnim(list, object);
  if (!started) return 0;
  m_pTable->PlaySample(special ? KAVO_SAMPLE_SPECIALCARD : KAVO_SAMPLE_CARD);
  return 1;
}
