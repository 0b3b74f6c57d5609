// The cashier's road against the fake servers: the fake broker as the entry server
// (tests/tools/fake_broker.py), the fake user process as the cashier server process
// (tests/helpers/fakeuserprocess, node "CashierCommNode"), the application run by its ticker as the
// client runs it, and a record of every call: the run state, the connection's state and count and
// the login's state and count as they were when the call began.
//
// A request goes out with the link's handler call of the first read after it, so its answer can
// meet the second counted call of a wait at the earliest. The run holds that call (in real time,
// the test clock standing) until the peer has answered, and holds the process link's handshake
// until it is through, as a slower machine would have spent more calls on it: the counts are then
// the same on every machine.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cashierclientapp.h"
#include "cashierfixture.h"
#include "cashierwindow.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "support/autopilot.h"
#include "support/comm/peerprocesses.h"
#include "support/tlstrust.h"

// What a call began with.
struct SRoadCall {
  int32_t m_RunState;
  int32_t m_ConnectionState;  // 0 without a connection
  uint32_t m_ConnectionCount;
  bool operator==(const SRoadCall& o) const {
    return m_RunState == o.m_RunState && m_ConnectionState == o.m_ConnectionState &&
           m_ConnectionCount == o.m_ConnectionCount;
  }
};

struct SShownMessage {
  std::string m_Title;
  std::string m_Text;
  int32_t m_Icon;
};

// What a window object was given and did; it outlives the object, which the application deletes.
struct SWindowSeen {
  std::string m_Script;
  CCommNode* m_pNode = nullptr;
  int32_t m_LoginValue = 0;
  std::string m_Prefix;
  int32_t m_Calls = 0;
  int32_t m_CloseAfter = 3;  // MainHandler calls before the player closes it
  int32_t m_Releases = 0;
  bool m_Deleted = false;
  std::function<void(SWindowSeen&)> m_OnSetup;
};

// A window object that stands at once and runs until told to close.
class CTestCashierWindow : public CCashierWindow {
 public:
  explicit CTestCashierWindow(SWindowSeen& seen) : m_Seen(seen) {}
  ~CTestCashierWindow() override { m_Seen.m_Deleted = true; }
  int32_t Setup(const char* script, CCommNode* node, int32_t loginValue, const char* prefix) override;
  int32_t MainHandler() override { return ++m_Seen.m_Calls < m_Seen.m_CloseAfter ? 1 : 0; }
  int32_t Release() override { return ++m_Seen.m_Releases, 1; }

 private:
  SWindowSeen& m_Seen;
};

class CCashierRoadTest : public CCashierTest {
 protected:
  static constexpr uint32_t kTimeout = 5;

  void SetUp() override;
  void TearDown() override;

  // The main script's NETWORKMAXTIMEOUT.
  void SetTimeout(uint32_t calls);
  // The broker admits and names the fake process; the fake process answers "Login" with "Success".
  void ServeTheWholeRoad(int32_t loginValue = 4711);
  // The application with these words after host and port (the broker's), initialised.
  void StartCashier(const std::vector<std::string>& more, int32_t logFlag = 0);
  std::vector<std::string> Credentials() const { return {"-u:bob", "-p:s3cret pass"}; }
  // The application the run ticks: the test's own, or the one inside the loaded module.
  virtual CCashierClientApp* App() const { return m_pApp.get(); }
  // One call of the ticker, as the client makes it.
  virtual int32_t Tick() { return m_pApp->Ticker(); }
  // Ticks the application until Run ends (true) or the call budget is spent.
  bool RunToTheEnd(int32_t budget = 2000);
  // The calls that began in that connection state, by their counts.
  std::vector<uint32_t> CountsIn(int32_t connectionState) const;
  // The calls that began in that run state.
  size_t CallsIn(int32_t runState) const;
  // The records the fake process received, as texts.
  std::vector<std::string> ProcessRecords();
  // The keywords of the first items of those records.
  std::vector<std::string> ProcessKeywords();
  // A record's KCBL text from its items, as a node sends it.
  static std::string Record(const std::function<void(CKCBL&)>& build);
  // The calls in short ("run.connection xN ..."), and the messages shown, for failure reports.
  std::string Describe() const;
  // The failure message of the connection's road, as the player sees it.
  bool ShowedFailure() const;
  // Raw packets that have reached the connection's link while it connected, so far.
  static size_t RawPacketsArrived();


  // The client's look, as it stands when the client opens the cashier.
  std::unique_ptr<CResData> m_pBase;
  const STestCertificateFiles& m_Certificate = TestServerCertificate();
  const CTrustTestAuthority m_Trust;
  CFakeBroker m_Broker;
  CUserProcessPeer m_Process;
  std::unique_ptr<CArgumentWords> m_pWords;
  std::unique_ptr<CCashierClientApp> m_pApp;
  std::unique_ptr<CAutopilot> m_pPilot;
  std::vector<SRoadCall> m_Calls;
  std::vector<SShownMessage> m_Messages;
  std::deque<SWindowSeen> m_Windows;  // one for each window object the factory made
  // Set up by each window object the factory makes from now on.
  std::function<void(SWindowSeen&)> m_OnWindowSetup;
  // Holds of the run, each on by default.
  bool m_HoldAdmission = true;
  bool m_HoldServer = true;
  bool m_HoldEcho = true;
  bool m_HoldLogin = true;
  bool m_HoldHandshake = true;
  bool m_HoldNode = true;
  // The connection state whose first counted call is held until the link has died (0: none): a
  // peer that ends a link ends it in real time.
  int32_t m_HoldTillTheLinkDies = 0;
  // Called before every call of the ticker.
  std::function<void()> m_BeforeCall;
  // Runs the action once, before the first call that finds the cashier window running, and keeps
  // that window open until closeAfter calls of its handler.
  void OnceInWindow(const std::function<void()>& action, int32_t closeAfter = 1000);

 private:
  void Hold();
  void HoldLogin();
  size_t m_RawBeforeRequest = 0;
  size_t m_LoginAnswers = 0;
  size_t m_Nodes = 0;
};
