// Every seat's bets as chip stacks on its nine bet spots and its insurance as stacks on its two
// insurance spots, and the cash texts of the seats.
#include "client/betamounts.h"
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "common/info/translate.h"
#include "common/widgets/chipstack.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/window.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"

#include <new>

namespace {
using TMoney = CBlackJackClientTable::TMoney;

// The rows of a seat's spots: first split hand, unsplit hand, second split hand.
constexpr int32_t kRowHand1 = 0, kRowUnsplit = 3, kRowHand2 = 6;
constexpr int32_t kCashControl = 175;  // 175 to 179, one per seat
// Size of each seat's cash text buffer; AppendMoney is given this as its limit.
constexpr int32_t kCashTextSize = 64;
constexpr uint32_t kChipStaticFlags = 0x102;
}  // namespace

// Spreads a hand's whole-unit stake over its row's three spots. Undoubled, it all stands on the
// middle spot. Doubled, the first spot takes half rounded down and the third spot the rest, so 7
// becomes 3, 0, 4. Zero or less leaves the row empty. Every spot is written in each case, so
// callers need not clear the array first.
void CBlackJackClientTable::HandSpotAmounts(int32_t amount, int32_t doubled, int32_t (&spots)[3]) {
  if (amount <= 0) {
    spots[0] = spots[1] = spots[2] = 0;
  } else if (doubled) {
    spots[0] = amount / 2;
    spots[1] = 0;
    spots[2] = amount - amount / 2;
  } else {
    spots[0] = spots[2] = 0;
    spots[1] = amount;
  }
}

// Answers 0 for a seat or spot out of range. Otherwise it answers the amount UpdateChipStacks or
// HideSpotChips last stored, which is what the spot shows.
int32_t CBlackJackClientTable::GetSpotAmount(int32_t seat, int32_t spot) const {
  if (seat < 0 || seat >= KAVO_NUM_SEATS || spot < 0 || spot >= KAVO_CHIP_SPOTS) return 0;
  return m_SpotAmounts[seat][spot];
}

// The controls lie seat by seat in one array, with seat s's spot k at s * KAVO_CHIP_SPOTS + k. Out
// of range gives null, which ShowStack and HideStack pass over.
CStatic* CBlackJackClientTable::GetSpotChipStatic(int32_t seat, int32_t spot) const {
  if (seat < 0 || seat >= KAVO_NUM_SEATS || spot < 0 || spot >= KAVO_CHIP_SPOTS) return nullptr;
  return m_pChipStatics[seat * KAVO_CHIP_SPOTS + spot];
}

CStatic* CBlackJackClientTable::GetInsuranceChipStatic(int32_t seat, int32_t spot) const {
  if (seat < 0 || seat >= KAVO_NUM_SEATS || spot < 0 || spot >= KAVO_INSURANCE_SPOTS) return nullptr;
  return m_pInsuranceStatics[seat * KAVO_INSURANCE_SPOTS + spot].get();
}

// ---- one stack ----

void CBlackJackClientTable::ShowStack(CStatic* control, CBitmap* bitmap, const TMoney& amount, int32_t x, int32_t y) {
  SStakePicture picture;
  // A stake that cannot be pictured (zero, negative, or a failed bitmap) hides the control instead
  // of leaving an old picture up.
  if (!control || !bitmap || !MakeStakePicture(amount, bitmap, picture)) {
    HideStack(control);
    return;
  }
  // Hiding a visible control first queues its old area for clearing, since the new picture may be
  // smaller or stand elsewhere.
  if (control->GetState() != XGUI_HIDDEN) HideStack(control);
  control->SetBitmap(bitmap, bitmap, bitmap, bitmap);
  // Puts the first pile, the one on the spot, with its left edge half a chip left of x and its
  // foot half a chip below y. That foot lies Height - Below rows down the picture, which the top
  // subtracts. picture.Left moves the control further left when a third pile stands to that side.
  control->SetPos(x - m_Layout.ChipXSize / 2 - picture.Left, y + m_Layout.ChipYSize / 2 + picture.Below - picture.Height);
  control->SetSize(picture.Width, picture.Height);
  control->SetState(XGUI_RELEASED);
  control->Invalidate();
}

