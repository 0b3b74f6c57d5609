// The server table's seats: allocation, reservation and release with their answers, leaving,
// crashing and reconnecting players, the seats in the database, and the seat requests of the
// slot-allocation node.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/database/stovaconn.h"
#include "common/database/stovaerrors.h"
#include "common/tables/processclient.h"
#include "common/tables/servertablebase.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commnode.h"

namespace {
// The name a seat shows: the nickname where the player gave one (for fun his login is the
// machine's account, which he never chose), else the login.
std::string ShownName(const c2stovaUser& user) {
  // strnlen stops at the field's size, so a name that fills its array with no terminating NUL
  // yields all its characters and nothing past them.
  const size_t nickname = strnlen(user.m_Nickname, sizeof user.m_Nickname);
  // A nickname of length 0 falls back to the login, which is cut to its field the same way.
  return nickname ? std::string(user.m_Nickname, nickname)
                  : std::string(user.m_UserName, strnlen(user.m_UserName, sizeof user.m_UserName));
}

// Reads the request chunk of that name from the node's received record: 1 with the sender and
// "Slot", 0 when there is none, -1 when it is there but cannot be read.
int32_t ReadSeatRequest(CCommNode* node, const char* name, int32_t& player, int32_t& slot) {
  CKCBL& record = node->m_RecvKCBL;
  // The cursor goes back to the first item of the main chunk on every call, so CheckWantAlloc's
  // successive tries each read the same record from its start.
  record.MainChunk();
  record.FirstItem();
  int32_t seat = -1;
  // player is zeroed so a failed or absent read leaves no id from an earlier try, and a seat still
  // at -1 after the call marks that no chunk of that name was found.
  player = 0;
  // A false return gives -1; a true return that leaves seat at -1 gives 0, and the caller then
  // tries the next request name.
  if (!CTableBase::RecvEnterPrivatePlayerData(node, seat, player, name)) return -1;
  if (seat == -1) return 0;
  const int32_t read = record.GetItem(TABLE_ITEM_SLOT, KLONG, &slot, KEND);
  // The chunk is left whether or not the slot item was read; a missing slot item still gives -1.
  CTableBase::RecvExitPrivatePlayerData(node);
  return read ? 1 : -1;
}

std::string IdText(int32_t id) {
  char text[16];
  // The id's bits are printed unsigned, so -1 becomes 4294967295, whose ten digits and NUL fit the
  // 16-byte buffer.
  snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(id)));
  return text;
}
}  // namespace

// ---- the user cache ----

c2stovaUser* CServerTableBase::GetCachedUser(int32_t playerId) {
  // A hit in the cache needs no database call; ids are compared as unsigned, like the member
  // number.
  for (CNode* n = m_UserCache.HeadNode(); n; n = n->m_pNext) {
    auto* user = static_cast<c2stovaUser*>(n->m_pData);
    if (user->m_MemberNumber == static_cast<uint32_t>(playerId)) return user;
  }
  // On a cache miss, ids of zero or below and a table without a connection get null without a
  // database call.
  if (!m_pStova || playerId <= 0) return nullptr;
  c2stovaUser* user = nullptr;
  int32_t found = 0;
  const int32_t read = m_pStova->GetUserInfo(static_cast<uint32_t>(playerId), user, found);
  // On a failed call, an unknown user, a null record or a failed insert, the record is deleted
  // here, so none is left without an owner.
  if (!xStovaCallOk(m_pStova, read, found, "CServerTableBase::GetUserInfo stova call returned error:%s",
                    "CServerTableBase::GetUserInfo: no such user") ||
      !user || !m_UserCache.InsertLast(user)) {
    delete user;
    return nullptr;
  }
  // The cache keeps ownership of the returned record; the pointer goes stale once RemoveCachedUser
  // or FreeUserCache deletes it.
  return user;
}

void CServerTableBase::RemoveCachedUser(int32_t playerId) {
  // The return right after Delete keeps the loop from stepping on with Next after its node went;
  // only the first record with that id is removed.
  for (m_UserCache.First(); m_UserCache.Exists(); m_UserCache.Next()) {
    auto* user = static_cast<c2stovaUser*>(m_UserCache.Get());
    if (user->m_MemberNumber == static_cast<uint32_t>(playerId)) {
      delete user;
      m_UserCache.Delete(1);
      return;
    }
  }
}

