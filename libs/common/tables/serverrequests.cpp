// The requests of the clients that the server table takes before the seat requests: reconnects
// and time differences on the slot-allocation node (and leaving while the table is still being
// created), practice money on the player node, and the play-history viewer's requests.
#include <cstdio>
#include <new>

#include "common/database/stovaconn.h"
#include "common/database/stovaerrors.h"
#include "common/tables/processclient.h"
#include "common/tables/servertablebase.h"
#include "ostrel/base/typedamount.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/timediff.h"

namespace {
// The player id of a marker request ("RequestReconnect", "RequestTimeDiff" with "Id"); 0 when
// the record is not that request, -1 when its id cannot be read.
int32_t MarkerRequest(CKCBL& record, const char* marker) {
  // The main chunk is rewound before the search and again after it, because FindItem moves the
  // read position and Id is read from the chunk's start.
  record.MainChunk();
  record.FirstItem();
  if (!record.FindItem(marker)) return 0;
  record.MainChunk();
  record.FirstItem();
  int32_t id = 0;
  if (!record.GetItem(TABLE_ITEM_ID, KLONG, &id, KEND)) return -1;
  return id;
}
}  // namespace

// Records are snooped: a read record stays on the node until SnoopDeletePacket, so a record that
// is not taken here remains for the seat-request handling.
int32_t CServerTableBase::CheckForClientRequests() {
  CCommNode* node = m_pSlotAllocNode;
  while (node->SnoopIsDataAvailable()) {
    if (!node->SnoopRecvKCBLPacket()) {
      // Unreadable: nobody can take it.
      node->SnoopFreeKCBL();
      node->SnoopDeletePacket();
      continue;
    }
    CKCBL& record = node->m_RecvKCBL;
    int32_t handled = 1, result = 1;
    int32_t player = 0;
    // A reconnect or time-difference request is removed before it is served, and one whose id
    // cannot be read (-1) is dropped unserved.
    if ((player = MarkerRequest(record, TABLE_MSG_REQUESTRECONNECT)) != 0) {
      node->SnoopFreeKCBL();
      node->SnoopDeletePacket();
      // Only a 0 from Reconnect ends the whole check with 0; the answer of RequestTimeDiff is not
      // read.
      if (player > 0) result = Reconnect(player);
      if (!result) return 0;
      continue;
    }
    if ((player = MarkerRequest(record, TABLE_MSG_REQUESTTIMEDIFF)) != 0) {
      node->SnoopFreeKCBL();
      node->SnoopDeletePacket();
      if (player > 0) RequestTimeDiff(player);
      continue;
    }
    handled = 0;
    if (m_ReserveId != 0) {
      // While the table is created for one player, he may still leave.
      record.MainChunk();
      record.FirstItem();
      int32_t seat = -1;
      // While reserved, only a seat-release request is read; any other record stays unhandled and
      // is dropped below.
      const int32_t entered = RecvEnterPrivatePlayerData(node, seat, player, TABLE_MSG_DEALLOCATESLOTREQ);
      if (entered && seat != -1 && player > 0) {
        int32_t slot = 0;
        const int32_t read = record.GetItem(TABLE_ITEM_SLOT, KLONG, &slot, KEND);
        RecvExitPrivatePlayerData(node);
        handled = 1;
        if (!read) {
          // An unreadable slot crashes the player, and a slot other than TABLE_SLOT_LEAVE is taken
          // and ignored.
          CrashUser(player);
        } else if (slot == TABLE_SLOT_LEAVE) {
          if (IsPlayerInGame(player)) SettleLeavingPlayer(player);
          // A player still in the game after settling, or one whose exit signal fails, is crashed.
          if (IsPlayerInGame(player) || !SendExitSignal(player)) CrashUser(player);
        }
      }
    }
    // Only the parsed copy is freed here; the record itself stays until SnoopDeletePacket.
    node->SnoopFreeKCBL();
    // Seat requests wait for CheckWantAlloc, which runs once the table is made; until then a
    // kept record would hide the creator's time-difference request behind it.
    if (!handled && m_ReserveId == 0) break;
    if (!handled) xprintf("CServerTableBase::CheckForClientRequests: a request before the table was made is dropped");
    node->SnoopDeletePacket();
  }
  return 1;
}

