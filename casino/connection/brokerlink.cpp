/*
 * Runs the blocking login road as a step machine: Connect loops until the step reaches
 * BROKER_STEP_FAILED or BROKER_STEP_DONE, each pass running xHandler, one Step and the clock
 * check. The wait steps share m_PassCount for both their answer time-outs and their settle passes;
 * it is reset when a message is sent or a new link starts. One m_pLink serves both halves: the
 * broker link is deleted and a fresh one from the factory takes its place for the user process.
 * Texts kept from answers are heap copies freed with xFree.
 */
#include "casino/connection/brokerlink.h"

#include <cstring>
#include <new>

#include "casino/connection/brokeranswer.h"
#include "casino/connection/clientinfonode.h"
#include "casino/connection/clientcommlink.h"
#include "casino/connection/loginprogress.h"
#include "casino/connection/messagewindow.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/packet.h"

namespace {

constexpr const char kCertificateRefused[] = "The casino's certificate could not be verified.";

// The main client's notice, waited for until it closes; before there is a main client the plain
// message window, which has no title.
void ShowFailureNotice(const char* title, const char* text) {
  if (ShowClientMessageAndWait(title, text, NOTICE_ICON_ERROR)) return;
  MessageWindow window(nullptr);
  window.Show(text);
}

}  // namespace

// The default factory allocates with nothrow, so a link that cannot be allocated arrives as null,
// which OpenBrokerLink and SwitchToUserProcess return as 0.
BrokerLink::BrokerLink()
    : m_MakeLink([]() -> CCommRemoteClient* { return new (std::nothrow) CClientCommLink; }),
      m_ShowFailure(ShowFailureNotice) {}

// The link and node are not deleted here; after a failure DropLinkAndNode has already nulled the
// link, so the drain is skipped.
BrokerLink::~BrokerLink() {
  // A link whose handler fails has lost its socket and will never flush.
  while (m_pLink && !m_pLink->IsFlushed()) {
    const int32_t handled = m_pLink->NonBlockedHandler();
    void* data = nullptr;
    uint32_t size = 0;
    // Anything that arrives while draining is freed unread.
    if (m_pLink->RecvRawData(data, size)) xFree(data);
    if (!handled) break;
  }
  xFree(m_pUserProcessHost);
  xFree(m_pRefusalText);
}

// Without main resources both bounds fall back to the built-in defaults.
uint32_t BrokerLink::AnswerTimeout() const {
  return GetMainResources() ? GetClientSettings().m_NetworkMaxTimeout : DEFAULT_NETWORKMAXTIMEOUT;
}

uint32_t BrokerLink::TimeLimit() const {
  return GetMainResources() ? GetClientSettings().m_BrokerMaxTime : DEFAULT_BROKERMAXTIME;
}

int32_t BrokerLink::Connect(const char* brokerHost, int32_t brokerPort, int32_t brokerProxyOn,
                            int32_t brokerEncryptionOn, const char* proxyHost, uint32_t proxyPort,
                            int32_t userProcessProxyOn, int32_t userProcessEncryption, const char* userProcessProxyHost,
                            uint32_t userProcessProxyPort, int32_t infoNodeLog) {
  // The host texts are kept as pointers, not copies, and are read again when the links are set up
  // during this call, so they must live that long.
  m_pBrokerHost = brokerHost;
  m_BrokerPort = brokerPort;
  m_BrokerProxyOn = brokerProxyOn;
  m_BrokerEncryptionOn = brokerEncryptionOn;
  m_pProxyHost = proxyHost;
  // Proxy ports keep only their low 16 bits: 70000 would become 4464.
  m_ProxyPort = static_cast<uint16_t>(proxyPort);
  m_UserProcessProxyOn = userProcessProxyOn;
  m_UserProcessEncryption = userProcessEncryption;
  m_pUserProcessProxyHost = userProcessProxyHost;
  m_UserProcessProxyPort = static_cast<uint16_t>(userProcessProxyPort);
  m_InfoNodeLog = infoNodeLog;
  m_Step = BROKER_STEP_STATUS;
  xSetLoginProgressText(0);
  // The bar's range is the clock's bound in tenths, which WatchTheClock fills as tenths pass.
  m_Clock.Start(TimeLimit());
  SetLoginProgressRange(m_Clock.BoundTenths());
  SetLoginProgressValue(0);
  if (!OpenBrokerLink()) {
    DropLinkAndNode();
    return 0;
  }
  // Only steps 14 and 15 end the loop; the numeric order of the others plays no part, so
  // BROKER_STEP_PROCESS_SETTLE (8) running before BROKER_STEP_PROCESS_CONNECTING (7) keeps it
  // going.
  while (m_Step < BROKER_STEP_FAILED) {
    // The player's cancel (or a closed window) ends the wait at once, without a message.
    if (xHandler() != 0 || xDoUserWantToQuit()) {
      DropLinkAndNode();
      return 0;
    }
    Step();
    WatchTheClock();
    if (m_Step == 0) {
      // A link that could not be set up ends the call without a message.
      DropLinkAndNode();
      return 0;
    }
  }
  SetLoginProgressValue(0);
  // On success the link and the node stay for the caller.
  if (m_Step == BROKER_STEP_DONE) return 1;
  ShowFailure();
  // The refusal text goes after the message, so a later Connect cannot show stale broker words.
  xFree(m_pRefusalText);
  m_pRefusalText = nullptr;
  DropLinkAndNode();
  return 0;
}

