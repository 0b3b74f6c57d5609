/*
 * Builds, tears down and serves the client blackjack table's seat records, chip and insurance spot
 * points, free money and sounds. The constructor sets limits of 5 and 500 that hold until the
 * limits packet arrives. CreatePlayerRecords fills one record per seat plus a final dealer record.
 * FreePlayerRecords and the destructor delete them again. The spot accessors check seat and spot
 * ranges. Out-of-range setters do nothing, and out-of-range getters return false without writing.
 */
#include "client/clienttable.h"

#include <new>

#include "client/playerdata.h"
#include "common/info/translate.h"
#include "common/widgets/arrow.h"
#include "common/widgets/chipstack.h"
#include "fennic/move.h"
#include "fennic/object.h"
#include "ostrel/controls/static.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/sound/samplecontainer.h"
#include "spothighlight.h"

namespace {
// Table limits before the limits packet: a text that does not convert leaves the error flag set.
CHugeFixedPoint<10, 10> LimitDefault(const char* text) {
  CHugeFixedPoint<10, 10> value;
  // A text that fails to convert still returns a value, flagged with error 1 instead of a number.
  if (!CHugeFixedPoint<10, 10>::Translate(text, value)) value.SetError(1);
  return value;
}
}  // namespace

CBlackJackClientTable::CBlackJackClientTable()
    : m_MinTable(LimitDefault("5")), m_MaxTable(LimitDefault("500")),
      m_pSamples(std::make_unique<CSampleContainer>()) {
  for (int32_t& p : m_Layout.PracticeDlgPosXY) p = -1;
  m_MaxNumHands = GetNumSlots();
  m_ViewIndex = KAVO_VIEW_DEFAULT;
  m_pControlCallback = MainDialogCallback;
}

CBlackJackClientTable::~CBlackJackClientTable() {
  RemoveTableKeys();
  m_pCurrency.reset();
  m_pMoveList.reset();
  FreePlayerRecords();
  delete m_pChipStack;
  delete m_pChipDrawBitmap;
  delete m_pArrow;
  delete m_pSpotHighlight;
  delete m_pShoeCard;
  delete m_pPlayerIconBitmap;
  delete m_pTableInfoPopup;
  delete m_pActionDialog;
  delete m_pSecondDialog;
  for (CDialog* d : m_pInsuranceDlg) delete d;
  for (CStatic* s : m_pChipStatics) delete s;
  for (CStatic* s : m_pSeatStatics) delete s;
  for (CBitmap* b : m_pChipBitmaps) delete b;
  for (CBitmap* b : m_pSeatBitmaps) delete b;
  // The view's pictures, when the table goes without its tear-down.
  m_CardTable.SetPersistent(nullptr);
  delete m_pTablePicture;
  delete m_pSpotMap;
}

// ---- the seat records ----

CBlackJackPlayerData* CBlackJackClientTable::NewPlayerRecord() { return new (std::nothrow) CBlackJackPlayerData; }

int32_t CBlackJackClientTable::CreatePlayerRecords() {
  FreePlayerRecords();
  const int32_t seats = GetNumSlots();
  // The array has seats + 1 entries, the last for the dealer. Value-initialised nulls let
  // FreePlayerRecords delete a partly filled array.
  m_ppPlayers = new (std::nothrow) CBlackJackPlayerData*[static_cast<size_t>(seats) + 1]();
  m_pPlayerSeatState = new (std::nothrow) int32_t[static_cast<size_t>(seats)]();
  bool ok = m_ppPlayers && m_pPlayerSeatState;
  // `i <= seats` includes the dealer's index. Attach's third argument is true only for that last
  // record, index 5.
  for (int32_t i = 0; ok && i <= seats; ++i) {
    CBlackJackPlayerData* record = NewPlayerRecord();
    if (!record) {
      ok = false;
      break;
    }
    m_ppPlayers[i] = record;
    record->Attach(this, i, i == seats);
    record->Reset();
  }
  if (ok) return 1;
  // On any failed allocation, the records made so far go, the table's Exit is called and 0 is
  // returned.
  FreePlayerRecords();
  Exit();
  return 0;
}