int32_t CServerTableBase::RequestTimeDiff(int32_t playerId) {
  // This is what lets the wait for the creator in ServerHandler pass.
  if (playerId == m_ReserveId) m_CreatorConnected = 1;
  // A second request of the player replaces his first measurement.
  for (auto it = m_TimeDiffServers.begin(); it != m_TimeDiffServers.end(); ++it) {
    // The break is needed because the iterator is invalid after erase; it also leaves each player
    // at most one measurement.
    if ((*it)->GetId() != static_cast<uint32_t>(playerId)) continue;
    delete *it;
    m_TimeDiffServers.erase(it);
    break;
  }
  // The limit is checked after the player's old measurement is removed, so a repeat request never
  // counts against itself.
  if (NumTimeDiffServers() >= SERVERTABLE_MAX_TIMEDIFF_SERVERS) {
    ++m_TimeDiffRefused;
    xprintf("CServerTableBase::RequestTimeDiff: %d measurements run already; the request of %d is refused (%u so far)",
            SERVERTABLE_MAX_TIMEDIFF_SERVERS, playerId, m_TimeDiffRefused);
    return 0;
  }
  auto* server = new (std::nothrow) CTimeDiffServer;
  if (!server || !NameTableNode(*server, TABLE_NODE_TIMEDIFF, static_cast<uint32_t>(playerId)) ||
      !server->Init(m_LogStatus)) {
    delete server;
    xprintf("CServerTableBase::CheckForClientRequests: no time-difference node for %d", playerId);
    return 0;
  }
  m_TimeDiffServers.push_back(server);
  CCommNode* node = m_pSlotAllocNode;
  // Each step runs only if the one before it succeeded, and a failed send is not reported.
  node->SendInit() && node->NewItem(TABLE_MSG_REQUESTTIMEDIFFANSWER, KEND) &&
      node->NewItem(TABLE_ITEM_ID, KLONG, playerId, KEND) &&
      node->NewItem(TABLE_ITEM_ANSWER, KLONG, TABLE_ANSWER_GRANTED, KEND) &&
      node->NewItem(TABLE_ITEM_TABLETYPE, KULONG, static_cast<uint32_t>(GetTableType()), KEND) &&
      node->SendKCBLPacket();
  if (m_pProcessClient) {
    GetCachedUser(playerId);
    char id[16];
    // 16 bytes hold any 32-bit unsigned id in decimal, since 4294967295 has ten digits.
    snprintf(id, sizeof id, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(playerId)));
    SendToManager(MANAGER_CMD_USERCONNECTED, {id});
  }
  return 1;
}

