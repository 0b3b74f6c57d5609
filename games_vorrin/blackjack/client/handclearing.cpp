// The end of a round on the felt: the cards gathered hand by hand onto the next hand and into the
// discard tray, one card per call, and the redraws that keep the table picture whole around them.
#include "client/clienttable.h"

#include <algorithm>

#include "client/playerdata.h"
#include "fennic/move.h"
#include "fennic/object.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"

namespace {
// The dealer's pocket and record take the index just after the last seat's.
constexpr int32_t kDealer = KAVO_NUM_SEATS;
// A seat's hands in the order they are cleared: the second split hand, the first, the seat's own.
constexpr int32_t kHandsPerSeat = 3;
// Pixels added on every side of an area before the felt is repainted or the screen is clipped to
// it, so edge pixels of a card's picture are covered too.
constexpr int32_t kRedrawMargin = 2;
// Passed in the second and fourth places of the Y and Y-rotation axes, only for a card carried
// onto the next hand.
constexpr double kArcY = 0.015, kArcRotY = 0.5;

// Draws with the screen clipped to the rectangle grown by the margin (or unclipped).
template <class Draw>
void Clipped(const CRect* rect, Draw draw) {
  CScreenBase* screen = xCurrentScreen();
  // Without a rectangle, a screen or a clip slot, the drawing happens unclipped; otherwise every
  // PushClip is matched by the PopClip below.
  if (!rect || !screen || !screen->PushClip()) {
    draw();
    return;
  }
  screen->SetClip(rect->left - kRedrawMargin, rect->top - kRedrawMargin, rect->right + kRedrawMargin,
                  rect->bottom + kRedrawMargin);
  draw();
  screen->PopClip();
}
// The card below the top one of a pocket, face up at its place on the felt.
void OntoCardBelow(CPocket* pocket, double tableY, double rotZ, double (&to)[6]) {
  CObject* below = nullptr;
  // Needs at least two cards in the pocket; ClearHandsStep and ClearDealerCard call it only when n
  // > 1.
  pocket->GetCard(below, pocket->GetNumCards() - 2);
  const double(&at)[POSE_AXES] = below->GetPose();
  const double pose[POSE_AXES] = {at[POSE_X], tableY, at[POSE_Z], -90, 0, rotZ};
  std::copy(std::begin(pose), std::end(pose), to);
}
}  // namespace

// ---- redrawing ----

void CBlackJackClientTable::DrawRecordHand(int32_t seat) {
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record) return;
  record->DrawHand();
  // The hole card lies tucked under the up card until it is turned.
  CPocket* dealer = seat == kDealer ? m_CardTable.GetPocket(kDealer) : nullptr;
  if (!dealer || dealer->GetNumCards() < 2) return;
  CObject* hole = nullptr;
  dealer->GetCard(hole, 1);
  // While the second card's face normal points down, card 0 is drawn again so that it covers the
  // hole card.
  if (hole && hole->GetFaceNormal().y < 0) m_CardTable.DrawCard(kDealer, 0, nullptr);
}

// Seat -1 matches no seat, so every hand, the dealer's included, is drawn.
void CBlackJackClientTable::RedrawAllHands(const CRect* rect) { RedrawOtherHands(-1, rect); }

void CBlackJackClientTable::RedrawOtherHands(int32_t seat, const CRect* rect) {
  Clipped(rect, [&] {
    // From the dealer down to seat 0, so the lower seats are drawn over the higher ones where they
    // overlap.
    for (int32_t s = kDealer; s >= 0; --s)
      if (s != seat) DrawRecordHand(s);
  });
}

void CBlackJackClientTable::RedrawHandsInRect(int32_t seat, const CRect* rect) {
  // The seat's own hand last, so that it stays on top of the neighbours it overlaps.
  Clipped(rect, [&] {
    for (int32_t s = kDealer; s >= 0; --s)
      if (s != seat) DrawRecordHand(s);
    DrawRecordHand(seat);
  });
}

void CBlackJackClientTable::DrawPictureOver(const CRect& area) {
  CScreenBase* screen = xCurrentScreen();
  if (!screen || !m_pTablePicture) return;
  // Clamps the inclusive rectangle to the picture: an area from -3 to 10 becomes 0 to 10, 11
  // pixels wide; an area wholly outside it draws nothing.
  const int32_t left = std::max(area.left, 0), top = std::max(area.top, 0);
  const int32_t right = std::min(area.right, m_pTablePicture->m_Width - 1);
  const int32_t bottom = std::min(area.bottom, m_pTablePicture->m_Height - 1);
  if (right < left || bottom < top) return;
  screen->DrawBitmapPersistent(m_pTablePicture, left, top, left, top, right - left + 1, bottom - top + 1,
                               BLT_MODE_COPY, 0);
}

void CBlackJackClientTable::DrawPictureAround(const CRect& area) {
  CRect grown = area;
  grown.Inflate(kRedrawMargin, kRedrawMargin);
  DrawPictureOver(grown);
}

