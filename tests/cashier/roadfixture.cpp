/*
 * Test fixture that runs the cashier client end to end against a local broker and a scripted
 * process, both reached over the loopback address. SetUp starts the comm library, loads base
 * resources, starts the broker and the process, and installs hooks that capture message boxes and
 * cashier windows. RunToTheEnd ticks the app until it stops, recording the run state, connection
 * state and counter of each call. Before each call, Hold and HoldLogin may block until a reply has
 * arrived, so the outcome does not depend on network timing. The helpers that follow read those
 * records, the process's log and the shown messages back for assertions.
 */
#include "roadfixture.h"

#include <poll.h>

#include <chrono>

#include "connection.h"
#include "login.h"
#include "messagewindows.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/basepack.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "ostrelcomm/packet.h"
#include "support/tables.h"
#include "support/testpaths.h"

namespace {
// Upper bound on the wait for the TLS handshake in Hold.
constexpr auto kPatience = std::chrono::seconds(30);

std::string Loopback() { return "127.0.0.1"; }
}  // namespace

// ---- the window object ----

int32_t CTestCashierWindow::Setup(const char* script, CCommNode* node, int32_t loginValue, const char* prefix) {
  m_Seen.m_Script = script ? script : "";
  m_Seen.m_pNode = node;
  m_Seen.m_LoginValue = loginValue;
  m_Seen.m_Prefix = prefix ? prefix : "";
  // The test's callback sees the fields already filled in, so it can check or react to the
  // arguments the cashier passed.
  if (m_Seen.m_OnSetup) m_Seen.m_OnSetup(m_Seen);
  return 1;
}

// ---- the fixture ----

void CCashierRoadTest::SetUp() {
  CCashierTest::SetUp();
  // The client has started the communication library before it opens the cashier.
  ASSERT_EQ(xCommStartup(glb, sglb), 1);
  // Base resources must be loaded before the app is created in StartCashier.
  m_pBase = std::make_unique<CResData>();
  ASSERT_EQ(xLoadBaseResData(m_pBase.get(), VORRIN_DIST_DIR), 1);
  ASSERT_TRUE(m_Certificate.Made());
  ASSERT_TRUE(m_Broker.Start());
  ASSERT_TRUE(m_Process.Start(m_Certificate));
  // The process must be started with the certificate before it can take orders such as this name.
  ASSERT_TRUE(m_Process.Order("name CashierCommNode"));
  SetTimeout(kTimeout);
  SetMessageWindowHook([this](const char* title, const char* text, int32_t icon) {
    m_Messages.push_back({title, text, icon});
    return 1;
  });
  // Each created window gets a record in m_Windows that it fills in on Setup, carrying the test's
  // current setup callback.
  SetCashierWindowFactory([this] {
    m_Windows.emplace_back();
    m_Windows.back().m_OnSetup = m_OnWindowSetup;
    return new CTestCashierWindow(m_Windows.back());
  });
  m_pPilot = std::make_unique<CAutopilot>();
  // The autopilot runs HoldLogin once per pass of the login's own loop.
  m_pPilot->EachPass([this](int32_t) { HoldLogin(); });
}

void CCashierRoadTest::TearDown() {
  // Teardown runs in the reverse of SetUp's order, so the app has exited before the hooks and the
  // comm library are removed.
  if (m_pApp) m_pApp->Exit();
  m_pApp.reset();
  m_pPilot.reset();
  SetMessageWindowHook({});
  SetCashierWindowFactory({});
  m_pBase.reset();
  xCommClosedown();
  CCashierTest::TearDown();
}

void CCashierRoadTest::SetTimeout(uint32_t calls) {
  std::string script = ReadWholeFile(m_Folder.File("xrs/cashier_main.xrs"));
  const std::string key = "NETWORKMAXTIMEOUT = ";
  const size_t at = script.find(key);
  ASSERT_NE(at, std::string::npos);
  // Finds where the digits of the current value end, e.g. in "NETWORKMAXTIMEOUT = 120\n" the end
  // is the newline, so with calls 5 the text becomes "NETWORKMAXTIMEOUT = 5\n".
  const size_t end = script.find_first_not_of("0123456789", at + key.size());
  script.replace(at, end - at, key + std::to_string(calls));
  WriteMainScript(script);
}

void CCashierRoadTest::ServeTheWholeRoad(int32_t loginValue) {
  ASSERT_TRUE(m_Broker.Set("admit yes"));
  // Points the broker at the process's own port, so an admitted client is sent on to the process.
  ASSERT_TRUE(m_Broker.Set("cashier " + Loopback() + " " + std::to_string(m_Process.Port())));
  // Prepares the KCBL reply that the process sends back, as hex, when a "Login" arrives.
  const std::string reply = Record([&](CKCBL& r) {
    r.NewItem("Login", KEND);
    r.NewItem("Success", KLONG, loginValue, KEND);
  });
  ASSERT_TRUE(m_Process.Order("answer Login " + Hex(reply)));
}