void CBlackJackClientTable::FreePlayerRecords() {
  if (m_ppPlayers) {
    // Walks GetNumSlots() + 1 entries. Any entry never filled is null, and deleting it does
    // nothing.
    for (int32_t i = 0; i <= GetNumSlots(); ++i) delete m_ppPlayers[i];
  }
  delete[] m_ppPlayers;
  delete[] m_pPlayerSeatState;
  m_ppPlayers = nullptr;
  m_pPlayerSeatState = nullptr;
}

CBlackJackPlayerData* CBlackJackClientTable::GetPlayerRecord(int32_t seat) const {
  // Seat KAVO_NUM_SEATS is accepted and returns the dealer's record, so the valid range is 0 to 5.
  if (!m_ppPlayers || seat < 0 || seat > KAVO_NUM_SEATS) return nullptr;
  return m_ppPlayers[seat];
}

int32_t CBlackJackClientTable::CreateGamePlayer(int32_t seat, int32_t) {
  // The dealer's record is never reset here, because of `seat < GetNumSlots()`. The player id is
  // ignored, and the result is 1 either way.
  if (CBlackJackPlayerData* record = GetPlayerRecord(seat); record && seat < GetNumSlots()) record->Reset();
  return 1;
}

int32_t CBlackJackClientTable::DeleteGamePlayer(int32_t seat) {
  if (CBlackJackPlayerData* record = GetPlayerRecord(seat); record && seat < GetNumSlots()) record->Reset();
  return 1;
}

// ---- what the records use ----

void CBlackJackClientTable::SetChipStack(CChipStack* stack) {
  // Setting the stack already held returns early, so it is not deleted while kept.
  if (stack == m_pChipStack) return;
  delete m_pChipStack;
  m_pChipStack = stack;
}

void CBlackJackClientTable::SetChipSpot(int32_t seat, int32_t spot, int32_t x, int32_t y) {
  if (seat < 0 || seat >= KAVO_NUM_SEATS || spot < 0 || spot >= KAVO_CHIP_SPOTS) return;
  m_ChipSpots[seat][spot][0] = x;
  m_ChipSpots[seat][spot][1] = y;
}

bool CBlackJackClientTable::GetChipSpot(int32_t seat, int32_t spot, int32_t& x, int32_t& y) const {
  if (seat < 0 || seat >= KAVO_NUM_SEATS || spot < 0 || spot >= KAVO_CHIP_SPOTS) return false;
  x = m_ChipSpots[seat][spot][0];
  y = m_ChipSpots[seat][spot][1];
  return true;
}

void CBlackJackClientTable::SetInsuranceSpot(int32_t seat, int32_t spot, int32_t x, int32_t y) {
  if (seat < 0 || seat >= KAVO_NUM_SEATS || spot < 0 || spot >= KAVO_INSURANCE_SPOTS) return;
  m_InsuranceSpots[seat][spot][0] = x;
  m_InsuranceSpots[seat][spot][1] = y;
}

bool CBlackJackClientTable::GetInsuranceSpot(int32_t seat, int32_t spot, int32_t& x, int32_t& y) const {
  if (seat < 0 || seat >= KAVO_NUM_SEATS || spot < 0 || spot >= KAVO_INSURANCE_SPOTS) return false;
  x = m_InsuranceSpots[seat][spot][0];
  y = m_InsuranceSpots[seat][spot][1];
  return true;
}

CBlackJackClientTable::TMoney CBlackJackClientTable::GetSeatFreeMoney(int32_t seat) const {
  TMoney free = GetSeatMoney(seat);
  // The dealer index is excluded. For example, money 100 with a stored stake of 30 gives 70.
  if (CBlackJackPlayerData* record = GetPlayerRecord(seat); record && seat < KAVO_NUM_SEATS)
    free = free - record->GetStoredTotalStake();
  return free;
}

int32_t CBlackJackClientTable::PlaySample(int32_t id) {
  // With sound off, no sample container or a negative id, nothing plays and 1 is returned.
  if (!m_SoundOn || !m_pSamples || id < 0) return 1;
  return m_pSamples->Play(static_cast<uint32_t>(id));
}