void CServerTableBase::FreeUserCache() {
  // Records are deleted first, then KillAll empties the list, since the cache owns the records it
  // points to.
  for (CNode* n = m_UserCache.HeadNode(); n; n = n->m_pNext) delete static_cast<c2stovaUser*>(n->m_pData);
  m_UserCache.KillAll();
}

// ---- allocation ----

int32_t CServerTableBase::SendAllocateSlot(int32_t seat, int32_t playerId) {
  CPlayerConnection* connection = GetPlayerConnection(seat);
  // A seat without a connection, or an id of zero or below, returns 1 with no answer sent at all.
  if (!connection || playerId <= 0) return 1;
  // A reservation holds the seat for its user; the request of anybody else is outside input.
  if (connection->IsReserved() && connection->m_ReservedFor != playerId)
    return AnswerAllocation(seat, playerId, TABLE_ANSWER_REFUSED);
  // AllocateSlot decides the seat: TABLE_ALLOC_REFUSED ends in a refusal, and TABLE_ALLOC_RESERVED
  // tells TakeSeat to clear the player's reservation.
  const int32_t allocation = AllocateSlot(seat, playerId);
  if (allocation == TABLE_ALLOC_REFUSED) return AnswerAllocation(seat, playerId, TABLE_ANSWER_REFUSED);
  if (!TakeSeat(seat, playerId, allocation)) {
    // The client waits for the answer: a seat the database would not take is refused.
    ReleaseSeat(seat);
    return AnswerAllocation(seat, playerId, TABLE_ANSWER_REFUSED);
  }
  return AnswerAllocation(seat, playerId, TABLE_ANSWER_GRANTED);
}

int32_t CServerTableBase::TakeSeat(int32_t seat, int32_t playerId, int32_t allocation) {
  // Without the player's record the seat is not taken, and SendAllocateSlot releases it and
  // refuses.
  const c2stovaUser* user = GetCachedUser(playerId);
  if (!user) return 0;
  if (allocation == TABLE_ALLOC_RESERVED) RemoveReservedStatus(playerId);
  Seat(seat).SetUserName(ShownName(*user).c_str());
  m_IconValue[static_cast<size_t>(seat)] = user->m_IconValue;
  m_IconFlags[static_cast<size_t>(seat)] = user->m_IconFlags;

  int32_t ok = 0;
  // With an owner set, ownership passes to this player only while the owner holds no unreserved
  // seat here; an owner still seated keeps it.
  if (m_TableOwner) {
    if (!IsPlayerSeated(m_TableOwner)) {
      const int32_t set = m_pStova->SetTableOwner(m_TableId, static_cast<uint32_t>(playerId), ok);
      if (!xStovaCallOk(m_pStova, set, ok, "CServerTableBase::SetTableOwner stova call returned error:%s",
                        "CServerTableBase::SetTableOwner stova call returned false"))
        return 0;
      m_TableOwner = playerId;
    }
  } else if (m_pProcessClient) {
    c2stovaTable record;
    int32_t found = 0;
    const int32_t read = m_pStova->GetTableInfo(m_TableId, &record, found);
    if (!xStovaCallOk(m_pStova, read, found, "CServerTableBase::GetTableInfo stova call returned error:%s",
                      "CServerTableBase::GetTableInfo stova call returned error"))
      return 0;
    record.m_InUse = 1;
    const int32_t written = m_pStova->UpdateTableInfo(m_TableId, &record, ok);
    if (!xStovaCallOk(m_pStova, written, ok, "CServerTableBase::UpdateTableInfo stova call returned error:%s",
                      "CServerTableBase::UpdateTableInfo stova call returned false"))
      return 0;
    m_Table.m_InUse = 1;
  }
  // The seat's row is written last; a 0 from any step here makes SendAllocateSlot release the seat
  // and refuse, but an owner or in-use change already written stays.
  if (!m_pStova->SetTableUser(m_TableId, seat, static_cast<uint32_t>(playerId))) {
    xDrainStovaErrors(m_pStova, "CServerTableBase::SetTableUser stova call returned error:%s");
    return 0;
  }
  return 1;
}