void CBlackJackClientTable::HideStack(CStatic* control) {
  // A null or already hidden control returns at once, so hiding twice queues no second clearing.
  if (!control || control->GetState() == XGUI_HIDDEN) return;
  // The table shows again where the stack stood.
  const CRect area = control->ScreenRect();
  if (CScreenBase* screen = xCurrentScreen())
    screen->AddClearAreaGui(area.left, area.top, area.right, area.bottom);
  control->SetState(XGUI_HIDDEN);
  control->Invalidate();
}

// ---- the bet spots ----

int32_t CBlackJackClientTable::UpdateChipStacks(int32_t, int32_t reported) {
  // The stacks stand where the view puts the spots: a new view rebuilds them too.
  if (!m_BetsChanged && m_StacksView == m_ViewIndex) return 1;
  // Both marks are set before the work, so later calls return at once until m_BetsChanged is set
  // again or the view changes.
  m_BetsChanged = 0;
  m_StacksView = m_ViewIndex;
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat) {
    CBlackJackPlayerData* record = GetPlayerRecord(seat);
    int32_t amounts[KAVO_CHIP_SPOTS] = {};
    auto row = [&](int32_t hand, int32_t first, int32_t doubled, int32_t done) {
      // reported chooses the bet the server reported over the seat's own.
      const TMoney bet = reported ? record->GetReportedBet(hand) : record->GetBet(hand);
      int32_t spots[3] = {};
      // A done hand passes 0, which empties its three spots.
      HandSpotAmounts(done ? 0 : KavoWholeUnits(bet), doubled, spots);
      for (int32_t k = 0; k < 3; ++k) amounts[first + k] = spots[k];
    };
    // A split seat fills the first and third rows from hands 1 and 2. An unsplit seat fills the
    // middle row from hand 1's bet, with the unsplit hand's done flag. A seat with no record keeps
    // all zeros, so every stack of it is hidden.
    if (record && record->IsSplit()) {
      row(KAVO_HAND_1, kRowHand1, record->IsDoubledHand1(), record->IsDone(KAVO_HAND_1));
      row(KAVO_HAND_2, kRowHand2, record->IsDoubledHand2(), record->IsDone(KAVO_HAND_2));
    } else if (record) {
      row(KAVO_HAND_1, kRowUnsplit, record->IsDoubledHand1(), record->IsDone(KAVO_HAND_UNSPLIT));
    }
    for (int32_t spot = 0; spot < KAVO_CHIP_SPOTS; ++spot) {
      // Zeros are stored too, so GetSpotAmount never answers an amount that is no longer shown.
      m_SpotAmounts[seat][spot] = amounts[spot];
      CStatic* control = GetSpotChipStatic(seat, spot);
      if (amounts[spot] <= 0) {
        HideStack(control);
        continue;
      }
      int32_t x = 0, y = 0;
      GetChipSpot(seat, spot, x, y);
      ShowStack(control, m_pChipBitmaps[seat * KAVO_CHIP_SPOTS + spot], TMoney(amounts[spot]), x, y);
    }
    // A positive insurance is shown again on each pass, so it follows a view change together with
    // the bets.
    if (m_InsuranceAmounts[seat] > TMoney()) ShowInsuranceChips(seat, m_InsuranceAmounts[seat]);
  }
  return 1;
}

void CBlackJackClientTable::HideSpotChips(int32_t seat, int32_t spot) {
  if (seat < 0 || seat >= KAVO_NUM_SEATS || spot < 0 || spot >= KAVO_CHIP_SPOTS) return;
  m_SpotAmounts[seat][spot] = 0;
  HideStack(GetSpotChipStatic(seat, spot));
}

void CBlackJackClientTable::HideSeatChips(int32_t seat) {
  for (int32_t spot = 0; spot < KAVO_CHIP_SPOTS; ++spot) HideSpotChips(seat, spot);
}

// ---- the insurance spots ----

CStatic* CBlackJackClientTable::InsuranceStatic(int32_t seat, int32_t spot) {
  if (seat < 0 || seat >= KAVO_NUM_SEATS || spot < 0 || spot >= KAVO_INSURANCE_SPOTS) return nullptr;
  const int32_t i = seat * KAVO_INSURANCE_SPOTS + spot;
  // The control is made on first use. If making it fails, the slot stays empty and the next call
  // tries again.
  if (!m_pInsuranceStatics[i] && !MakeChipStatic(m_pInsuranceBitmaps[i], m_pInsuranceStatics[i])) return nullptr;
  return m_pInsuranceStatics[i].get();
}

