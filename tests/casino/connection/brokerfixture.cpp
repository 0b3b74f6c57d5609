#include "brokerfixture.h"

#include <poll.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commtcp.h"
#include "support/testpaths.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(30);

// Waits until the peer said what among the events of its connection-th connection (counted from
// 1): true once it did, false once the next connection came first or the peer stayed silent.
template <class Peer>
bool SaidOnConnection(Peer& peer, size_t connection, const std::string& what,
                      const std::function<void()>& pump = {}) {
  for (;;) {
    const std::vector<std::string> events = peer.Seen("");
    size_t accepted = 0;
    for (const std::string& event : events) {
      if (event == "accepted" && ++accepted > connection) return false;
      if (accepted == connection && event == what) return true;
    }
    if (!peer.WaitFor("", events.size() + 1, pump)) return false;
  }
}

}  // namespace

// ---- window 140 ----

CStatusRecorder::CStatusRecorder() {
  Create(LOGIN_PROGRESS_WINDOW, 0, 0, 10, 10, 0);
  glb->m_pWinCtrl->AddWindow(this, Callback, this);
}

// A message with the value 0 reaches the window's callback, not its handler: the bar set back.
void CStatusRecorder::Callback(int32_t event, int32_t, int32_t, int32_t value, void* user) {
  if (event == LOGIN_PROGRESS_VALUE && value == 0) static_cast<CStatusRecorder*>(user)->m_Values.push_back(0);
}

int32_t CStatusRecorder::GuiMsgHandler(int32_t msg, int32_t a, int32_t b, int32_t c, void* d) {
  if (msg == LOGIN_PROGRESS_TEXT) m_Texts.push_back(c);
  if (msg == LOGIN_PROGRESS_VALUE) m_Values.push_back(c);
  if (msg == LOGIN_PROGRESS_END) m_Ends.push_back(c);
  return CWindowBase::GuiMsgHandler(msg, a, b, c, d);
}

// ---- the fixture ----

void CBrokerTest::SetUp() {
  CCasinoTest::SetUp();
  ASSERT_TRUE(m_Certificate.Made());
  ASSERT_TRUE(m_Broker.Start());
}

void CBrokerTest::TearDown() { CCasinoTest::TearDown(); }

void CBrokerTest::StartWithTimeout(uint32_t passes, uint32_t clockLimit) {
  EditMainScript("NETWORKMAXTIMEOUT = 2000", "NETWORKMAXTIMEOUT = " + std::to_string(passes) +
                                                 "\n    BROKERMAXTIME = " + std::to_string(clockLimit));
  ASSERT_EQ(StartClient(), 1);
}

void CBrokerTest::Watch(BrokerLink& link) {
  ++m_Attempt;
  m_pWatched = &link;
  m_BrokerLinkCounted = m_ProcessLinkCounted = false;
  if (m_Hooked) return;
  m_Hooked = true;
  Autopilot().EachPass([this](int32_t) {
    if (m_pWatched) WatchPass(*m_pWatched);
  });
}

// A request goes out with the handler call of the first read after it: the answer can meet the
// second pass of a wait at the earliest (the first for "MayEnter", whose wait begins in the pass
// that sends it).
void CBrokerTest::WatchPass(BrokerLink& link) {
  const int32_t step = link.GetStep(), count = link.GetPassCount();
  m_Passes.push_back({step, count});
  // Past its connection wait the link stands on a connection of its own to that peer.
  const bool pastBroker = step > BROKER_STEP_CONNECTING && step < BROKER_STEP_FAILED;
  const bool pastProcess = step >= BROKER_STEP_PING && step < BROKER_STEP_FAILED;
  if (pastBroker && !m_BrokerLinkCounted) {
    m_BrokerLinkCounted = true;
    ++m_BrokerLinks;
  }
  if (pastProcess && !m_ProcessLinkCounted) {
    m_ProcessLinkCounted = true;
    ++m_ProcessLinks;
  }
  if (step == BROKER_STEP_ADMISSION && count == 1 && m_HoldMayEnter) {
    EXPECT_TRUE(SaidOnConnection(m_Broker, m_BrokerLinks, "answered mayenter"));
  }
  if (step == BROKER_STEP_USER_PROCESS && count == 1 && m_HoldUserProcess) {
    EXPECT_TRUE(SaidOnConnection(m_Broker, m_BrokerLinks, "answered userprocess"));
  }
  if (step == BROKER_STEP_ECHO && count == 1 && m_HoldTillTheLinkDies) {
    CCommRemoteClient* up = link.GetLink();
    EXPECT_TRUE(RunUntil([up] { return !up->IsConnected(); }, [up] { up->NonBlockedHandler(); })) << "the link stood";
  }
  if (step == BROKER_STEP_ECHO && count == 1 && m_HoldEcho && m_pUserProcess) {
    // The handshake under the link needs its handler meanwhile; what arrives waits in its queue.
    CCommRemoteClient* up = link.GetLink();
    EXPECT_TRUE(SaidOnConnection(*m_pUserProcess, m_ProcessLinks, "echoed", [up] { up->NonBlockedHandler(); }));
  }
  // The connection and its handshake run in real time while the pass is held, as a slower machine
  // would have run them over more passes; a link made to stay connecting is left to the count.
  CCommRemoteClient* current = link.GetLink();
  const bool connecting = step == BROKER_STEP_CONNECTING || (step == BROKER_STEP_PROCESS_CONNECTING && m_pUserProcess);
  if (connecting && current && !current->IsConnected() && !dynamic_cast<CStayingLink*>(current)) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!current->IsConnected() && current->NonBlockedConnectHandler() && std::chrono::steady_clock::now() < end)
      poll(nullptr, 0, 1);
  }
}

void CBrokerTest::RecordFailures(BrokerLink& link) {
  link.SetFailureMessage([this](const char* title, const char* text) { m_Failures.emplace_back(title, text); });
}

int32_t CBrokerTest::ConnectDirect(BrokerLink& link) {
  const int32_t result = link.Connect("127.0.0.1", m_Broker.Port(), 0, 0, nullptr, 0, 0, 1, nullptr, 0, 0);
  m_pWatched = nullptr;
  return result;
}

int32_t CBrokerTest::Attempt(BrokerLink& link) {
  m_Passes.clear();
  m_Failures.clear();
  Watch(link);
  RecordFailures(link);
  return ConnectDirect(link);
}

std::vector<int32_t> CBrokerTest::CountsIn(int32_t step) const {
  std::vector<int32_t> counts;
  for (const SPass& pass : m_Passes)
    if (pass.m_Step == step) counts.push_back(pass.m_Count);
  return counts;
}

void CBrokerTest::ExpectNothingLeft() const {
  EXPECT_EQ(glb->m_pStartedRemoteClientList->GetNumNodes(), 0);
  EXPECT_EQ(glb->m_pRemoteClientCommList->GetNumNodes(), 0);
  EXPECT_EQ(glb->m_pNodeList ? glb->m_pNodeList->GetNumNodes() : 0, 0);
}