int32_t CServerTableBase::AnswerAllocation(int32_t seat, int32_t playerId, int32_t answer) {
  CCommNode* node = m_pSlotAllocNode;
  // Each step runs only if the one before succeeded; a failed send is not reported, and everything
  // below runs either way.
  node->SendInit() && node->NewItem(TABLE_MSG_ALLOCATESLOTANSWER, KEND) &&
      node->NewItem(TABLE_ITEM_SLOT, KLONG, seat, KEND) && node->NewItem(TABLE_ITEM_ID, KLONG, playerId, KEND) &&
      node->NewItem(TABLE_ITEM_ANSWER, KLONG, answer, KEND) &&
      node->NewItem(TABLE_ITEM_TABLETYPE, KULONG, static_cast<uint32_t>(GetTableType()), KEND) &&
      node->SendKCBLPacket();
  // Only a granted seat is marked changed and thinking, and entry is logged only when the history
  // does not already log this player.
  if (answer == TABLE_ANSWER_GRANTED) {
    SlotChanged(seat);
    SetThinking(seat);
    if (!m_PlayerHistory.IsLoggingPlayer(playerId)) m_PlayerHistory.LogEnterGame(playerId, seat);
  }
  // Refused or granted, the limit status goes for the player, while money, icons and think bubbles
  // go to everybody (addressee 0), followed by every seat's status.
  SendPersonalLimitStatus(playerId);
  SendMoneyData(seat, 0);
  SendThinkBubbles(0);
  SendIconData(seat, 0);
  SendSlotStatusData();
  return AddCustomDataCallback(seat);
}

int32_t CServerTableBase::SendReserveSlot(int32_t seat, int32_t playerId) {
  CPlayerConnection* connection = GetPlayerConnection(seat);
  if (!connection || playerId <= 0) return 1;
  // The seat is held for the player for m_ReservedTimeOut, in milliseconds by default.
  int32_t answer = connection->ReserveConnection(playerId, m_ReservedTimeOut);
  if (answer) {
    ReserveCallback(seat);
    uint32_t tableId = m_TableId;
    int32_t ok = 0;
    const int32_t set = m_pStova->SetReservedTableId(static_cast<uint32_t>(playerId), tableId, ok);
    if (!xStovaCallOk(m_pStova, set, ok, "CServerTableBase::SetReservedTableId stova call returned error:%s",
                      "CServerTableBase::SetReservedTableId stova call returned false")) {
      // When the database refuses the reservation, it is undone on the connection and the answer
      // becomes refused; ReserveCallback has already run and is not undone.
      connection->m_ReservedFor = 0;
      connection->m_ReserveDeadline = 0;
      answer = 0;
    }
  }
  CCommNode* node = m_pSlotAllocNode;
  node->SendInit() && node->NewItem(TABLE_MSG_RESERVESLOTANSWER, KEND) &&
      node->NewItem(TABLE_ITEM_SLOT, KLONG, seat, KEND) && node->NewItem(TABLE_ITEM_ID, KLONG, playerId, KEND) &&
      node->NewItem(TABLE_ITEM_ANSWER, KLONG, answer ? TABLE_ANSWER_GRANTED : TABLE_ANSWER_REFUSED, KEND) &&
      node->SendKCBLPacket();
  SendPersonalLimitStatus(playerId);
  SendMoneyData(seat, 0);
  SendThinkBubbles(0);
  SendIconData(seat, 0);
  return SendSlotStatusData();
}

int32_t CServerTableBase::RemoveReservedStatus(int32_t userId) {
  if (!m_pStova || userId <= 0) return 0;
  // A table id of 0 written for the user clears his reservation.
  uint32_t none = 0;
  int32_t ok = 0;
  const int32_t cleared = m_pStova->SetReservedTableId(static_cast<uint32_t>(userId), none, ok);
  return xStovaCallOk(m_pStova, cleared, ok, "CServerTableBase::SetReservedTableId stova call returned error:%s",
                      "CServerTableBase::SetReservedTableId stova call returned false");
}

// ---- release ----

void CServerTableBase::ReleaseSeat(int32_t seat) {
  DeallocateSlot(seat);
  // DeallocateSlot always runs; the per-seat arrays are indexed only once GetPlayerConnection has
  // found the seat.
  if (!GetPlayerConnection(seat)) return;
  m_Thinking[static_cast<size_t>(seat)] = 0;
  m_IconValue[static_cast<size_t>(seat)] = 0;
  m_IconFlags[static_cast<size_t>(seat)] = 0;
}