int32_t CServerTableBase::Reconnect(int32_t playerId) {
  CCommNode* node = m_pSlotAllocNode;
  node->SendInit() && node->NewItem(TABLE_MSG_REQUESTRECONNECTANSWER, KEND) &&
      node->NewItem(TABLE_ITEM_ID, KLONG, playerId, KEND) &&
      node->NewItem(TABLE_ITEM_ANSWER, KLONG, TABLE_ANSWER_GRANTED, KEND) && node->SendKCBLPacket();
  xHandler();
  // Any node left from before is deleted first. If no new node can be made, the player is crashed
  // but the table goes on.
  delete m_pReconnectNode;
  m_pReconnectNode = CreateTableNode(TABLE_NODE_TABLE, static_cast<uint32_t>(playerId));
  if (!m_pReconnectNode) {
    CrashUser(playerId);
    return 1;
  }
  if (!GetRestoreMode()) {
    if (!SendGameSpec(playerId)) CrashUser(playerId);
  } else {
    // In restore mode the player connections are rebuilt first, and any failure here ends the tick
    // with 0.
    if (!RestoreServerPlayerConnections() || !SendPlayerNodeData(playerId) || !SendGameSpec(playerId) ||
        !SendPlayerSeats()) {
      CrashUser(playerId);
      delete m_pReconnectNode;
      m_pReconnectNode = nullptr;
      return 0;
    }
    if (m_GameFlag) DeallocateOtherPlayers(playerId);
    for (int32_t i = 0; i < m_NumSeats; ++i)
      if (Seat(i).m_PlayerId == playerId) {
        m_PlayerHistory.LogEnterGame(playerId, i);
        break;
      }
  }
  for (int32_t i = 0; i < m_NumSeats; ++i)
    if (Seat(i).m_PlayerId == playerId) SetPresentation(i, CPSTATE_IDLE, playerId);
  // The packets stored since the round's start are replayed, so the returning client sees the
  // round so far.
  for (const std::string& packet : m_PacketStore)
    if (m_pReconnectNode->SendInit()) m_pReconnectNode->SendPacket(packet.data(), static_cast<uint32_t>(packet.size()));
  if (!GetRestoreMode()) {
    SendPlayerNodeData(playerId);
    xHandler();
  }
  m_pTableNode->SendInit() && m_pTableNode->NewItem(TABLE_MSG_HELLO, KLONG, playerId, KEND) &&
      m_pTableNode->SendKCBLPacket();
  m_pReconnectNode->SendInit() && m_pReconnectNode->NewItem(TABLE_MSG_RECONNECTEND, KEND) &&
      m_pReconnectNode->SendKCBLPacket();
  xHandler();
  xHandler();
  // A restore then waits for the reconnect end. Otherwise the player goes to the head of the list,
  // which keeps only the newest SERVERTABLE_RECONNECTED_KEPT ids.
  if (GetRestoreMode()) {
    SetRestoreStep(TABLE_RESTORE_WAIT_RECONNECTEND);
  } else {
    m_ReconnectedPlayers.insert(m_ReconnectedPlayers.begin(), playerId);
    if (m_ReconnectedPlayers.size() > SERVERTABLE_RECONNECTED_KEPT) m_ReconnectedPlayers.pop_back();
  }
  delete m_pReconnectNode;
  m_pReconnectNode = nullptr;
  return 1;
}

int32_t CServerTableBase::SendGameSpec(int32_t playerId) {
  TMoney cash;
  int32_t ok = 0;
  // Without stova, or when the read fails, no game spec is sent and the answer is 0.
  const int32_t read = m_pStova ? m_pStova->GetUserCash(static_cast<uint32_t>(playerId), cash, ok) : 0;
  if (!xStovaCallOk(m_pStova, read, ok, "CServerTableBase::GetUserCash stova call returned error:%s",
                    "CServerTableBase::GetUserCash: no such user"))
    return 0;
  // The addressee is set before AddGameSpecData runs inside the chain below.
  m_GameSpecAddressee = playerId;
  CCommNode* node = m_pPlayerNode;
  return node->SendInit() && SendEnterPrivatePlayerData(node, TABLE_CLIENT_CHUNK_SEAT, playerId, TABLE_CHUNK_GAMESPEC) &&
         node->NewItem(TABLE_ITEM_MAXIDLE, KLONG, m_MaxMissedRounds, KEND) &&
         node->NewItem(TABLE_ITEM_MONEY, KMONEY, &cash, KEND) && AddGameSpecData() &&
         SendExitPrivatePlayerData(node) && node->SendKCBLPacket();
}

int32_t CServerTableBase::SendPlayerSeats() {
  CCommNode* node = m_pReconnectNode;
  int32_t sent = node && node->SendInit() && node->NewItem(TABLE_MSG_PLAYERSEATS, KEND);
  for (int32_t i = 0; sent && i < m_NumSeats; ++i) {
    const CPlayerConnection& seat = Seat(i);
    // Each seat is one item of four longs: joined, bet flag, second seat and player id.
    sent = node->NewItem(TABLE_ITEM_SEAT, KLONG, seat.m_Joined, KLONG, seat.m_BetFlag, KLONG, seat.m_SecondSeat, KLONG,
                         seat.m_PlayerId, KEND);
  }
  return sent && node->SendKCBLPacket();
}

int32_t CServerTableBase::SendPlayerNodeData(int32_t playerId) {
  int32_t sent = SendMoneyData(-1, playerId) && SendThinkBubbles(playerId) && SendPlayerIds(playerId) &&
                 SendPersonalLimitStatus(playerId);
  for (int32_t i = 0; i < m_NumSeats; ++i)
    if (Seat(i).IsHeld()) sent = SendIconData(i, playerId) && sent;
  // A player who just came knows no seat yet; his seat requests wait for the statuses.
  return SendSlotStatusData() && sent;
}