bool CBlackJackClientTable::MakeChipStatic(std::unique_ptr<CBitmap>& bitmap, std::unique_ptr<CStatic>& control) {
  // Both objects are built before the caller's pointers are touched. On any failure those pointers
  // keep what they held, and the new objects are freed.
  auto newBitmap = std::unique_ptr<CBitmap>(new (std::nothrow) CBitmap);
  auto newControl = std::unique_ptr<CStatic>(new (std::nothrow) CStatic);
  if (!newBitmap || !newControl || !newControl->Create("", 0, 0, 0, 0, kChipStaticFlags)) return false;
  newControl->SetFlag(CNTRL_HASBITMAP);
  newControl->SetBitmap(newBitmap.get(), newBitmap.get(), newBitmap.get(), newBitmap.get());
  newControl->SetState(XGUI_HIDDEN);
  m_MainDialog.AddCntrl(newControl.get(), ADDCNTRL_LAST);
  bitmap = std::move(newBitmap);
  control = std::move(newControl);
  return true;
}

void CBlackJackClientTable::ShowInsuranceChips(int32_t seat, const TMoney& amount) {
  if (seat < 0 || seat >= KAVO_NUM_SEATS) return;
  // The amount is kept even when hiding, and UpdateChipStacks redraws it only when positive.
  m_InsuranceAmounts[seat] = amount;
  if (!(amount > TMoney())) {
    HideStack(GetInsuranceChipStatic(seat, KAVO_INSURANCE_STAKE_SPOT));
    return;
  }
  CStatic* control = InsuranceStatic(seat, KAVO_INSURANCE_STAKE_SPOT);
  int32_t x = 0, y = 0;
  if (!control || !GetInsuranceSpot(seat, KAVO_INSURANCE_STAKE_SPOT, x, y)) return;
  ShowStack(control, m_pInsuranceBitmaps[seat * KAVO_INSURANCE_SPOTS + KAVO_INSURANCE_STAKE_SPOT].get(), amount, x, y);
}

void CBlackJackClientTable::DrawInsuranceChips(int32_t seat) {
  CBlackJackPlayerData* record = seat < KAVO_NUM_SEATS ? GetPlayerRecord(seat) : nullptr;
  if (!record || !record->IsInsured()) {
    HideInsuranceChips(seat);
    return;
  }
  const TMoney stake = record->GetInsuranceStake();
  // A record with no positive insurance stake shows half its first hand's bet instead: a bet of 10
  // shows 5.
  ShowInsuranceChips(seat, stake > TMoney() ? stake : record->GetBet(KAVO_HAND_1) * TMoney("0.5"));
}

void CBlackJackClientTable::HideInsuranceChips(int32_t seat) {
  if (seat >= 0 && seat < KAVO_NUM_SEATS) m_InsuranceAmounts[seat] = TMoney();
  for (int32_t spot = 0; spot < KAVO_INSURANCE_SPOTS; ++spot) HideStack(GetInsuranceChipStatic(seat, spot));
}

// ---- the seats' cash ----

int32_t CBlackJackClientTable::AppendMoney(char* buffer, size_t size, const TMoney& amount) const {
  // Without a currency, a default-constructed CTranslate formats the amount; being static, it is
  // made once.
  static const CTranslate plain;
  return (m_pCurrency ? *m_pCurrency : plain).CreateCurrStr(buffer, size, "%.2f", amount);
}

int32_t CBlackJackClientTable::UpdateBetTexts() {
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat) {
    const CPlayerConnection* connection = GetPlayerConnection(seat);
    char text[kCashTextSize] = {};
    // Only a held seat gets its cash less its bets. Any other seat's text is written empty.
    if (connection && connection->IsHeld())
      AppendMoney(text, sizeof text, PlayerCash(seat) - PlayerTotalBet(seat));
    // The plate follows every stake the moment it is placed (a double's, a split's).
    WriteShownText(kCashControl + seat, text);
  }
  // With a slot held, the chip buttons are checked against the maximum once every text is current.
  if (HaveSlot()) CheckChipButtonsAgainstMax();
  return 1;
}
