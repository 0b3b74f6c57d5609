/*
 * Drives a cashier connection as a state machine that the caller steps once per frame through
 * Handler() until it returns 1. It first reaches an entry server over a plain link, asks to be
 * admitted, and reads back the host and port of a process server. It then replaces the link with
 * an encrypted one to that process, measures an echo round trip, and creates a communication node
 * whose id is the process port. One clock bounds the whole road and moves the status window's bar,
 * and m_Counter is a per-state call count that each waiting state resets. CloseStatus() ends the
 * run and reports a failure to the player unless the player cancelled.
 */
#include "connection.h"

#include <new>

#include "cashierclientapp.h"
#include "logmask.h"
#include "messagewindows.h"
#include "rawmessages.h"
#include "ostrel/base/types.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "ostrelcomm/commtext.h"
#include "ostrelcomm/packet.h"
#include "shared/exception.h"

namespace {
// Method names passed to CException, so a report names the set-up routine that failed.
constexpr char kCreateConnection[] = "CConnection::CreateConnection()";
constexpr char kCreateNode[] = "CConnection::CreateNode";

// The builtin defaults are evaluated at each call site, so the exception carries the caller's file
// and line, not this helper's.
void Require(bool done, const char* method, const char* message, const char* source = __builtin_FILE(),
             int32_t line = __builtin_LINE()) {
  if (!done) throw CException(method, message, source, line);
}
}  // namespace

CConnection::CConnection(CResData* resources) : m_pResData(resources) {}

CConnection::~CConnection() {
  // Only a road that reached the process has anything of the player's to send; a link still in its
  // TLS handshake would hold the lobby until its own time-out.
  if (m_pLink && IsReady()) {
    // Sends what waits, as long as the peer reads it.
    const uint32_t frames = CashierNetworkMaxTimeout();
    // Bounded by the network time-out in frames; it stops early once everything is flushed or the
    // handler returns 0. Incoming data is read only to be freed.
    for (uint32_t frame = 0; frame < frames && !m_pLink->IsFlushed(); ++frame) {
      const int32_t handled = m_pLink->NonBlockedHandler();
      void* data = nullptr;
      uint32_t size = 0;
      while (m_pLink->RecvRawData(data, size)) xFree(data);
      if (!handled) break;
      xHandler();
    }
  }
  // The node goes first, then the link, then the status window.
  delete m_pNode;
  DropLink();
  if (m_pStatusWindow) m_pStatusWindow->Destroy();
  delete m_pStatusWindow;
}

// Disconnects before deleting and nulls the pointer, so GetLinkState() and FailWhenLost() later
// treat the link as failed; calling it with no link does nothing.
void CConnection::DropLink() {
  if (m_pLink) m_pLink->Disconnect();
  delete m_pLink;
  m_pLink = nullptr;
}

// ---- set-up ----

int32_t CConnection::Connect(const char* host, int32_t port, const TCashierProxy& cashierProxy,
                             const TCashierProxy& processProxy, int32_t logFlag) {
  m_Host = host ? host : "";
  m_Port = port;
  m_CashierProxy = cashierProxy;
  m_ProcessProxy = processProxy;
  m_LogFlag = logFlag;
  m_State = CONNECTION_STATUS;
  // The overall bound is the network time-out plus CONNECTION_ROAD_FRAMES, in frames, converted by
  // xWaitBoundOfFrames.
  m_Clock.Start(xWaitBoundOfFrames(CashierNetworkMaxTimeout() + CONNECTION_ROAD_FRAMES));
  // Short-circuits: if the status window cannot be created, no connection is attempted and 0 is
  // returned.
  return OpenStatusWindow() && CreateConnection() ? 1 : 0;
}

int32_t CConnection::OpenStatusWindow() {
  // The window is reused if it already exists; on a failed Create it is deleted, so the pointer is
  // either null or a live window.
  if (!m_pStatusWindow) m_pStatusWindow = new (std::nothrow) CDialog;
  if (!m_pStatusWindow || !m_pStatusWindow->Create(m_pResData, CASHIER_STATUS_WINDOW, StatusEvents, 0, this)) {
    delete m_pStatusWindow;
    m_pStatusWindow = nullptr;
    return 0;
  }
  m_pStatusWindow->SetText(CASHIER_STATUS_TEXT, "");
  m_Clock.SetBarRange(m_pStatusWindow, CASHIER_STATUS_BAR);
  return 1;
}