void BrokerLink::Step() {
  switch (m_Step) {
    case BROKER_STEP_STATUS:
      xSetLoginProgressText(BROKER_STR_CONNECTING);
      m_Step = BROKER_STEP_CONNECTING;
      m_PassCount = 0;
      break;
    case BROKER_STEP_CONNECTING: {
      const int32_t state = PollLink();
      if (state == BROKER_LINK_CONNECTED) {
        // The count is not reset on connecting, so connecting passes count toward the settle:
        // after 40 of them the first connected pass moves on at once.
        if (CountSettled()) m_Step = BROKER_STEP_MAY_ENTER;
      } else if (state == BROKER_LINK_CONNECTING) {
        CountWithTimeout();
      } else {
        m_Step = BROKER_STEP_FAILED;
      }
      break;
    }
    case BROKER_STEP_MAY_ENTER:
      if (!SendText(BROKER_MAY_ENTER)) {
        m_Step = BROKER_STEP_FAILED;
        break;
      }
      m_Step = BROKER_STEP_ADMISSION;
      m_PassCount = 0;
      // The answer wait begins in the same pass the question was sent.
      [[fallthrough]];
    case BROKER_STEP_ADMISSION: {
      // The time-out is checked before reading, so an answer counts only within AnswerTimeout
      // passes.
      if (!CountWithTimeout()) break;
      int32_t accepted = 0;
      if (ReadMayEnterAnswer(accepted))
        m_Step = accepted ? BROKER_STEP_REQUEST_PROCESS : BROKER_STEP_FAILED;
      else
        FailWhenLost();
      break;
    }
    case BROKER_STEP_REQUEST_PROCESS:
      xSetLoginProgressText(BROKER_STR_ASKING);
      if (!SendText(BROKER_REQUEST_USER_PROCESS)) {
        m_Step = BROKER_STEP_FAILED;
        break;
      }
      m_Step = BROKER_STEP_USER_PROCESS;
      m_PassCount = 0;
      break;
    case BROKER_STEP_USER_PROCESS:
      // An answer that does not parse is consumed and treated as no answer, so the wait goes on
      // for the next message.
      if (!ReadUserProcessAnswer()) {
        if (!FailWhenLost()) CountWithTimeout();
      } else if (!SwitchToUserProcess()) {
        m_Step = BROKER_STEP_FAILED;
      } else if (!StartUserProcessLink()) {
        // Step 0 makes Connect return without the failure message.
        m_Step = 0;
      } else {
        xSetLoginProgressText(BROKER_STR_USER_PROCESS);
        m_Step = BROKER_STEP_PROCESS_SETTLE;
        m_PassCount = 0;
      }
      break;
    case BROKER_STEP_PROCESS_SETTLE:
      // The count runs on into the connection wait; a connection that failed ends it at once.
      if (PollLink() == BROKER_LINK_FAILED)
        m_Step = BROKER_STEP_FAILED;
      else if (CountSettled())
        m_Step = BROKER_STEP_PROCESS_CONNECTING;
      break;
    case BROKER_STEP_PROCESS_CONNECTING: {
      const int32_t state = PollLink();
      if (state == BROKER_LINK_FAILED)
        m_Step = BROKER_STEP_FAILED;
      else if (state == BROKER_LINK_CONNECTING)
        CountWithTimeout();
      else if (CountSettled())
        m_Step = BROKER_STEP_PING;
      break;
    }
    case BROKER_STEP_PING:
      xSetLoginProgressText(BROKER_STR_CHECKING);
      // The time is taken before sending, so the round trip includes the send.
      m_PingSentAt = xGetTime();
      if (!SendText(USER_PROCESS_PING_PONG)) {
        m_Step = BROKER_STEP_FAILED;
        break;
      }
      m_Step = BROKER_STEP_ECHO;
      m_PassCount = 0;
      break;
    case BROKER_STEP_ECHO:
      // The first handler calls after the connection carry the TLS handshake: a refused
      // certificate, garbage or a close ends the link here, and the wait with it.
      if (ReadPingPong())
        m_Step = BROKER_STEP_ECHO_SETTLE;
      else if (!FailWhenLost())
        CountWithTimeout();
      break;
    case BROKER_STEP_ECHO_SETTLE:
      if (!FailWhenLost() && CountSettled()) m_Step = BROKER_STEP_REQUEST_NODE;
      break;
    case BROKER_STEP_REQUEST_NODE:
      // The node is made only after the request went out; either failing ends the road.
      m_Step = SendText(USER_PROCESS_REQUEST_NODE) && CreateInfoNode() ? BROKER_STEP_NODE_SETTLE : BROKER_STEP_FAILED;
      break;
    case BROKER_STEP_NODE_SETTLE:
      if (!FailWhenLost() && CountSettled()) m_Step = BROKER_STEP_DONE;
      break;
    default:
      break;
  }
}