void CBlackJackClientTable::UncoverDiscardedHand(int32_t seat) {
  // The flag is cleared first, so a second call does nothing until the area is recorded again.
  if (!m_DiscardedAreaKnown) return;
  m_DiscardedAreaKnown = false;
  DrawPictureAround(m_DiscardedArea);
  RedrawHandsInRect(seat, &m_DiscardedArea);
}

void CBlackJackClientTable::RestoreClearAreas() {
  for (const CRect& area : m_ClearAreas) DrawPictureOver(area);
  UpdatePlayerIcons();
}

void CBlackJackClientTable::EraseDealerPlaceholder() {
  CPocket* dealer = m_CardTable.GetPocket(kDealer);
  // A temporary card 0 is put on the dealer's pocket only to measure where his next card would
  // lie; if it cannot be added, nothing is erased.
  if (!dealer || !dealer->AddCard(0)) return;
  // Measured, not drawn: where a card of the dealer's would lie next.
  const int32_t persistent = m_CardTable.m_DrawPersistent, screen = m_CardTable.m_DrawScreen,
                pixels = m_CardTable.m_DrawPixels;
  m_CardTable.m_DrawPersistent = 0;
  m_CardTable.m_DrawScreen = 1;
  m_CardTable.m_DrawPixels = 0;
  // The placeholder's place alone: the up card beside it stays, and is drawn again where the
  // two overlap.
  CRect area;
  // The index count - 1 is the temporary card.
  const int32_t measured = m_CardTable.DrawCard(kDealer, dealer->GetNumCards() - 1, &area);
  m_CardTable.m_DrawPersistent = persistent;
  m_CardTable.m_DrawScreen = screen;
  m_CardTable.m_DrawPixels = pixels;
  // Removed before the measurement is checked, so the pocket always ends with the cards it started
  // with.
  dealer->RemoveCard();
  if (!measured) return;
  area.Inflate(kRedrawMargin, kRedrawMargin);
  DrawPictureOver(area);
  RedrawAllHands(&area);
}

void CBlackJackClientTable::CloseTableInfoPopup() {
  if (!m_pTableInfoPopup) return;
  m_pTableInfoPopup->Destroy();
  // Destroyed, deleted, then nulled, so a second call does nothing.
  delete m_pTableInfoPopup;
  m_pTableInfoPopup = nullptr;
}

// ---- clearing ----

bool CBlackJackClientTable::ClearHandAt(int32_t seat, int32_t which, SClearHand& hand) const {
  // Out-of-range input returns false and leaves hand as it was. Example: seat 0 gives {N + 2, 2N +
  // 1} for which 0 and {N + 1, N + 1} for which 1, N being KAVO_NUM_SEATS.
  if (seat < 0 || seat >= KAVO_NUM_SEATS || which < 0 || which >= kHandsPerSeat) return false;
  switch (which) {
    case 0: hand = {KAVO_NUM_SEATS + 2 * seat + 2, 2 * KAVO_NUM_SEATS + 1 + seat}; break;
    case 1: hand = {KAVO_NUM_SEATS + 2 * seat + 1, KAVO_NUM_SEATS + 1 + seat}; break;
    default: hand = {seat, seat}; break;
  }
  return true;
}

bool CBlackJackClientTable::NextHandWithCards(int32_t seat, int32_t which, SClearHand& hand) {
  // Searches after (seat, which): the rest of that seat's hands, then each lower seat from its
  // first hand; the dealer is never searched, and hand holds the last hand tried even when false
  // is returned.
  for (int32_t w = which + 1, s = seat; s >= 0; w = 0, --s)
    for (; w < kHandsPerSeat; ++w) {
      CPocket* pocket = ClearHandAt(s, w, hand) ? m_CardTable.GetPocket(hand.Pocket) : nullptr;
      if (pocket && pocket->GetNumCards() > 0) return true;
    }
  return false;
}

