/*
 * Owns a blackjack table's seat records and shoe, and answers the framework's table hooks.
 * InitServerGame rejects an unknown game id, builds one record per seat plus the dealer, registers
 * ParseTableRecord with the table creator and creates a shoe if none is installed. The creator's
 * parse then picks limits and decision time from arrays that must already be set, and at the
 * one-deck table it re-initialises the shoe. The money hooks find a player's seats by player id.
 * Leaving and timing out both go through TakeSeatsOutOfRound, and the first refused booking is
 * kept until TakeBookingProblem hands it on.
 */
#include "server/servertable.h"

#include "server/supersevenplayer.h"

#include <new>

#include "common/cards/deck.h"
#include "common/tables/createtable.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commnode.h"
#include "stova/stovaconn.h"
#include "stova/stovaproblem.h"

CBlackJackServerTable::CBlackJackServerTable() = default;

// ExitServerGame nulls every pointer it deletes, so a later destructor deletes nothing twice.
CBlackJackServerTable::~CBlackJackServerTable() {
  for (CBlackJackServerPlayer*& record : m_pPlayers) {
    delete record;
    record = nullptr;
  }
  delete m_pShoe;
}

const char* CBlackJackServerTable::GetGameName() {
  switch (GetGameId()) {
    case KAVO_GAMEID_REGULAR: return KAVO_GAME_REGULAR;
    case KAVO_GAMEID_SUPERSEVEN: return KAVO_GAME_SUPERSEVEN;
    case KAVO_GAMEID_ONEDECK: return KAVO_GAME_ONEDECK;
    // Nodes are named before the game's set-up refuses the id.
    default: return "";
  }
}

CBlackJackServerPlayer* CBlackJackServerTable::GetPlayer(int32_t seat) const {
  // Valid seats run 0 to KAVO_DEALER inclusive; anything else gives null.
  return seat >= 0 && seat <= KAVO_DEALER ? m_pPlayers[seat] : nullptr;
}

CBlackJackServerPlayer* CBlackJackServerTable::NewPlayerRecord() {
  // nothrow: a failed allocation gives null, which InitServerGame turns into 0.
  if (GetGameId() == KAVO_GAMEID_SUPERSEVEN) return new (std::nothrow) CSuperSevenServerPlayer;
  return new (std::nothrow) CBlackJackServerPlayer;
}

// ---- settings ----

void CBlackJackServerTable::SetBetLimits(const int32_t (&limits)[KAVO_BETLIMITS]) {
  for (int32_t i = 0; i < KAVO_BETLIMITS; ++i) m_BetLimits[i] = limits[i];
}

void CBlackJackServerTable::SetTimeLimits(const int32_t (&limits)[KAVO_TIMELIMITS]) {
  for (int32_t i = 0; i < KAVO_TIMELIMITS; ++i) m_TimeLimits[i] = limits[i];
}

void CBlackJackServerTable::SetValidDoubleSums(int32_t count, const uint32_t* sums) {
  m_ValidDoubleSums.clear();
  // A null array leaves the list empty, whatever count says.
  for (int32_t i = 0; sums && i < count; ++i) m_ValidDoubleSums.push_back(sums[i]);
}

int32_t CBlackJackServerTable::GetBetLimit(int32_t index) const {
  return index >= 0 && index < KAVO_BETLIMITS ? m_BetLimits[index] : 0;
}

int32_t CBlackJackServerTable::GetTimeLimit(int32_t index) const {
  return index >= 0 && index < KAVO_TIMELIMITS ? m_TimeLimits[index] : 0;
}

void CBlackJackServerTable::SetShoe(CDeck* shoe) {
  // Installing the current shoe again is ignored, so it isn't deleted while still in use.
  if (shoe == m_pShoe) return;
  delete m_pShoe;
  m_pShoe = shoe;
}

// ---- game init and exit ----

int32_t CBlackJackServerTable::InitServerGame() {
  // An unknown game id gives an empty name, and the game is refused before any record is built.
  if (!*GetGameName()) {
    xprintf("CBlackJackServerTable::InitServerGame: unknown game id %d", GetGameId());
    return 0;
  }
  for (int32_t seat = 0; seat <= KAVO_DEALER; ++seat) {
    delete m_pPlayers[seat];
    m_pPlayers[seat] = NewPlayerRecord();
    if (!m_pPlayers[seat]) return 0;
    m_pPlayers[seat]->Attach(this, seat);
  }
  if (CServerCreateTable* creator = GetTableCreator()) creator->SetParseFunction(this, ParseTableRecord);
  // Only when none is installed, so a shoe set through SetShoe survives the init.
  if (!m_pShoe) {
    m_pShoe = new (std::nothrow) CDeck;
    if (!m_pShoe || !m_pShoe->Init(KAVO_SHOE_DECKS, KAVO_CARDS_PER_DECK)) return 0;
  }
  return 1;
}