int32_t CConnection::CreateConnection() {
  try {
    // Drops any earlier link so this can be called again. When a Require throws, the half-built
    // link stays in m_pLink until the next DropLink().
    DropLink();
    m_pLink = new (std::nothrow) CCommRemoteClient;
    Require(m_pLink, kCreateConnection, "Out of memory, while creating a CCommRemoteClient object.");
    Require(m_pLink->SetLogFileName(CASHIER_LINK_LOG), kCreateConnection, "Failed to set log file name.");
    m_pLink->SetLog(m_LogFlag);
    xCommSetLogFilter(m_pLink, MaskCashierLogSecrets);
    Require(m_pLink->SetRemoteLocation(m_Host.c_str(), static_cast<uint32_t>(m_Port)), kCreateConnection,
            "Failed to set remote location.");
    m_pLink->SetInAckMode(0);
    m_pLink->SetOutAckMode(0);
    m_pLink->SetPacketTypes(1, 0);
    Require(m_pLink->SetObjName(CASHIER_ENTRY_LINK), kCreateConnection, "Failed to set object name.");
    // The proxy is used only when m_Use is exactly 1, and the entry link is encrypted only behind
    // such a proxy with m_Flag 1.
    if (m_CashierProxy.m_Use == 1) {
      m_pLink->SetProxy(m_CashierProxy.m_Host.c_str(), static_cast<uint32_t>(m_CashierProxy.m_Port));
      if (m_CashierProxy.m_Flag == 1)
        Require(m_pLink->SetEncryption(1), kCreateConnection, "Failed to set encryption.");
    }
    Require(m_pLink->Startup(), kCreateConnection, "Failed to start communication object.");
    Require(m_pLink->Connect(), kCreateConnection, "Failed to connect.");
    return 1;
  } catch (const CException& e) {
    e.Report();
    return 0;
  }
}

// Must run after StepServerAnswer() has stored m_ProcessPort, because that port becomes the node's
// id.
int32_t CConnection::CreateNode() {
  try {
    delete m_pNode;
    m_pNode = new (std::nothrow) CCommNode;
    Require(m_pNode, kCreateNode, "Out of memory, while creating a CCommNode object.");
    Require(m_pNode->SetLogFileName(CASHIER_NODE_LOG), kCreateNode, "Failed to set communication node log file name.");
    m_pNode->SetLog(m_LogFlag);
    xCommSetLogFilter(m_pNode, MaskCashierLogSecrets);
    m_pNode->SetId(static_cast<uint32_t>(m_ProcessPort));
    Require(m_pNode->SetName(CASHIER_NODE_NAME), kCreateNode, "Failed to set communication node name");
    Require(m_pNode->SetObjName(CASHIER_NODE_OBJECT), kCreateNode, "Failed to set communication node object name.");
    Require(m_pNode->InitCommNode(CNODE_CLIENT), kCreateNode, "Failed to initialize communication node.");
    m_pNode->m_RecvKCBL.RestartMode(1);
    return 1;
  } catch (const CException& e) {
    e.Report();
    // Unlike CreateConnection(), a failure here leaves no half-built object behind.
    delete m_pNode;
    m_pNode = nullptr;
    return 0;
  }
}

// Static callback whose user pointer is the CConnection given to Create(); both the window's close
// control and the cancel button cancel the connection.
void CConnection::StatusEvents(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  if (event == GUIMSG_COMMAND && (controlId == XCNTRL_CLOSE || controlId == CASHIER_STATUS_CANCEL) && user)
    static_cast<CConnection*>(user)->Cancel();
}

void CConnection::Cancel() {
  // Ignored once the state is at or past CONNECTION_FAILED. m_Cancelled makes CloseStatus() return
  // 0 without an error message.
  if (m_State >= CONNECTION_FAILED) return;
  m_Cancelled = 1;
  m_State = CONNECTION_FAILED;
  DropLink();
}

int32_t CConnection::GetLinkState() {
  if (!m_pLink) return CASHIER_LINK_FAILED;
  if (m_pLink->IsConnected()) return CASHIER_LINK_CONNECTED;
  // A nonzero NonBlockedConnectHandler() means the connect is still in progress; zero means it
  // failed.
  return m_pLink->NonBlockedConnectHandler() ? CASHIER_LINK_CONNECTING : CASHIER_LINK_FAILED;
}

// ---- the states ----

