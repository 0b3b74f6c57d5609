// The table's listening server and the links that user processes open to it.
#include <algorithm>
#include <cstdio>
#include <new>

#include "common/info/messagelog.h"
#include "common/tables/tablebase.h"
#include "common/tables/tablelog.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/system/clock.h"
#include "ostrelcomm/commtcp.h"
#include "ostrelcomm/packet.h"

// Logs each packet sent on a user-process link, tagged with the current table's log value (0 when
// no table is current), and always returns 1.
int32_t CTableBase::LinkSendHook(SXPacket* packet, SXPacketCNode* nodePacket, int32_t&) {
  const CTableBase* table = GetCurrentTable();
  xLogTablePacket(TABLE_LINKLOG_SENT, table ? table->GetLogValue() : 0, packet, nodePacket, false);
  return 1;
}

// Logs each received packet on a user-process link the same way as LinkSendHook, and always
// returns 1.
int32_t CTableBase::LinkRecvHook(SXPacket* packet, SXPacketCNode* nodePacket, int32_t&) {
  const CTableBase* table = GetCurrentTable();
  xLogTablePacket(TABLE_LINKLOG_RECEIVED, table ? table->GetLogValue() : 0, packet, nodePacket, false);
  return 1;
}

// The file name is replaced first. If that fails, the on flag is left unchanged. Both values are
// read only when CServerCallback sets up a link, so links that are already open keep their old
// logging.
int32_t CTableBase::SetLinkLog(int32_t on, const char* fileName) {
  if (!xStrReplace(m_pLinkLogFileName, fileName)) return 0;
  m_LinkLog = on;
  return 1;
}

// Creates the server, binds it to m_ListenAddress and registers CServerCallback with this table as
// its user. It then polls the non-blocking start handler, sleeping 1 ms between tries, until the
// server runs or TABLE_LISTEN_START_MS has passed. On any failure it returns 0 with m_pServer
// still set, and FreeComms deletes it.
int32_t CTableBase::StartListening(uint32_t port) {
  m_pServer = new (std::nothrow) CCommRemoteServer;
  if (!m_pServer) return 0;
  m_pServer->SetPortA(port);
  m_pServer->SetBindAddress(m_ListenAddress);
  m_pServer->SetCallbackFunction(CServerCallback, this, 0);
  if (!m_pServer->Startup() || !m_pServer->StartListen()) return 0;
  const uint32_t start = xGetTime();
  while (!m_pServer->RemoteServerRunning()) {
    if (!m_pServer->NonBlockedStartListenHandler()) return 0;
    if (m_pServer->RemoteServerRunning()) break;
    if (xTimeDiff(start, xGetTime()) >= TABLE_LISTEN_START_MS) return 0;
    xSleep(1);
  }
  return 1;
}

uint32_t CTableBase::GetListenPort() const { return m_pServer ? m_pServer->GetPortA() : 0; }

// Runs once for each connection the server accepts. It sets up a new link: it logs to the table's
// link log file when m_LinkLog is on, never routes nodes and hooks both packet directions to the
// log. Then it attaches the link to the server connection and appends it to m_Links. If any step
// fails, the link is deleted and 0 is returned.
int32_t CTableBase::CServerCallback(CCommBaseServer* server, void* user, int32_t) {
  auto* table = static_cast<CTableBase*>(user);
  auto* remoteServer = dynamic_cast<CCommRemoteServerBase*>(server);
  if (!table || !remoteServer) return 0;
  auto* link = new (std::nothrow) CCommRemoteClient;
  if (!link) return 0;
  link->SetPacketTypes(0, 1);
  if (table->m_LinkLog) {
    link->SetLogFileName(table->m_pLinkLogFileName);
    link->SetLog(1);
  }
  link->SetNeverRouteNode_From_Server(1);
  link->SetNeverRouteNode_To_Client(1);
  link->SetPacketCallbackSend(LinkSendHook);
  link->SetPacketCallbackRecv(LinkRecvHook);
  if (!link->SetObjName(TABLE_LINK_OBJNAME) || !link->Startup() || !link->SetConnectFromServer(remoteServer) ||
      !table->m_Links.InsertLast(link)) {
    delete link;
    return 0;
  }
  return 1;
}

// Returns 0 when the server's handler fails, or when deleting a disconnected link leaves m_Links
// empty. Removing a null entry on its own never changes the result.
int32_t CTableBase::TickComms() {
  if (m_pServer && !m_pServer->NonBlockedHandler()) return 0;
  int32_t result = 1;
  // Each pass takes out the first entry that is empty or whose link is down; the lists are short.
  for (;;) {
    CCommRemoteClient* gone = nullptr;
    bool found = false;
    for (m_Links.First(); m_Links.Exists(); m_Links.Next()) {
      gone = static_cast<CCommRemoteClient*>(m_Links.Get());
      if ((found = !gone || !gone->IsConnected())) break;
    }
    if (!found) break;
    // The inner loop broke with the dead entry current, so this deletes that node.
    m_Links.Delete(1);
    if (gone) {
      delete gone;
      if (m_Links.GetNumNodes() == 0) result = 0;
    }
  }
  return result;
}

// Drives the handler of each link that is not yet flushed, 1 ms apart, until all are flushed or
// TABLE_FLUSH_MS has passed. It then frees everything, flushed or not.
void CTableBase::DeleteAllComms() {
  const uint32_t start = xGetTime();
  for (;;) {
    bool pending = false;
    for (CNode* n = m_Links.HeadNode(); n; n = n->m_pNext) {
      auto* link = static_cast<CCommRemoteClient*>(n->m_pData);
      if (!link || link->IsFlushed()) continue;
      pending = true;
      link->NonBlockedHandler();
    }
    if (!pending || xTimeDiff(start, xGetTime()) >= TABLE_FLUSH_MS) break;
    xSleep(1);
  }
  FreeComms();
}

// Deletes every link before emptying the list, because KillAll only drops the nodes. It nulls
// m_pServer so that GetListenPort gives 0 afterwards.
void CTableBase::FreeComms() {
  for (CNode* n = m_Links.HeadNode(); n; n = n->m_pNext) delete static_cast<CCommRemoteClient*>(n->m_pData);
  m_Links.KillAll();
  delete m_pServer;
  m_pServer = nullptr;
}