int32_t CServerTableBase::HandleTimeDiff() {
  // The index moves on only when a server is kept, because erase shifts the next server into
  // place.
  for (size_t i = 0; i < m_TimeDiffServers.size();) {
    CTimeDiffServer* server = m_TimeDiffServers[i];
    if (!server->Handler() || server->IsClientDone() || server->ReachedTimeout()) {
      delete server;
      m_TimeDiffServers.erase(m_TimeDiffServers.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return 1;
}

int32_t CServerTableBase::HandlePlayerHistoryRequests() {
  CCommNode* node = m_pPlayerHistoryRequestNode;
  // At most one record is handled per tick; a record of another kind is freed without being acted
  // on.
  if (!node || !node->IsDataAvailable()) return 1;
  if (!node->RecvKCBLPacket()) return 1;
  CKCBL& record = node->m_RecvKCBL;
  if (record.FindItem(TABLE_MSG_PLAYERHISTORY))
    m_PlayerHistoryServer.HandleCmd(&record, PLAYERHISTORY_PLAYER_FROM_REQUEST);
  node->RecvKCBLFree();
  return 1;
}

int32_t CServerTableBase::CheckForPlayerNodeMessage() {
  CCommNode* node = m_pPlayerNode;
  while (node->IsDataAvailable()) {
    if (!node->RecvKCBLPacket()) continue;
    if (!GetIsPlayingForPractice()) {
      // Only practice tables take requests on this node.
      node->RecvKCBLFree();
      continue;
    }
    CKCBL& record = node->m_RecvKCBL;
    int32_t seat = -1, player = 0;
    record.MainChunk();
    record.FirstItem();
    // Practice money is read or set only for seat 0 and a positive player id.
    if (RecvEnterPrivatePlayerData(node, seat, player, TABLE_CHUNK_GETFORPRACTICEMONEY) && seat == 0 && player > 0) {
      RecvExitPrivatePlayerData(node);
      node->RecvKCBLFree();
      TMoney cash;
      int32_t ok = 0;
      const int32_t read = m_pStova->GetUserCash(static_cast<uint32_t>(player), cash, ok);
      if (!xStovaCallOk(m_pStova, read, ok, "CServerTableBase::GetUserCash stova call returned error:%s",
                        "CServerTableBase::GetUserCash: no such user")) {
        CrashUser(player);
        continue;
      }
      CCommNode* out = m_pPlayerNode;
      out->SendInit() && SendEnterPrivatePlayerData(out, TABLE_CLIENT_CHUNK_SEAT, player, TABLE_CHUNK_PRACTICEMONEY) &&
          out->NewItem(TABLE_ITEM_PRACTICEMONEY, KMONEY, &cash, KEND) && SendExitPrivatePlayerData(out) &&
          out->SendKCBLPacket();
      continue;
    }
    // The record is rewound to try the second kind of request after the first did not match.
    record.MainChunk();
    record.FirstItem();
    seat = -1;
    if (RecvEnterPrivatePlayerData(node, seat, player, TABLE_CHUNK_SETFORPRACTICEMONEY) && seat == 0 && player > 0) {
      TMoney amount;
      const int32_t read = record.GetItem(TABLE_ITEM_PRACTICEMONEY, KMONEY, &amount, KEND);
      RecvExitPrivatePlayerData(node);
      node->RecvKCBLFree();
      // A balance never holds a fraction of a cent.
      if (!read || amount.GetError() || !(amount > 0) || !xIsWholeCents(amount)) continue;
      int32_t ok = 0;
      const int32_t set = m_pStova->PracticeSetUserCash(static_cast<uint32_t>(player), amount, ok);
      // A failed set crashes the player. Amounts that are zero, negative, unreadable or hold a
      // fraction of a cent (such as 1.005) were skipped before this point.
      if (!xStovaCallOk(m_pStova, set, ok, "CServerTableBase::PracticeSetUserCash stova call returned error:%s",
                        "CServerTableBase::PracticeSetUserCash stova call returned false"))
        CrashUser(player);
      continue;
    }
    node->RecvKCBLFree();
  }
  return 1;
}