int32_t CConnection::Handler() {
  // Only running states are timed. If the clock expires, the switch then sees CONNECTION_FAILED
  // and falls to default.
  if (m_State < CONNECTION_FAILED) WatchTheClock();
  switch (m_State) {
    case CONNECTION_STATUS:
      SetStatusText(CASHIER_STR_CONNECTING);
      m_State = CONNECTION_ENTRY_CONNECTING;
      m_Counter = 0;
      break;
    case CONNECTION_ENTRY_CONNECTING: {
      const int32_t link = GetLinkState();
      if (link == CASHIER_LINK_CONNECTED) {
        // Settled() keeps incrementing the counter that CountUpTo() advanced while connecting, so
        // a slow connect shortens or skips the pause.
        if (Settled()) m_State = CONNECTION_MAYENTER;
      } else if (link == CASHIER_LINK_CONNECTING) {
        CountUpTo();
      } else {
        m_State = CONNECTION_FAILED;
      }
      break;
    }
    case CONNECTION_MAYENTER:
      if (!Send(CASHIER_RAW_MAYENTER)) {
        m_State = CONNECTION_FAILED;
        break;
      }
      m_State = CONNECTION_ADMISSION;
      m_Counter = 0;
      // The first admission step runs in the same call as the send.
      StepAdmission();
      break;
    case CONNECTION_ADMISSION:
      StepAdmission();
      break;
    case CONNECTION_REQUEST_SERVER:
      SetStatusText(CASHIER_STR_ASKING);
      m_Counter = 0;
      m_State = Send(CASHIER_RAW_REQUESTSERVER) ? CONNECTION_SERVER_ANSWER : CONNECTION_FAILED;
      break;
    case CONNECTION_SERVER_ANSWER:
      StepServerAnswer();
      break;
    case CONNECTION_PROCESS_SETTLE:
      // The count runs on into the connection wait; a connection that failed ends it at once.
      if (GetLinkState() == CASHIER_LINK_FAILED)
        m_State = CONNECTION_FAILED;
      else if (Settled())
        m_State = CONNECTION_PROCESS_CONNECTING;
      break;
    case CONNECTION_PROCESS_CONNECTING:
      StepProcessConnecting();
      break;
    case CONNECTION_PINGPONG:
      SetStatusText(CASHIER_STR_CHECKING);
      m_Counter = 0;
      m_ProbeStart = xGetTime();
      m_State = Send(CASHIER_RAW_PINGPONG) ? CONNECTION_ECHO : CONNECTION_FAILED;
      break;
    case CONNECTION_ECHO:
      StepEcho();
      break;
    case CONNECTION_ECHO_SETTLE:
      if (!FailWhenLost() && Settled()) m_State = CONNECTION_REQUEST_NODE;
      break;
    case CONNECTION_REQUEST_NODE:
      // The pause that follows gives the process the time to stand up its node before the login
      // goes to it: it counts from 0, as does the pause after the echo.
      m_State = Send(CASHIER_RAW_REQUESTNODE) && CreateNode() ? CONNECTION_NODE_SETTLE : CONNECTION_FAILED;
      m_Counter = 0;
      break;
    case CONNECTION_NODE_SETTLE:
      if (!FailWhenLost() && Settled()) m_State = CONNECTION_READY;
      break;
    default:
      break;
  }
  return m_State >= CONNECTION_FAILED ? 1 : 0;
}

void CConnection::StepAdmission() {
  if (!CountUpTo()) return;
  std::string reply;
  if (!ReadRaw(reply)) {
    FailWhenLost();
    return;
  }
  if (RawBegins(reply.data(), static_cast<uint32_t>(reply.size()), CASHIER_RAW_YES)) {
    m_State = CONNECTION_REQUEST_SERVER;
    return;
  }
  // Keeps the reply up to its first NUL; with no NUL, find() returns npos and the whole reply is
  // kept.
  m_RefusalText = reply.substr(0, reply.find('\0'));
  m_State = CONNECTION_FAILED;
}

void CConnection::StepServerAnswer() {
  std::string reply, host;
  int32_t port = 0;
  // An unparseable reply is handled like no reply: it counts toward the time-out unless the link
  // is gone.
  if (!ReadRaw(reply) || !ParseCashierServerReply(reply.data(), static_cast<uint32_t>(reply.size()), host, port)) {
    if (!FailWhenLost()) CountToReach();
    return;
  }
  m_ProcessHost = host;
  m_ProcessPort = port;
  SwitchToProcess();
}

// Every set-up failure returns with the state unchanged. On the next call StepServerAnswer() finds
// no connected link, and FailWhenLost() ends the run.
void CConnection::SwitchToProcess() {
  DropLink();
  m_pLink = new (std::nothrow) CCommRemoteClient;
  if (!m_pLink || !m_pLink->SetRemoteLocation(m_ProcessHost.c_str(), static_cast<uint32_t>(m_ProcessPort))) return;
  if (m_ProcessProxy.m_Use == 1 &&
      !m_pLink->SetProxy(m_ProcessProxy.m_Host.c_str(), static_cast<uint32_t>(m_ProcessProxy.m_Port)))
    return;
  if (!m_pLink->SetObjName(CASHIER_PROCESS_LINK)) return;
  m_pLink->SetPacketTypes(1, 1);
  if (!m_pLink->SetLogFileName(CASHIER_LINK_LOG)) return;
  m_pLink->SetLog(m_LogFlag);
  xCommSetLogFilter(m_pLink, MaskCashierLogSecrets);
  // The process link is always encrypted, whatever the proxy flags say.
  if (!m_pLink->SetEncryption(1) || !m_pLink->Startup() || !m_pLink->Connect()) return;
  SetStatusText(CASHIER_STR_PROCESS);
  // The counter restarts here and runs through CONNECTION_PROCESS_SETTLE into
  // CONNECTION_PROCESS_CONNECTING.
  m_State = CONNECTION_PROCESS_SETTLE;
  m_Counter = 0;
}