void CBlackJackClientTable::ClearCard(int32_t seat, int32_t pocketIndex, const double (&to)[6], double frames, bool arc) {
  CPocket* pocket = m_CardTable.GetPocket(pocketIndex);
  CObject* card = nullptr;
  // The felt under the top card is repainted and the hands over it redrawn once it has left the
  // pocket; the clone is what moves.
  const int32_t top = pocket ? pocket->GetNumCards() - 1 : -1;
  if (top < 0) return;
  pocket->GetCard(card, top);
  if (!card) return;
  auto clone = std::make_unique<CObject>();
  clone->Clone(card);
  CRect area;
  const int32_t shown = pocket->GetClip(top, &area);
  if (shown) DrawPictureAround(area);
  pocket->RemoveCard();
  if (shown) RedrawHandsInRect(seat, &area);

  auto move = std::make_unique<C3DMove>();
  // A negative, huge or NaN frame count (every comparison with NaN is false) becomes 0; 12.7
  // frames become 12 after the cast.
  const double span = frames >= 0 && frames < 1e6 ? frames : 0;
  move->Init(clone.get(), static_cast<int32_t>(span));
  const double(&from)[POSE_AXES] = clone->GetPose();
  // Each axis runs straight from the clone's pose to the target; an arc replaces the Y and
  // Y-rotation axes.
  for (int32_t a = 0; a < POSE_AXES; ++a) move->SetAxis(a, from[a], 0, to[a], 0);
  if (arc) {
    move->SetY(from[POSE_Y], kArcY, to[POSE_Y], kArcY);
    move->SetRotY(from[POSE_RY], kArcRotY, to[POSE_RY], kArcRotY);
  }
  auto list = std::make_unique<C3DMoveList>();
  list->Init(1, 1);
  list->AddMove(move.get());
  list->First();
  if (IsReconnecting()) {
    m_CardTable.DrawLastFrame(list.get(), clone.get());
  } else {
    m_CardTable.StartAnim(list.get(), clone.get());
    m_Animation = 1;  // the card step plays it, then the clearing goes on
  }
  // The clone, move and list stay owned here until FreeClearing, because the running animation
  // still uses them after this returns.
  m_ClearClones.push_back(std::move(clone));
  m_ClearMoves.push_back(std::move(move));
  m_ClearLists.push_back(std::move(list));
}

int32_t CBlackJackClientTable::ClearHandsStep(int32_t& done) {
  done = 0;
  // One card per call: after a card is sent the position does not advance, so the next call finds
  // the same hand with one card fewer; empty hands are skipped.
  for (; m_ClearSeat >= 0; NextClearHand()) {
    SClearHand hand{};
    ClearHandAt(m_ClearSeat, m_ClearWhich, hand);
    CPocket* pocket = m_CardTable.GetPocket(hand.Pocket);
    const int32_t n = pocket ? pocket->GetNumCards() : 0;
    if (n == 0) continue;
    double to[POSE_AXES];
    if (n > 1) {
      OntoCardBelow(pocket, m_Layout.TableY, m_Layout.DeckRotZ[hand.Position], to);
      ClearCard(m_ClearSeat, hand.Pocket, to, m_Layout.ClearSpeedSmall, false);
      return 1;
    }
    SClearHand next{};
    // A hand's last card lands on the top card of the next hand that still has cards, with an arc;
    // the last card of all goes to the discard tray.
    if (NextHandWithCards(m_ClearSeat, m_ClearWhich, next)) {
      CPocket* onto = m_CardTable.GetPocket(next.Pocket);
      CObject* topCard = nullptr;
      onto->GetCard(topCard, onto->GetNumCards() - 1);
      const double(&at)[POSE_AXES] = topCard->GetPose();
      std::copy(std::begin(at), std::end(at), to);
      ClearCard(m_ClearSeat, hand.Pocket, to, m_Layout.ClearSpeedBig, true);
    } else {
      std::copy(std::begin(m_Layout.Discard), std::end(m_Layout.Discard), to);
      ClearCard(m_ClearSeat, hand.Pocket, to, m_Layout.ClearSpeedBig, false);
    }
    return 1;
  }
  FreeClearing();
  done = 1;
  return 1;
}

int32_t CBlackJackClientTable::ClearDealerCard(int32_t& done) {
  done = 0;
  CPocket* pocket = m_CardTable.GetPocket(kDealer);
  const int32_t n = pocket ? pocket->GetNumCards() : 0;
  // The dealer's cards stack one on the other and his last card goes to the discard tray; an empty
  // pocket ends the clearing.
  if (n == 0) {
    FreeClearing();
    done = 1;
    return 1;
  }
  double to[POSE_AXES];
  if (n > 1) {
    OntoCardBelow(pocket, m_Layout.TableY, m_Layout.DeckRotZ[kDealer], to);
    ClearCard(kDealer, kDealer, to, m_Layout.ClearSpeedSmall, false);
  } else {
    std::copy(std::begin(m_Layout.Discard), std::end(m_Layout.Discard), to);
    ClearCard(kDealer, kDealer, to, m_Layout.ClearSpeedBig, false);
  }
  return 1;
}

void CBlackJackClientTable::NextClearHand() {
  // Walks the three hands of a seat, then the next lower seat: (3, 2) becomes (2, 0).
  if (++m_ClearWhich < kHandsPerSeat) return;
  m_ClearWhich = 0;
  --m_ClearSeat;
}

void CBlackJackClientTable::FreeClearing() {
  // The lists, which were given raw pointers to the moves, are freed first; the position returns
  // to the highest seat's first hand for the next round.
  m_ClearLists.clear();
  m_ClearMoves.clear();
  m_ClearClones.clear();
  m_ClearSeat = KAVO_NUM_SEATS - 1;
  m_ClearWhich = 0;
}