void CCashierRoadTest::StartCashier(const std::vector<std::string>& more, int32_t logFlag) {
  // The broker's address and port come first, then any extra arguments from the test.
  std::vector<std::string> words = {Loopback(), std::to_string(m_Broker.Port())};
  words.insert(words.end(), more.begin(), more.end());
  m_pWords = std::make_unique<CArgumentWords>(words);
  m_pApp = std::make_unique<CCashierClientApp>(logFlag, m_pWords->Count(), m_pWords->Vector());
  ASSERT_EQ(m_pApp->Initialize(), 1);
}

bool CCashierRoadTest::RunToTheEnd(int32_t budget) {
  for (int32_t call = 0; call < budget; ++call) {
    if (m_BeforeCall) m_BeforeCall();
    Hold();
    CConnection* connection = App()->GetConnection();
    // Recorded after Hold, so each entry shows the state the call is about to run in; with no
    // connection, the state and counter are stored as 0.
    m_Calls.push_back({App()->GetRunState(), connection ? connection->GetState() : 0,
                       connection ? connection->GetCounter() : 0});
    // A false Tick means the app has finished, which counts as reaching the end; running out of
    // budget returns false.
    if (!Tick()) return true;
  }
  return false;
}

namespace {
// Raw packets that reached a watched link, whatever reads them later.
size_t g_RawArrived = 0;
// Receive callback that counts only raw-data packets and returns 1 for every packet.
int32_t CountRaw(SXPacket* packet, SXPacketCNode*, int32_t&) {
  uint8_t type = 0;
  if (packet && packet->GetPacketType(type) && type == PACKET_RAWDATA) ++g_RawArrived;
  return 1;
}
}  // namespace

size_t CCashierRoadTest::RawPacketsArrived() { return g_RawArrived; }

void CCashierRoadTest::OnceInWindow(const std::function<void()>& action, int32_t closeAfter) {
  // done is captured by value and is mutable, so the action runs only once, on the first call made
  // in the window run state.
  m_BeforeCall = [this, action, closeAfter, done = false]() mutable {
    if (done || App()->GetRunState() != CASHIER_RUN_WINDOW) return;
    done = true;
    m_Windows.back().m_CloseAfter = closeAfter;
    action();
  };
}

// Before the call that can first meet an answer, the answer is made to be there: a raw reply has
// reached the link since the request went out (through a proxy it takes a hop more).
void CCashierRoadTest::Hold() {
  CConnection* connection = App()->GetConnection();
  if (!connection || App()->GetRunState() != CASHIER_RUN_CONNECTING) return;
  const int32_t state = connection->GetState();
  const uint32_t count = connection->GetCounter();
  CCommRemoteClient* link = connection->GetLink();
  if (link) link->SetPacketCallbackRecv(CountRaw);
  // Snapshots the raw count while the request is still outgoing, so a later count above it means
  // an answer arrived.
  if (state == CONNECTION_MAYENTER || state == CONNECTION_REQUEST_SERVER || state == CONNECTION_PINGPONG)
    m_RawBeforeRequest = g_RawArrived;
  // A link under TLS needs its handler while its handshake runs; what arrives waits in its queue.
  const auto pump = [link] {
    if (link) link->NonBlockedHandler();
  };
  const auto answered = [this] { return g_RawArrived > m_RawBeforeRequest; };
  // Each hold is chosen per state by its own flag and is applied in Hold only on the state's first
  // call (count 1).
  const bool held = (state == CONNECTION_ADMISSION && m_HoldAdmission) ||
                    (state == CONNECTION_SERVER_ANSWER && m_HoldServer) || (state == CONNECTION_ECHO && m_HoldEcho);
  // A nonzero m_HoldTillTheLinkDies names a state; on its first call, the handler is pumped until
  // the link has dropped.
  if (m_HoldTillTheLinkDies && state == m_HoldTillTheLinkDies && count == 1 && link) {
    EXPECT_TRUE(RunUntil([link] { return !link->IsConnected(); }, pump)) << "the link stood in state " << state;
  } else if (held && count == 1) {
    EXPECT_TRUE(RunUntil(answered, pump)) << "no answer in state " << state;
  } else if (state == CONNECTION_NODE_SETTLE && count == 1 && m_HoldNode) {
    // The process stands up its node when "RequestNode" comes, as a real one does at once.
    EXPECT_TRUE(m_Process.WaitFor("node ", ++m_Nodes, pump));
  } else if (state == CONNECTION_PROCESS_CONNECTING && link && !link->IsConnected() && m_HoldHandshake) {
    // Drives the connect handler every millisecond until it connects, the handler returns false,
    // or kPatience runs out.
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!link->IsConnected() && link->NonBlockedConnectHandler() && std::chrono::steady_clock::now() < end)
      poll(nullptr, 0, 1);
  }
}