void CConnection::StepProcessConnecting() {
  const int32_t link = GetLinkState();
  if (link == CASHIER_LINK_FAILED)
    m_State = CONNECTION_FAILED;
  else if (link == CASHIER_LINK_CONNECTING)
    CountToReach();
  else if (Settled())
    m_State = CONNECTION_PINGPONG;
}

void CConnection::StepEcho() {
  std::string reply;
  if (ReadRaw(reply) && RawBegins(reply.data(), static_cast<uint32_t>(reply.size()), CASHIER_RAW_PINGPONG)) {
    // Time from sending the probe in CONNECTION_PINGPONG to the first reply that begins with the
    // ping text; replies without it are dropped and counted.
    m_RoundTrip = xGetTime() - m_ProbeStart;
    m_State = CONNECTION_ECHO_SETTLE;
    m_Counter = 0;
    return;
  }
  // The first handler calls after the connection carry the TLS handshake: a refused certificate,
  // garbage or a close ends the link here.
  if (!FailWhenLost()) CountToReach();
}

// ---- counting ----

void CConnection::WatchTheClock() {
  // The bar moves on every running call, so it tracks the clock, not the state.
  m_Clock.MoveBar(m_pStatusWindow, CASHIER_STATUS_BAR);
  if (!m_Clock.Expired()) return;
  xprintf("CConnection::Handler: no cashier within %u ms (state %d)\n", m_Clock.Bound(), m_State);
  m_State = CONNECTION_FAILED;
}

// With CONNECTION_SETTLE_CALLS at 2, counts 1 and 2 return false and the third call returns true.
bool CConnection::Settled() { return ++m_Counter > CONNECTION_SETTLE_CALLS; }

// Returns true, and sets the failed state, when there is no link or the link is no longer
// connected.
bool CConnection::FailWhenLost() {
  if (m_pLink && m_pLink->IsConnected()) return false;
  m_State = CONNECTION_FAILED;
  return true;
}

// Passes while the count is at most the time-out: with a time-out of 3, counts 1 to 3 pass and the
// fourth call fails.
bool CConnection::CountUpTo() {
  if (++m_Counter <= CashierNetworkMaxTimeout()) return true;
  m_State = CONNECTION_FAILED;
  return false;
}

// Uses a strict comparison, so with a time-out of 3 only counts 1 and 2 pass and the third call
// fails, one call sooner than CountUpTo().
bool CConnection::CountToReach() {
  if (++m_Counter < CashierNetworkMaxTimeout()) return true;
  m_State = CONNECTION_FAILED;
  return false;
}

// ---- the messages ----

int32_t CConnection::Send(const char* text) { return m_pLink ? SendRawText(m_pLink, text) : 0; }

bool CConnection::ReadRaw(std::string& payload) {
  // Pumps the link before reading; a zero from the pump counts as no data.
  if (!m_pLink || !m_pLink->NonBlockedHandler()) return false;
  void* data = nullptr;
  uint32_t size = 0;
  // Takes at most one packet per call, copies it and frees the buffer, so any later packets wait
  // for the next call.
  if (!m_pLink->RecvRawData(data, size)) return false;
  payload.assign(static_cast<const char*>(data), size);
  xFree(data);
  return true;
}

// ---- the status window ----

void CConnection::SetStatusText(int32_t stringId) {
  if (m_pStatusWindow && m_pResData) m_pStatusWindow->SetText(CASHIER_STATUS_TEXT, m_pResData->GetResString(stringId, ""));
}

int32_t CConnection::CloseStatus() {
  if (m_pStatusWindow) {
    m_pStatusWindow->Destroy();
    delete m_pStatusWindow;
    m_pStatusWindow = nullptr;
  }
  // The window is destroyed on every path, whether the run succeeded or not.
  if (IsReady()) return 1;
  if (m_Cancelled) return 0;
  // After Cancel() or a drop, m_pLink is null, and the generic failure text is chosen.
  const bool refused = m_pLink && m_pLink->GetCryptData()->m_CertificateRefused;
  const char* title = m_pResData ? m_pResData->GetResString(CASHIER_STR_FAILED_TITLE, "") : "";
  const char* text =
      m_pResData ? m_pResData->GetResString(refused ? CASHIER_STR_CERTIFICATE : CASHIER_STR_FAILED_TEXT, "") : "";
  if (ShowMessageWindow(title, text, MESSAGE_ICON_ERROR)) WaitForMessageWindow();
  return 0;
}