int32_t CBlackJackServerTable::ExitServerGame() {
  for (CBlackJackServerPlayer*& record : m_pPlayers) {
    if (record) record->Reset();
    delete record;
    record = nullptr;
  }
  if (m_pShoe) m_pShoe->Exit();
  delete m_pShoe;
  m_pShoe = nullptr;
  m_ValidDoubleSums.clear();
  return 1;
}

int32_t CBlackJackServerTable::ParseTableRecord(void* context, c2stovaTable* record) {
  if (!context || !record) return 0;
  return static_cast<CBlackJackServerTable*>(context)->ParseRecord(*record);
}

int32_t CBlackJackServerTable::ParseRecord(const c2stovaTable& record) {
  const int32_t* longs = record.Longs();
  // Both levels are 1-based in the record.
  const int32_t limitLevel = longs[6], timeLevel = longs[7];
  // BETLIMITS / 2 is 3, so the limit level runs 1 to 3; the time level runs 1 to 2.
  if (limitLevel < 1 || limitLevel > KAVO_BETLIMITS / 2 || timeLevel < 1 || timeLevel > KAVO_TIMELIMITS) {
    xprintf("CBlackJackServerTable::ParseRecord: limit level %d or time level %d out of range", limitLevel,
            timeLevel);
    return 0;
  }
  if (GetGameId() == KAVO_GAMEID_ONEDECK && longs[3] != 2 && longs[3] != 4) return 0;
  SetTableOwner(longs[1]);
  // Limit level 2 takes m_BetLimits[2] as minimum and [3] as maximum. Time level 2 takes
  // m_TimeLimits[1].
  m_DecisionTime = m_TimeLimits[timeLevel - 1];
  m_MinTable = TMoney(m_BetLimits[2 * limitLevel - 2]);
  m_MaxTable = TMoney(m_BetLimits[2 * limitLevel - 1]);
  // Stored 0-based; AddGameSpecData sends it as "BetSign".
  m_LimitLevel = limitLevel - 1;
  if (GetGameId() == KAVO_GAMEID_ONEDECK) {
    // Re-initialised to one deck, replacing the shoe of KAVO_SHOE_DECKS decks that InitServerGame
    // built.
    if (!m_pShoe || !m_pShoe->Init(1, KAVO_CARDS_PER_DECK)) return 0;
    m_OneDeck = 1;
  }
  return 1;
}

// ---- seats ----

int32_t CBlackJackServerTable::CreateGamePlayer(int32_t seat, int32_t) {
  if (CBlackJackServerPlayer* record = GetPlayer(seat)) record->Reset();
  return 1;
}

int32_t CBlackJackServerTable::DeleteGamePlayer(int32_t seat) {
  if (CBlackJackServerPlayer* record = GetPlayer(seat)) record->Reset();
  return 1;
}

int32_t CBlackJackServerTable::SlotChanged(int32_t seat) {
  CPlayerConnection* connection = GetPlayerConnection(seat);
  // Empty seats are left untouched; an occupied seat is reset, joined and set thinking.
  if (!connection || !connection->IsHeld()) return 1;
  if (CBlackJackServerPlayer* record = GetPlayer(seat)) record->Reset();
  connection->m_Joined = 1;
  SetThinking(seat);
  return 1;
}

int32_t CBlackJackServerTable::NewRoundStarted() {
  m_PeekDone = 0;
  m_InsuranceDone = 0;
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat) SlotChanged(seat);
  if (CBlackJackServerPlayer* dealer = GetDealer()) dealer->Reset();
  return 1;
}

int32_t CBlackJackServerTable::IsBetInSlot(int32_t seat) {
  // The dealer's seat never counts, because of the range check.
  const CBlackJackServerPlayer* record = seat < KAVO_NUM_SEATS ? GetPlayer(seat) : nullptr;
  return record && record->GetBet() > 0;
}

int32_t CBlackJackServerTable::IsBettingSeat(int32_t seat) {
  const CPlayerConnection* connection = seat < KAVO_NUM_SEATS ? GetPlayerConnection(seat) : nullptr;
  // m_Joined is set by SlotChanged, so a seat taken mid-round counts only from the next round.
  return connection && connection->IsHeld() && connection->m_Joined && HasPlayerBet(seat);
}

int32_t CBlackJackServerTable::OccupiedSeats() const {
  int32_t occupied = 0;
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat) {
    const CPlayerConnection* connection = GetPlayerConnection(seat);
    if (connection && connection->IsHeld()) ++occupied;
  }
  return occupied;
}

// ---- the round ----