void CServerTableBase::LogLeave(int32_t seat, int32_t playerId, int32_t reason) {
  // A crash is logged by CrashUser with LogUserCrashed, so it is not also logged as an exit.
  if (playerId <= 0 || reason == TABLE_REASON_CRASHED) return;
  // This runs after the seat was released: a player still found at another seat logs nothing, so
  // leaving one of two seats keeps his history entry.
  for (int32_t i = 0; i < m_NumSeats; ++i)
    if (Seat(i).m_PlayerId == playerId) return;
  if (m_PlayerHistory.IsLoggingPlayer(playerId)) m_PlayerHistory.LogExitGame(playerId, seat);
}

int32_t CServerTableBase::SendDeallocateSlot(int32_t seat, int32_t playerId, int32_t reason) {
  CPlayerConnection* connection = GetPlayerConnection(seat);
  if (!connection) return 0;
  // The holder, and whether this was his held, unreserved first seat, are read before the release.
  const int32_t holder = connection->m_PlayerId;
  const bool firstSeat = connection->IsHeld() && !connection->IsReserved() && !connection->m_SecondSeat;
  ReleaseSeat(seat);
  SlotChanged(seat);
  LogLeave(seat, holder, reason);
  // When the owner holds no unreserved seat any more, the outstanding join request is answered
  // with 0 and ownership passes to the holder of the lowest-numbered held seat; with no seat held,
  // m_TableOwner stays the leaving player.
  if (playerId != 0 && playerId == m_TableOwner && !IsPlayerSeated(playerId)) {
    if (m_OutstandingRequest) SendRequestAnswer(m_OutstandingRequest, 0);
    for (int32_t i = 0; i < m_NumSeats; ++i) {
      if (!Seat(i).IsHeld()) continue;
      int32_t ok = 0;
      m_TableOwner = Seat(i).m_PlayerId;
      const int32_t set = m_pStova->SetTableOwner(m_TableId, static_cast<uint32_t>(m_TableOwner), ok);
      // The result is only logged; the in-memory owner has already changed.
      xStovaCallOk(m_pStova, set, ok, "CServerTableBase::SetTableOwner stova call returned error:%s",
                   "CServerTableBase::SetTableOwner stova call returned false");
      break;
    }
  }
  if (m_pStova && !m_pStova->SetTableUser(m_TableId, seat, 0))
    xDrainStovaErrors(m_pStova, "CServerTableBase::SetTableUser stova call returned error:%s");
  CCommNode* node = m_pSlotAllocNode;
  node->SendInit() && node->NewItem(TABLE_MSG_DEALLOCATESLOT, KEND) &&
      node->NewItem(TABLE_ITEM_SLOT, KLONG, seat, KEND) && node->NewItem(TABLE_ITEM_ID, KLONG, playerId, KEND) &&
      node->NewItem(TABLE_ITEM_REASON, KLONG, reason, KEND) && node->SendKCBLPacket();
  // Only a normal leave of a first seat promotes another seat; a crash release leaves second seats
  // as they are.
  if (firstSeat && reason == TABLE_REASON_NORMAL) PromoteSecondSeat(holder);
  return SendSlotStatusData();
}

void CServerTableBase::PromoteSecondSeat(int32_t playerId) {
  int32_t second = -1;
  for (int32_t i = 0; i < m_NumSeats; ++i) {
    const CPlayerConnection& seat = Seat(i);
    // The first seat of the player that is not a second seat ends the search unchanged, because he
    // still has a first seat. Otherwise the lowest-numbered one is chosen: with seats 2 and 5 both
    // second, seat 2 becomes first.
    if (!seat.IsHeldUnreservedBy(playerId)) continue;
    if (!seat.m_SecondSeat) return;
    if (second < 0) second = i;
  }
  if (second < 0) return;
  Seat(second).m_SecondSeat = 0;
  SendIconData(second, 0);
  // Now that the seat is no longer second, WriteUserToStova lists the player in the database; if
  // that write fails, the seat is released.
  WriteUserToStova(second);
  SendJoinTableTrig();
}