bool BrokerLink::CountWithTimeout() {
  // With a time-out of 300, passes 0 to 299 are counted and the next call, finding 300, fails the
  // step.
  if (static_cast<uint32_t>(m_PassCount) >= AnswerTimeout()) {
    m_Step = BROKER_STEP_FAILED;
    return false;
  }
  ++m_PassCount;
  return true;
}

// True on the 31st call after a reset, as the count must exceed BROKER_SETTLE_PASSES.
bool BrokerLink::CountSettled() { return ++m_PassCount > BROKER_SETTLE_PASSES; }

void BrokerLink::WatchTheClock() {
  // Nothing is watched before a step is set, in step 0 after a link could not be set up, or once
  // the road has ended.
  if (m_Step <= 0 || m_Step >= BROKER_STEP_FAILED) return;
  if (m_Clock.TenthPassed()) SetLoginProgressValue(m_Clock.SpentTenths());
  if (!m_Clock.Expired()) return;
  xprintf("BrokerLink::Connect: no user process within %u ms (step %d)\n", TimeLimit(), m_Step);
  m_Step = BROKER_STEP_FAILED;
}

bool BrokerLink::FailWhenLost() {
  if (m_pLink->IsConnected()) return false;
  m_Step = BROKER_STEP_FAILED;
  return true;
}

// ---- the links ----

int32_t BrokerLink::OpenBrokerLink() {
  // Every early 0 leaves the half-made link in m_pLink, where Connect's DropLinkAndNode deletes
  // it.
  m_pLink = m_MakeLink();
  if (!m_pLink) return 0;
  if (!m_pLink->SetLogFileName("COMM.LOG")) return 0;
  m_pLink->SetLog(0);
  if (!m_pLink->SetRemoteLocation(m_pBrokerHost, static_cast<uint32_t>(m_BrokerPort))) return 0;
  m_pLink->SetInAckMode(0);
  m_pLink->SetOutAckMode(0);
  m_pLink->SetPacketTypes(1, 0);
  if (!m_pLink->SetObjName("ClientCommToServer")) return 0;
  if (m_BrokerProxyOn == 1) {
    m_pLink->SetProxy(m_pProxyHost, m_ProxyPort);
    // Encryption of the broker link is asked for only when the proxy is on as well.
    if (m_BrokerEncryptionOn == 1 && !m_pLink->SetEncryption(1)) return 0;
  }
  if (!m_pLink->Startup()) return 0;
  return m_pLink->Connect() ? 1 : 0;
}

int32_t BrokerLink::SwitchToUserProcess() {
  // The broker link is disconnected and deleted before its successor is made; a null factory
  // result leaves m_pLink null, which ShowFailure allows for.
  m_pLink->Disconnect();
  delete m_pLink;
  m_pLink = m_MakeLink();
  return m_pLink ? 1 : 0;
}