int32_t CBlackJackServerTable::StartPlay() {
  m_RoundState = KAVO_RS_DEAL;
  CCommNode* node = GetTableNode();
  if (!node->SendInit()) return 0;
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat) {
    const CPlayerConnection* connection = GetPlayerConnection(seat);
    if (connection && connection->IsHeld() && !GetPlayer(seat)->SendTableInfo(0, 1)) return 0;
  }
  return node->SendKCBLPacket();
}

// ---- money ----

int32_t CBlackJackServerTable::GetPendingCash(TMoney& amount, int32_t playerId) {
  amount = TMoney();
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat) {
    const CPlayerConnection* connection = GetPlayerConnection(seat);
    // A player may hold several seats, and the stakes of all of them are added.
    if (connection && connection->m_PlayerId == playerId && GetPlayer(seat)) amount += GetPlayer(seat)->GetTotalStake();
  }
  return 1;
}

int32_t CBlackJackServerTable::IsPlayerInGame(int32_t playerId) {
  // After the round nothing is in play. All-bust seats are skipped because their stakes are
  // already lost.
  if (m_RoundState == KAVO_RS_ENDOFROUND) return 0;
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat) {
    const CPlayerConnection* connection = GetPlayerConnection(seat);
    CBlackJackServerPlayer* record = GetPlayer(seat);
    if (!connection || !record || connection->m_PlayerId != playerId || record->IsAllBust()) continue;
    if (record->GetTotalStake() > 0) return 1;
  }
  return 0;
}

int32_t CBlackJackServerTable::TakeSeatsOutOfRound(int32_t playerId, int32_t forfeit) {
  int32_t settled = 1;
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat) {
    const CPlayerConnection* connection = GetPlayerConnection(seat);
    CBlackJackServerPlayer* record = GetPlayer(seat);
    if (!connection || !record || connection->m_PlayerId != playerId) continue;
    // Hand 1 is checked for cards; a split counts as dealt as well.
    const bool dealt = record->GetNumCards(KAVO_HAND_1) > 0 || record->IsSplit();
    if (dealt && m_RoundState != KAVO_RS_ENDOFROUND && IsBettingSeat(seat)) {
      // Without forfeit, a dealt hand mid-round stays as it is, with its stake kept.
      if (!forfeit) continue;
      // A refused forfeit leaves the seat in the round, and the call returns 0 after the other
      // seats are handled.
      if (!record->Forfeit()) {
        NoteBookingRefused();
        settled = 0;
        continue;
      }
    }
    // Undealt seats, and every seat after the round, are reset and leave it.
    record->Reset();
    SetBetFlag(seat, 0);
  }
  return settled;
}

int32_t CBlackJackServerTable::KeepsGameForReconnect() const { return !GetIsPlayingForPractice() && GetSaveReconnect(); }

int32_t CBlackJackServerTable::SettleLeavingPlayer(int32_t playerId) {
  return TakeSeatsOutOfRound(playerId, KeepsGameForReconnect() ? 0 : 1);
}

void CBlackJackServerTable::NoteBookingRefused() {
  const CStovaConn* db = GetStova();
  // A step that failed without the database failing (a packet) is no refusal of the database.
  if (m_BookingProblem != EFileProblem::None || !db) return;
  m_BookingProblem = xStovaFileProblem(db->GetLastFailure());
}

EFileProblem CBlackJackServerTable::TakeBookingProblem() {
  const EFileProblem problem = m_BookingProblem;
  m_BookingProblem = EFileProblem::None;
  return problem;
}

int32_t CBlackJackServerTable::TimeOutUser(int32_t playerId) {
  // With a game kept for reconnect, the seats stay as they stand for the player's return.
  if (!KeepsGameForReconnect()) TakeSeatsOutOfRound(playerId, 1);
  return CrashUser(playerId);
}

int32_t CBlackJackServerTable::AddGameSpecData() {
  CCommNode* node = GetPlayerNode();
  const uint32_t count = static_cast<uint32_t>(m_ValidDoubleSums.size());
  if (!node->NewItem(KAVO_ITEM_MINTABLE, KMONEY, &m_MinTable, KEND) ||
      !node->NewItem(KAVO_ITEM_MAXTABLE, KMONEY, &m_MaxTable, KEND) ||
      !node->NewItem(KAVO_ITEM_BETSIGN, KLONG, m_LimitLevel, KEND) ||
      !node->NewItem(KAVO_ITEM_VALIDDOUBLESUMSCOUNT, KULONG, count, KEND))
    return 0;
  // "ValidDoubleSumsCount" is always sent; the array item only when the list isn't empty.
  if (count == 0) return 1;
  return node->NewItem(KAVO_ITEM_VALIDDOUBLESUMS, KULONGARRAY, static_cast<int32_t>(count), m_ValidDoubleSums.data(),
                       KEND);
}