int32_t CServerTableBase::SendExitSignal(int32_t playerId) {
  CCommNode* node = m_pSlotAllocNode;
  // sent is 0 without a node, but the cache, manager, test-removal and status steps below run even
  // then.
  const int32_t sent = node && node->SendInit() && node->NewItem(TABLE_MSG_EXIT, KEND) &&
                       node->NewItem(TABLE_ITEM_ID, KLONG, playerId, KEND) && node->SendKCBLPacket();
  RemoveCachedUser(playerId);
  SendToManager(MANAGER_CMD_USERLEFT, {IdText(playerId).c_str()});
  if (GetTestRemove()) TestRemove(playerId);
  SendSlotStatusData();
  return sent;
}

// Settling nothing leaves the player in game, so LeaveTable's second check crashes him.
int32_t CServerTableBase::SettleLeavingPlayer(int32_t) { return 1; }

int32_t CServerTableBase::LeaveTable(int32_t playerId) {
  // The in-game check runs twice: a player whose stake the game settled leaves normally, while one
  // still in game is handled by CrashUser and keeps his game for a reconnect.
  if (IsPlayerInGame(playerId)) SettleLeavingPlayer(playerId);
  if (IsPlayerInGame(playerId)) return CrashUser(playerId);
  for (int32_t i = 0; i < m_NumSeats; ++i)
    if (Seat(i).IsHeldUnreservedBy(playerId)) SendDeallocateSlot(i, playerId, TABLE_REASON_NORMAL);
  return SendExitSignal(playerId);
}

int32_t CServerTableBase::DoReconnect(int32_t playerId) {
  // A player with no unreserved seat only gets the exit signal, and nothing is saved.
  if (!IsPlayerSeated(playerId)) return SendExitSignal(playerId);
  // The save runs before any seat goes, so the saved state still holds his seats.
  if (m_SaveReconnect && !GetIsPlayingForPractice()) SaveForReconnect(playerId);
  m_ReconnectRelease = 1;
  for (int32_t i = 0; i < m_NumSeats; ++i)
    if (Seat(i).m_PlayerId == playerId) SendDeallocateSlot(i, playerId, TABLE_REASON_CRASHED);
  m_ReconnectRelease = 0;
  return SendExitSignal(playerId);
}

int32_t CServerTableBase::CrashUser(int32_t playerId) {
  if (playerId <= 0) return 0;
  int32_t seat = -1;
  for (int32_t i = 0; i < m_NumSeats; ++i) {
    // Every seat presenting for the player turns to no-client with no user, and the crash is
    // logged at the first seat he holds.
    if (GetPresentationUser(i) == playerId) SetPresentation(i, CPSTATE_NOCLIENT, -1);
    if (seat < 0 && Seat(i).m_PlayerId == playerId) seat = i;
  }
  if (seat >= 0) m_PlayerHistory.LogUserCrashed(playerId, seat);
  // The cached record and the manager message are handled only with a manager link; DoReconnect's
  // exit signal then removes the cache entry again and also reports the player as having left.
  if (m_pProcessClient) {
    RemoveCachedUser(playerId);
    SendToManager(MANAGER_CMD_USERCRASHED, {IdText(playerId).c_str()});
  }
  return DoReconnect(playerId);
}

int32_t CServerTableBase::CrashAllUsers() {
  // Ids are collected first, since CrashUser releases seats during the walk; a player with two
  // seats is crashed once, and reserved seats are skipped.
  std::vector<int32_t> players;
  for (int32_t i = 0; i < m_NumSeats; ++i) {
    const CPlayerConnection& seat = Seat(i);
    if (!seat.IsHeld() || seat.IsReserved()) continue;
    bool known = false;
    for (int32_t p : players) known = known || p == seat.m_PlayerId;
    if (!known) players.push_back(seat.m_PlayerId);
  }
  for (int32_t p : players) CrashUser(p);
  return 1;
}

int32_t CServerTableBase::IsPlayerSeated(int32_t playerId) {
  // Id 0 is never counted as seated.
  if (playerId == 0) return 0;
  for (int32_t i = 0; i < m_NumSeats; ++i)
    if (Seat(i).IsHeldUnreservedBy(playerId)) return 1;
  return 0;
}