int32_t BrokerLink::StartUserProcessLink() {
  if (!m_pLink->SetRemoteLocation(m_pUserProcessHost, static_cast<uint32_t>(m_UserProcessPort))) return 0;
  if (m_UserProcessProxyOn == 1) m_pLink->SetProxy(m_pUserProcessProxyHost, m_UserProcessProxyPort);
  if (!m_pLink->SetObjName("ClientCommToUserProcess")) return 0;
  m_pLink->SetPacketTypes(1, 1);
  if (!m_pLink->SetLogFileName("COMM2.LOG")) return 0;
  m_pLink->SetLog(0);
  if (!m_pLink->SetEncryption(1)) return 0;
  if (!m_pLink->Startup()) return 0;
  return m_pLink->Connect() ? 1 : 0;
}

int32_t BrokerLink::PollLink() {
  if (m_pLink->IsConnected()) return BROKER_LINK_CONNECTED;
  // A nonzero connect handler means the connection is still under way; zero means it failed.
  return m_pLink->NonBlockedConnectHandler() ? BROKER_LINK_CONNECTING : BROKER_LINK_FAILED;
}

void BrokerLink::DropLinkAndNode() {
  // Both pointers are nulled, so a second call and the destructor's drain find nothing left.
  delete m_pInfoNode;
  m_pInfoNode = nullptr;
  if (m_pLink) m_pLink->Disconnect();
  delete m_pLink;
  m_pLink = nullptr;
}

// ---- the messages ----

int32_t BrokerLink::SendText(const char* text) {
  // The terminating NUL is sent too, the end at which BrokerAnswerText cuts an answer.
  return m_pLink->SendRawData(text, static_cast<uint32_t>(std::strlen(text) + 1));
}

bool BrokerLink::ReadRawText(std::string& text) {
  if (!m_pLink->NonBlockedHandler()) return false;
  void* data = nullptr;
  uint32_t size = 0;
  if (!m_pLink->RecvRawData(data, size)) return false;
  // The message is copied into text, then its buffer is freed with xFree.
  text = BrokerAnswerText(data, size);
  xFree(data);
  return true;
}

void BrokerLink::KeepText(char*& field, const std::string& text) {
  // The copy is made before the old text is freed, and the field takes whatever xStrndup returns.
  char* copy = xStrndup(text.data(), text.size());
  xFree(field);
  field = copy;
}

int32_t BrokerLink::ReadMayEnterAnswer(int32_t& accepted) {
  accepted = 0;
  std::string answer;
  if (!ReadRawText(answer)) return 0;
  // Any answer not starting with Yes counts as a refusal and is kept for the failure message.
  if (IsAdmission(answer))
    accepted = 1;
  else
    KeepText(m_pRefusalText, answer);
  return 1;
}

int32_t BrokerLink::ReadUserProcessAnswer() {
  std::string answer;
  SUserProcessAddress address;
  if (!ReadRawText(answer) || !ParseUserProcessAnswer(answer, address)) return 0;
  KeepText(m_pUserProcessHost, address.m_Host);
  // The port is kept only once the host copy stands.
  if (!m_pUserProcessHost) return 0;
  m_UserProcessPort = address.m_Port;
  return 1;
}

int32_t BrokerLink::ReadPingPong() {
  std::string answer;
  if (!ReadRawText(answer) || !IsPingPongEcho(answer)) return 0;
  // Measured in xGetTime units from the moment the ping step began.
  m_RoundTrip = xGetTime() - m_PingSentAt;
  return 1;
}

int32_t BrokerLink::CreateInfoNode() {
  // The node is made for the user process's port.
  m_pInfoNode = MakeClientInfoNode(static_cast<uint32_t>(m_UserProcessPort), m_InfoNodeLog);
  return m_pInfoNode ? 1 : 0;
}

void BrokerLink::ShowFailure() {
  // The broker's own words first, then the reason the link knows, then the plain failure.
  const bool refused = m_pLink && m_pLink->GetCryptData()->m_CertificateRefused;
  const char* text = m_pRefusalText ? m_pRefusalText
                     : refused      ? GetMainString(BROKER_STR_CERTIFICATE, kCertificateRefused)
                                    : GetMainString(BROKER_STR_FAILED_TEXT);
  m_ShowFailure(GetMainString(BROKER_STR_FAILED_TITLE), text);
}