// The login's own loop runs the autopilot's passes: the pass after the one that sent "Login" is
// held until the fake process answered and the answer is in.
void CCashierRoadTest::HoldLogin() {
  if (!App() || !m_HoldLogin || App()->GetRunState() != CASHIER_RUN_LOGIN) return;
  CLogin* login = App()->GetLogin();
  CCommNode* node = App()->GetNode();
  CCommRemoteClient* link = App()->GetLink();
  // Acts only on the first call of the wait for the login reply.
  if (!login || !node || !link || login->GetState() != LOGIN_WAIT_REPLY || login->GetCounter() != 1) return;
  // A lost link ends the wait: no answer can come.
  bool lost = false;
  // The expected number of answers rises by one each time, so a wait is met only by a new
  // "answered Login", not by an earlier one.
  const size_t answers = ++m_LoginAnswers;
  RunUntil([&] { return lost || m_Process.Count("answered Login") >= answers; },
           [&] { lost = !link->NonBlockedHandler(); });
  // The second wait ensures that the answer is actually readable on the node, not just sent by the
  // process.
  RunUntil([&] { return lost || node->IsDataAvailable() != 0; }, [&] { lost = !link->NonBlockedHandler(); });
}

// Gives one counter value per recorded connecting call in that state, in call order.
std::vector<uint32_t> CCashierRoadTest::CountsIn(int32_t connectionState) const {
  std::vector<uint32_t> counts;
  for (const SRoadCall& call : m_Calls)
    if (call.m_RunState == CASHIER_RUN_CONNECTING && call.m_ConnectionState == connectionState)
      counts.push_back(call.m_ConnectionCount);
  return counts;
}

size_t CCashierRoadTest::CallsIn(int32_t runState) const {
  size_t n = 0;
  for (const SRoadCall& call : m_Calls) n += call.m_RunState == runState;
  return n;
}

std::vector<std::string> CCashierRoadTest::ProcessRecords() {
  std::vector<std::string> records;
  // The process logs each record it received as hex after "record "; these are decoded back to raw
  // bytes.
  for (const std::string& hex : m_Process.Seen("record ")) records.push_back(FromHex(hex));
  return records;
}

std::vector<std::string> CCashierRoadTest::ProcessKeywords() {
  std::vector<std::string> keywords;
  for (const std::string& record : ProcessRecords()) {
    CKCBL kcbl;
    kcbl.Import(record.c_str(), static_cast<int32_t>(record.size()));
    // The keyword is taken from the first item of the main chunk; a null keyword becomes an empty
    // string.
    kcbl.MainChunk();
    kcbl.FirstItem();
    const char* keyword = kcbl.GetKeyword();
    keywords.push_back(keyword ? keyword : "");
  }
  return keywords;
}

std::string CCashierRoadTest::Record(const std::function<void(CKCBL&)>& build) {
  CKCBL kcbl;
  build(kcbl);
  int32_t length = 0;
  kcbl.ExportSize(&length);
  // The buffer is one byte longer than the reported size, and Export's returned length then trims
  // it.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  kcbl.Export(text.data(), length + 1, &length, 0);
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string CCashierRoadTest::Describe() const {
  std::string text;
  // Collapses runs of equal states, e.g. calls in 2.3, 2.3, 2.4 give "2.3 x2 2.4 x1 ", followed by
  // every message shown.
  for (size_t i = 0; i < m_Calls.size();) {
    size_t j = i;
    while (j < m_Calls.size() && m_Calls[j].m_RunState == m_Calls[i].m_RunState &&
           m_Calls[j].m_ConnectionState == m_Calls[i].m_ConnectionState)
      ++j;
    text += std::to_string(m_Calls[i].m_RunState) + "." + std::to_string(m_Calls[i].m_ConnectionState) + " x" +
            std::to_string(j - i) + " ";
    i = j;
  }
  for (const SShownMessage& m : m_Messages) text += "[" + m.m_Title + ": " + m.m_Text + "] ";
  return text;
}

bool CCashierRoadTest::ShowedFailure() const {
  // Requires exactly one message: this title, text beginning with the given sentence (rfind at 0
  // is a prefix test), and the error icon.
  return m_Messages.size() == 1 && m_Messages[0].m_Title == "Cashier unavailable" &&
         m_Messages[0].m_Text.rfind("The cashier could not be reached.", 0) == 0 &&
         m_Messages[0].m_Icon == MESSAGE_ICON_ERROR;
}