int32_t CServerTableBase::WriteUserToStova(int32_t seat) {
  CPlayerConnection* connection = GetPlayerConnection(seat);
  if (!connection || !connection->IsHeld() || !m_pStova) return 0;
  const int32_t holder = connection->m_PlayerId;
  // The database lists a player at his first seat only.
  if (m_pStova->SetTableUser(m_TableId, seat, connection->m_SecondSeat ? 0u : static_cast<uint32_t>(holder)))
    return 1;
  // A failed write releases the seat with the normal reason, which may promote another of the
  // holder's seats and write that one in turn.
  xDrainStovaErrors(m_pStova, "CServerTableBase::WriteUserToStova stova call returned error:%s");
  SendDeallocateSlot(seat, holder, TABLE_REASON_NORMAL);
  return 0;
}

int32_t CServerTableBase::SendSlotStatusData() {
  CCommNode* node = m_pSlotStatusNode;
  int32_t sent = node && node->SendInit() && node->NewItem(TABLE_MSG_SLOTALLOCSTATUS, KEND);
  // One status item goes per seat in seat order, and adding stops at the first item that fails.
  for (int32_t i = 0; sent && i < m_NumSeats; ++i) sent = node->NewItem(TABLE_ITEM_SLOTSTATUS, KLONG, Seat(i).SlotStatus(), KEND);
  sent = sent && node->SendKCBLPacket();
  // Join data is flagged pending even when no status could be sent.
  SendJoinTableData();
  return sent;
}

int32_t CServerTableBase::SendTableId(int32_t flag) {
  CCommNode* node = m_pSlotAllocNode;
  // The table id is cast to a signed long, so an id above INT32_MAX arrives negative.
  return node && node->SendInit() &&
         node->NewItem(TABLE_MSG_TABLEID, KLONG, flag ? static_cast<int32_t>(m_TableId) : 0, KEND) &&
         node->SendKCBLPacket();
}

// ---- the seat requests ----

int32_t CServerTableBase::CheckWantAlloc() {
  CCommNode* node = m_pSlotAllocNode;
  if (!node->IsDataAvailable()) return 1;
  // At most one record is handled per call; both an empty node and an unreadable record return 1,
  // so the handler goes on.
  if (!node->RecvKCBLPacket()) return 1;  // unreadable: taken off and dropped
  int32_t player = 0, slot = 0;
  // The three seat requests are tried in turn on the same record; a read of 0 or -1, or a player
  // id of zero or below, falls through to the next, and last to the request-answer check.
  if (ReadSeatRequest(node, TABLE_MSG_ALLOCATESLOT, player, slot) == 1 && player > 0) {
    // TABLE_SLOT_ANY takes the lowest-numbered free seat; with none free, slot keeps
    // TABLE_SLOT_ANY and is passed on as it is.
    if (slot == TABLE_SLOT_ANY) {
      for (int32_t i = 0; i < m_NumSeats; ++i)
        if (Seat(i).SlotStatus() == TABLE_SLOTSTATUS_FREE) {
          slot = i;
          break;
        }
    }
    // A seat without a connection gets no answer.
    if (GetPlayerConnection(slot)) SendAllocateSlot(slot, player);
  } else if (ReadSeatRequest(node, TABLE_MSG_RESERVESLOT, player, slot) == 1 && player > 0) {
    if (GetPlayerConnection(slot)) SendReserveSlot(slot, player);
  } else if (ReadSeatRequest(node, TABLE_MSG_DEALLOCATESLOTREQ, player, slot) == 1 && player > 0) {
    // TABLE_SLOT_LEAVE leaves the table altogether; any other seat is released only when the
    // sender holds it, so one player cannot free another's seat.
    if (slot == TABLE_SLOT_LEAVE) {
      LeaveTable(player);
    } else if (GetPlayerConnection(slot) && Seat(slot).m_PlayerId == player) {
      SendDeallocateSlot(slot, player, TABLE_REASON_NORMAL);
    }
  } else {
    CKCBL& record = node->m_RecvKCBL;
    record.MainChunk();
    record.FirstItem();
    int32_t user = 0, answer = 0;
    // Only an answer for the user the owner was asked about counts, and any answer other than 1 is
    // passed on as 0.
    if (record.GetItem(TABLE_MSG_REQUESTANSWER, KLONG, &user, KLONG, &answer, KEND) && user > 0 &&
        user == m_OutstandingRequest)
      SendRequestAnswer(user, answer == 1 ? 1 : 0);
  }
  // Every received record is freed here, whichever branch handled it.
  node->RecvKCBLFree();
  return 1;
}
