// The cashier's road from the command line to its window and back out, against the fake entry
// server and the fake cashier process: the counted waits with NETWORKMAXTIMEOUT 5, every failure
// of the connection, the login by command line and by the login window, the leave window both
// ways, a lost link, and "CashierQuit" at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cashierpacket.h"
#include "connection.h"
#include "login.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/controls/progress.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "roadfixture.h"
#include "common/info/countrylist.h"
#include "support/pythonpeer.h"
#include "support/tables.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {

std::vector<uint32_t> Range(uint32_t from, uint32_t to) {
  std::vector<uint32_t> r;
  for (uint32_t i = from; i <= to; ++i) r.push_back(i);
  return r;
}

std::string Wire(const std::string& text) { return Hex(text + std::string(1, '\0')); }

// A wait of the connection the peers leave unanswered: the state it waits in and their orders.
struct SWaitCase {
  const char* m_Name;
  int32_t m_State;
  std::vector<std::string> m_BrokerOrders;
  std::vector<std::string> m_ProcessOrders;
};

class CashierRoad : public CCashierRoadTest {
 protected:
  void LeaveWhenAsked() { m_pPilot->Press(CASHIER_LEAVE_WINDOW, CASHIER_LEAVE_BUTTON); }
  // The road failed before the node stood: the player was told, nothing reached the process.
  void ExpectFailedRoad() {
    EXPECT_TRUE(ShowedFailure()) << Describe();
    EXPECT_EQ(m_pApp->GetRunState(), CASHIER_RUN_QUIT);
    EXPECT_EQ(CallsIn(CASHIER_RUN_NOCONNECTION), 1u);
    EXPECT_EQ(m_pApp->GetNode(), nullptr);
  }
  // The login record that the process received, as its values.
  std::vector<std::string> LoginValues() {
    for (const std::string& record : ProcessRecords()) {
      CKCBL kcbl;
      kcbl.Import(record.c_str(), static_cast<int32_t>(record.size()));
      kcbl.MainChunk();
      kcbl.FirstItem();
      if (!kcbl.FindItem("Login")) continue;
      std::vector<std::string> values;
      for (int32_t i = 0; i < kcbl.GetNumStrings(); ++i) values.push_back(kcbl.GetString(i));
      return values;
    }
    return {};
  }
  // Ends the application of the last run and forgets its calls and messages.
  void NextRun() {
    m_pApp->Exit();
    m_pApp.reset();
    m_Calls.clear();
    m_Messages.clear();
    m_Windows.clear();
  }
  // Waits until the process has received count records (its events come in real time).
  void AwaitRecords(size_t count) { EXPECT_TRUE(m_Process.WaitFor("record ", count)); }
};

// ---- the whole road ----

TEST_F(CashierRoad, CommandLineCredentialsReachTheWindowWithoutTheLoginWindow) {
  ServeTheWholeRoad(4711);
  StartCashier(Credentials());
  std::vector<std::string> statusTexts;
  bool loginWindow = false;
  m_pPilot->EachPass([&](int32_t) {
    if (m_pApp->GetRunState() != CASHIER_RUN_LOGIN) return;
    loginWindow = loginWindow || m_pApp->GetLogin()->GetWindow() != nullptr;
    if (CDialog* status = m_pApp->GetStatusWindow()) statusTexts.push_back(status->GetTextBuffer(CASHIER_STATUS_TEXT, 0));
  });
  LeaveWhenAsked();
  ASSERT_TRUE(RunToTheEnd());

  EXPECT_FALSE(loginWindow);
  ASSERT_FALSE(statusTexts.empty());
  EXPECT_EQ(statusTexts.front(), "Logging in to the cashier...");
  ASSERT_EQ(m_Windows.size(), 1u);
  const SWindowSeen& window = m_Windows[0];
  EXPECT_TRUE(window.m_Deleted);
  EXPECT_EQ(window.m_Script, "xrs/cashier.xrs");
  EXPECT_EQ(window.m_LoginValue, 4711);
  EXPECT_EQ(window.m_Prefix, "VOR");
  EXPECT_EQ(window.m_Releases, 1);
  EXPECT_EQ(m_pApp->GetLogin()->GetLoginValue(), 4711);
  EXPECT_TRUE(m_Messages.empty());
  // The waits, call by call: an answer meets the first or the second call of its wait (the
  // request may be written at once, and a quick peer answers before the next look).
  const auto firstOrSecond = [](const std::vector<uint32_t>& counts, uint32_t first) {
    return counts == std::vector<uint32_t>{first} || counts == std::vector<uint32_t>{first, first + 1};
  };
  const std::vector<uint32_t> admission = CountsIn(CONNECTION_ADMISSION);
  EXPECT_TRUE(admission.empty() || admission == std::vector<uint32_t>{1}) << Describe();
  EXPECT_TRUE(firstOrSecond(CountsIn(CONNECTION_SERVER_ANSWER), 0)) << Describe();
  EXPECT_EQ(CountsIn(CONNECTION_PROCESS_SETTLE), Range(0, 30));
  EXPECT_EQ(CountsIn(CONNECTION_PROCESS_CONNECTING), std::vector<uint32_t>{31});
  EXPECT_EQ(CountsIn(CONNECTION_PINGPONG).size(), 1u);
  EXPECT_TRUE(firstOrSecond(CountsIn(CONNECTION_ECHO), 0)) << Describe();
  EXPECT_EQ(CountsIn(CONNECTION_ECHO_SETTLE), Range(0, 30)) << "the pauses count from 0";
  EXPECT_EQ(CountsIn(CONNECTION_REQUEST_NODE), std::vector<uint32_t>{31});
  EXPECT_EQ(CountsIn(CONNECTION_NODE_SETTLE), Range(0, 30));
  EXPECT_EQ(m_pApp->GetConnection()->GetProcessPort(), m_Process.Port());
  EXPECT_EQ(m_pApp->GetNode()->GetId(), m_Process.Port());
  EXPECT_STREQ(m_pApp->GetNode()->GetName(), "CashierCommNode");
  // What the process saw: the raw road, then the country list request before the login, and the
  // quit once the window was left.
  const std::vector<std::string> raw = m_Process.Seen("raw ");
  ASSERT_GE(raw.size(), 2u);
  EXPECT_EQ(raw[0], Wire("PingPong"));
  EXPECT_EQ(raw[1], Wire("RequestNode"));
  AwaitRecords(3);
  EXPECT_EQ(ProcessKeywords(), (std::vector<std::string>{"SendCountryList", "Login", "CashierQuit"}));
  const std::vector<std::string> login = LoginValues();
  ASSERT_EQ(login.size(), 3u);
  EXPECT_EQ(login[0], "bob");
  EXPECT_EQ(login[1], "s3cret pass");
  EXPECT_TRUE(m_Broker.WaitFor("request ", 2));
  const std::vector<std::string> requests = m_Broker.Seen("request ");
  EXPECT_EQ(requests, (std::vector<std::string>{"mayenter", "cashierserver"}));
}

TEST_F(CashierRoad, ATypedLoginReachesTheWindow) {
  ServeTheWholeRoad(12);
  StartCashier({});
  m_pPilot->SetText(LOGIN_WINDOW, LOGIN_USER, "alice").SetText(LOGIN_WINDOW, LOGIN_PASSWORD, "open sesame");
  m_pPilot->Do(LOGIN_WINDOW, [](CDialog& window) {
    EXPECT_EQ(window.GetFocus(), window.GetCtrl(LOGIN_USER)) << "the user name has the focus";
  });
  m_pPilot->Press(LOGIN_WINDOW, LOGIN_OK);
  LeaveWhenAsked();
  ASSERT_TRUE(RunToTheEnd());
  ASSERT_EQ(m_Windows.size(), 1u);
  EXPECT_EQ(m_Windows[0].m_LoginValue, 12);
  EXPECT_EQ(m_pApp->GetLogin()->GetWindow(), nullptr) << "the login window is gone";
  AwaitRecords(3);
  const std::vector<std::string> login = LoginValues();
  ASSERT_EQ(login.size(), 3u);
  EXPECT_EQ(login[0], "alice");
  EXPECT_EQ(login[1], "open sesame");
  EXPECT_EQ(ProcessKeywords().back(), "CashierQuit");
}

TEST_F(CashierRoad, AnEmptyFieldOfTheLoginWindowIsNamedAndNothingIsSent) {
  ServeTheWholeRoad();
  StartCashier({});
  m_pPilot->Press(LOGIN_WINDOW, LOGIN_OK);
  m_pPilot->SetText(LOGIN_WINDOW, LOGIN_USER, "alice").Press(LOGIN_WINDOW, LOGIN_OK);
  m_pPilot->Press(LOGIN_WINDOW, LOGIN_CANCEL);
  ASSERT_TRUE(RunToTheEnd());
  ASSERT_EQ(m_Messages.size(), 2u);
  EXPECT_EQ(m_Messages[0].m_Title, "Cashier login");
  EXPECT_EQ(m_Messages[0].m_Text, "Please enter your user name.");
  EXPECT_EQ(m_Messages[1].m_Text, "Please enter your password.");
  EXPECT_TRUE(m_Windows.empty());
  AwaitRecords(2);
  EXPECT_EQ(ProcessKeywords(), (std::vector<std::string>{"SendCountryList", "CashierQuit"}));
}

// ---- failures of the connection ----

TEST_F(CashierRoad, ARefusedAdmissionEndsWithTheFailureMessage) {
  ASSERT_TRUE(m_Broker.Set("refuse Closed for maintenance"));
  StartCashier(Credentials());
  ASSERT_TRUE(RunToTheEnd());
  ExpectFailedRoad();
  // The refusal meets the call that sent "MayEnter" or the next one.
  const std::vector<uint32_t> admission = CountsIn(CONNECTION_ADMISSION);
  EXPECT_TRUE(admission.empty() || admission == std::vector<uint32_t>{1}) << Describe();
  EXPECT_EQ(m_pApp->GetConnection()->GetRefusalText(), "Closed for maintenance");
  EXPECT_EQ(m_Process.Count("accepted"), 0u);
}

TEST_F(CashierRoad, SilenceAfterMayEnterFailsOnTheSixthCall) {
  ASSERT_TRUE(m_Broker.Set("admit silent"));
  m_HoldAdmission = false;
  StartCashier(Credentials());
  ASSERT_TRUE(RunToTheEnd());
  ExpectFailedRoad();
  // The call that sends runs the wait's first step; five more follow, the last one fails.
  EXPECT_EQ(CountsIn(CONNECTION_MAYENTER).size(), 1u);
  EXPECT_EQ(CountsIn(CONNECTION_ADMISSION), Range(1, 5));
}

TEST_F(CashierRoad, SilenceAfterTheServerRequestOrThePingPongFailsOnTheFifthCall) {
  const std::string cashier = "cashier 127.0.0.1 " + std::to_string(m_Process.Port());
  const std::vector<SWaitCase> cases = {
      {"no CashierServer", CONNECTION_SERVER_ANSWER, {"admit yes", "on cashierserver"}, {}},
      {"CashierServer without a port", CONNECTION_SERVER_ANSWER,
       {"admit yes", "on cashierserver " + Wire("CashierServer = 127.0.0.1:")}, {}},
      {"CashierServer without a colon", CONNECTION_SERVER_ANSWER,
       {"admit yes", "on cashierserver " + Wire("CashierServer = 127.0.0.1")}, {}},
      {"no echo", CONNECTION_ECHO, {"admit yes", cashier}, {"echo none"}},
  };
  for (const SWaitCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    for (const std::string& order : c.m_BrokerOrders) ASSERT_TRUE(m_Broker.Set(order));
    for (const std::string& order : c.m_ProcessOrders) ASSERT_TRUE(m_Process.Order(order));
    // An unusable answer is held for like a usable one; silence is not waited for.
    m_HoldServer = c.m_BrokerOrders.back() != "on cashierserver";
    m_HoldEcho = false;
    StartCashier(Credentials());
    ASSERT_TRUE(RunToTheEnd());
    ExpectFailedRoad();
    EXPECT_EQ(CountsIn(c.m_State), Range(0, 4));
    NextRun();
  }
}

// A link that dies while the road waits for an answer ends the wait on the call it dies, not at the
// time-out: with a time-out of a million calls the road still ends within a few.
TEST_F(CashierRoad, ALinkThatDiesWhileAnAnswerIsAwaitedEndsTheWaitAtOnce) {
  SetTimeout(1000000);
  const std::string cashier = "cashier 127.0.0.1 " + std::to_string(m_Process.Port());
  const std::vector<SWaitCase> cases = {
      {"the entry server closes at MayEnter", CONNECTION_ADMISSION, {"on mayenter close"}, {}},
      {"the entry server closes at the server request", CONNECTION_SERVER_ANSWER, {"admit yes", "on cashierserver close"}, {}},
      {"the process drops the link at PingPong", CONNECTION_ECHO, {"admit yes", cashier}, {"echo none", "drop pingpong"}},
  };
  for (const SWaitCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    for (const std::string& order : c.m_BrokerOrders) ASSERT_TRUE(m_Broker.Set(order));
    for (const std::string& order : c.m_ProcessOrders) ASSERT_TRUE(m_Process.Order(order));
    m_HoldTillTheLinkDies = c.m_State;
    StartCashier(Credentials());
    ASSERT_TRUE(RunToTheEnd(400)) << Describe();
    ExpectFailedRoad();
    EXPECT_LE(CountsIn(c.m_State).size(), 2u) << Describe();
    NextRun();
  }
}

// The status window's close box, pressed while the entry server keeps silent, ends the road at once:
// no failure message, nothing sent to a process, the cashier's end; the frames ran all along.
TEST_F(CashierRoad, TheStatusWindowsCloseBoxCancelsTheWait) {
  SetTimeout(1000000);
  ASSERT_TRUE(m_Broker.Set("admit silent"));
  m_HoldAdmission = false;
  StartCashier(Credentials());
  m_pPilot
      ->When([this] { return App()->GetConnection() && App()->GetConnection()->GetState() == CONNECTION_ADMISSION; },
             [] {}, "the admission awaited")
      .Press(CASHIER_STATUS_WINDOW, XCNTRL_CLOSE);
  ASSERT_TRUE(RunToTheEnd(400)) << Describe();
  EXPECT_TRUE(m_pPilot->ScriptDone());
  EXPECT_TRUE(m_Messages.empty()) << Describe();
  EXPECT_TRUE(m_pApp->GetConnection()->IsCancelled());
  EXPECT_EQ(m_pApp->GetRunState(), CASHIER_RUN_QUIT);
  EXPECT_EQ(m_pApp->GetNode(), nullptr);
  EXPECT_EQ(m_Process.Count("accepted"), 0u);
  // The call after the press ends the road.
  EXPECT_LE(CountsIn(CONNECTION_ADMISSION).size(), 3u) << Describe();
}

// A cashier server that takes the connection and never answers the TLS hello: the status
// window's close box, or its Cancel, pressed while the probe waits, closes the link at once and
// ends the cashier without a message; its end runs no frame for a link that never stood (before,
// it waited out the link's own time-out with the lobby dead).
TEST_F(CashierRoad, TheStatusWindowEndsAWaitForAHandshakeThatNeverComes) {
  for (const int32_t control : {static_cast<int32_t>(XCNTRL_CLOSE), CASHIER_STATUS_CANCEL}) {
    SCOPED_TRACE(control);
    SetTimeout(1000000);
    CPythonPeer mute;
    ASSERT_TRUE(mute.Start(std::string(VORRIN_TEST_TOOLS_DIR) + "/mute_peer.py"));
    ASSERT_TRUE(m_Broker.Set("admit yes"));
    ASSERT_TRUE(m_Broker.Set("cashier 127.0.0.1 " + std::to_string(mute.Port())));
    m_HoldHandshake = false;
    m_HoldEcho = false;
    StartCashier(Credentials());
    // The link's handler sends the hello; the server takes it and keeps silent.
    const auto pump = [this] {
      if (CCommRemoteClient* link = App()->GetConnection() ? App()->GetConnection()->GetLink() : nullptr)
        link->NonBlockedHandler();
    };
    m_pPilot
        ->When([this] { return App()->GetConnection() && App()->GetConnection()->GetState() == CONNECTION_ECHO; },
               [&] { EXPECT_TRUE(mute.WaitFor("read", 1, pump)) << "the hello did not arrive"; }, "the probe awaited")
        .Press(CASHIER_STATUS_WINDOW, control);
    ASSERT_TRUE(RunToTheEnd(400)) << Describe();
    EXPECT_TRUE(m_pPilot->ScriptDone());
    EXPECT_TRUE(m_Messages.empty()) << Describe();
    EXPECT_TRUE(m_pApp->GetConnection()->IsCancelled());
    EXPECT_EQ(m_pApp->GetConnection()->GetLink(), nullptr) << "the link was not closed at the press";
    EXPECT_TRUE(mute.WaitFor("closed")) << "the server's connection stayed open";
    int32_t framesAtTheEnd = 0;
    m_pPilot->EachPass([&](int32_t) { ++framesAtTheEnd; });
    NextRun();
    EXPECT_EQ(framesAtTheEnd, 0) << "the cashier's end waited on the link";
    m_pPilot = std::make_unique<CAutopilot>();
  }
}

// A cashier server that takes the connection and never answers the TLS hello, on a machine whose
// frames take five times their time: the road ends at the script's bound on the clock (Timeout
// frames and its other steps, at 20 ms a frame), told as unreachable, long before its counted
// calls would have; the status window's bar showed the time passing all along.
TEST_F(CashierRoad, AHandshakeThatNeverComesEndsAtTheScriptsBoundOnTheClock) {
  SetTimeout(200);
  const uint32_t bound = (200 + CONNECTION_ROAD_FRAMES) * 20;
  CPythonPeer mute;
  ASSERT_TRUE(mute.Start(std::string(VORRIN_TEST_TOOLS_DIR) + "/mute_peer.py"));
  ASSERT_TRUE(m_Broker.Set("admit yes"));
  ASSERT_TRUE(m_Broker.Set("cashier 127.0.0.1 " + std::to_string(mute.Port())));
  m_HoldHandshake = false;
  m_HoldEcho = false;
  StartCashier(Credentials());
  std::vector<int32_t> bar;
  int32_t range = 0;
  const auto hold = m_BeforeCall;
  m_BeforeCall = [&] {
    if (hold) hold();
    // Each of the cashier's frames takes 100 ms of the clock: its own 20 and 80 more.
    m_Clock.Advance(80);
    CConnection* c = App() ? App()->GetConnection() : nullptr;
    auto* progress = c && c->GetStatusWindow() ? dynamic_cast<CProgress*>(c->GetStatusWindow()->GetCtrl(CASHIER_STATUS_BAR))
                                               : nullptr;
    if (!progress) return;
    int32_t first = 0;
    progress->GetRange(first, range);
    bar.push_back(progress->GetValue());
  };
  const uint32_t started = m_Clock.Now();
  ASSERT_TRUE(RunToTheEnd(4000)) << Describe();
  ExpectFailedRoad();
  EXPECT_EQ(m_Messages.front().m_Text, "The cashier could not be reached. Please try again in a few minutes.");
  // The road's calls at 100 ms: the bound's time, not the 200 calls of the handshake's wait alone.
  EXPECT_LE(m_Clock.Now() - started, bound + 1000) << Describe();
  EXPECT_LT(CountsIn(CONNECTION_ECHO).size(), 100u) << Describe();
  EXPECT_EQ(range, static_cast<int32_t>(bound / 100));
  ASSERT_FALSE(bar.empty());
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  EXPECT_GE(bar.back(), range * 9 / 10) << "the bar ran to the bound";
}

// A process whose certificate the cashier refuses: the road ends on the handshake's call, and the
// message says why.
TEST_F(CashierRoad, ARefusedCertificateIsToldInWords) {
  SetTimeout(1000000);
  CUserProcessPeer process;
  ASSERT_TRUE(process.Start(TestServerCertificate(ETestCertificate::SelfSigned)));
  ASSERT_TRUE(m_Broker.Set("admit yes"));
  ASSERT_TRUE(m_Broker.Set("cashier 127.0.0.1 " + std::to_string(process.Port())));
  m_HoldHandshake = false;
  m_HoldTillTheLinkDies = CONNECTION_ECHO;
  StartCashier(Credentials());
  ASSERT_TRUE(RunToTheEnd(400)) << Describe();
  ASSERT_EQ(m_Messages.size(), 1u) << Describe();
  EXPECT_EQ(m_Messages[0].m_Title, "Cashier unavailable");
  EXPECT_EQ(m_Messages[0].m_Text, "The cashier's certificate could not be verified.");
  EXPECT_EQ(m_pApp->GetNode(), nullptr);
  EXPECT_LE(CountsIn(CONNECTION_ECHO).size(), 3u) << Describe();
}

// The link lost in the other states of the connection: each ends on the failure road within the
// counted time-outs.
TEST_F(CashierRoad, ALinkLostAnywhereOnTheWayEndsOnTheFailureRoad) {
  struct SCase {
    const char* m_Name;
    std::vector<std::string> m_BrokerOrders;
    std::vector<std::string> m_ProcessOrders;
    bool m_ClosedEntryPort;
  };
  const std::string cashier = "cashier 127.0.0.1 " + std::to_string(m_Process.Port());
  const std::vector<SCase> cases = {
      {"no entry server", {}, {}, true},
      {"the entry server closes at the server request", {"admit yes", "on cashierserver close"}, {}, false},
      {"the process refuses the link", {"admit yes", cashier}, {"drop accept"}, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    for (const std::string& order : c.m_BrokerOrders) ASSERT_TRUE(m_Broker.Set(order));
    for (const std::string& order : c.m_ProcessOrders) ASSERT_TRUE(m_Process.Order(order));
    m_HoldServer = false;
    m_HoldEcho = false;
    if (c.m_ClosedEntryPort) {
      // Port 1 of the loopback: nobody listens there.
      m_pWords = std::make_unique<CArgumentWords>(std::vector<std::string>{"127.0.0.1", "1", "-u:bob", "-p:pw"});
      m_pApp = std::make_unique<CCashierClientApp>(0, m_pWords->Count(), m_pWords->Vector());
      ASSERT_EQ(m_pApp->Initialize(), 1);
    } else {
      StartCashier(Credentials());
    }
    ASSERT_TRUE(RunToTheEnd()) << Describe();
    ExpectFailedRoad();
    EXPECT_LE(m_Calls.size(), 100u) << Describe();
    NextRun();
  }
}

TEST_F(CashierRoad, GarbageOnTheEntryLinkIsARefusal) {
  // A packet of five bytes, a cut "Msg", then bytes that are no packet at all.
  ASSERT_TRUE(m_Broker.Set("on mayenter 0102030405 4d7367 " + Hex("NOT-A-PACKET")));
  StartCashier(Credentials());
  ASSERT_TRUE(RunToTheEnd());
  ExpectFailedRoad();
  EXPECT_EQ(m_pApp->GetConnection()->GetRefusalText(), std::string("\x01\x02\x03\x04\x05", 5));
}

TEST_F(CashierRoad, AProcessThatDropsTheLinkAtTheNodeLeavesThroughTheLeaveWindow) {
  ServeTheWholeRoad();
  m_HoldNode = false;
  ASSERT_TRUE(m_Process.Order("drop requestnode"));
  StartCashier(Credentials());
  LeaveWhenAsked();
  ASSERT_TRUE(RunToTheEnd());
  ASSERT_FALSE(m_Messages.empty());
  EXPECT_EQ(m_Messages[0].m_Title, "You were disconnected");
  EXPECT_EQ(m_Messages[0].m_Text, "Please restart the cashier");
  EXPECT_EQ(m_Messages[0].m_Icon, 1);
  EXPECT_TRUE(m_Windows.empty());
  EXPECT_EQ(CallsIn(CASHIER_RUN_LEAVEWAIT) > 0, true);
  EXPECT_EQ(m_Process.Count("record "), 0u) << "the quit went into the dead link";
}

// ---- the login ----

TEST_F(CashierRoad, ARefusedLoginEndsWithoutAMessage) {
  struct SCase {
    const char* m_Name;
    std::function<void(CKCBL&)> m_Reply;
  };
  const std::vector<SCase> cases = {
      {"without Success", [](CKCBL& r) { r.NewItem("Login", KEND); }},
      {"Success as a text", [](CKCBL& r) {
         r.NewItem("Login", KEND);
         r.NewItem("Success", KSTRING, "accepted", KEND);
       }}};
  ServeTheWholeRoad();
  size_t records = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    ASSERT_TRUE(m_Process.Order("answer Login " + Hex(Record(c.m_Reply))));
    StartCashier(Credentials());
    ASSERT_TRUE(RunToTheEnd()) << Describe();
    EXPECT_TRUE(m_Messages.empty());
    EXPECT_TRUE(m_Windows.empty());
    EXPECT_EQ(m_pApp->GetLogin()->GetState(), LOGIN_REFUSED);
    EXPECT_EQ(m_pApp->GetLogin()->GetLoginValue(), -1);
    // The country list request (no server's list came), the login and the quit.
    records += 3;
    AwaitRecords(records);
    EXPECT_EQ(ProcessKeywords().back(), "CashierQuit");
    NextRun();
  }
}

TEST_F(CashierRoad, AnUnansweredTypedLoginEnablesTheWindowAgainOnTheFifthCall) {
  ServeTheWholeRoad();
  ASSERT_TRUE(m_Process.Order("answer Login"));  // no records: silence
  m_HoldLogin = false;
  StartCashier({});
  std::vector<uint32_t> waits;
  m_pPilot->EachPass([&](int32_t) {
    CLogin* login = m_pApp->GetLogin();
    if (m_pApp->GetRunState() == CASHIER_RUN_LOGIN && login->GetState() == LOGIN_WAIT_REPLY)
      waits.push_back(login->GetCounter());
  });
  m_pPilot->SetText(LOGIN_WINDOW, LOGIN_USER, "alice").SetText(LOGIN_WINDOW, LOGIN_PASSWORD, "pw");
  m_pPilot->Do(LOGIN_WINDOW, [](CDialog& window) { window.GetCtrl(LOGIN_OK); }, "look");
  m_pPilot->Press(LOGIN_WINDOW, LOGIN_OK);
  int32_t okState = 0;
  m_pPilot->When([&] { return m_pApp->GetLogin()->GetState() == LOGIN_WAIT_WINDOW && !waits.empty(); },
                 [&] { okState = m_pApp->GetLogin()->GetWindow()->GetCtrl(LOGIN_OK)->GetState(); }, "enabled again");
  m_pPilot->Press(LOGIN_WINDOW, LOGIN_CANCEL);
  ASSERT_TRUE(RunToTheEnd());
  EXPECT_EQ(waits, Range(0, 4));
  EXPECT_EQ(okState, 2) << "the OK button is usable again";
  EXPECT_EQ(m_pApp->GetLogin()->GetState(), LOGIN_QUIT);
}

TEST_F(CashierRoad, AnUnansweredCommandLineLoginOpensTheWindowFilledWithIt) {
  ServeTheWholeRoad();
  ASSERT_TRUE(m_Process.Order("answer Login"));
  m_HoldLogin = false;
  StartCashier(Credentials());
  std::string user, password;
  m_pPilot->Do(LOGIN_WINDOW, [&](CDialog& window) {
    user = window.GetTextBuffer(LOGIN_USER, 0);
    password = window.GetCtrl(LOGIN_PASSWORD)->GetUnHashedBuffer(0);
  });
  m_pPilot->Press(LOGIN_WINDOW, LOGIN_CANCEL);
  ASSERT_TRUE(RunToTheEnd());
  EXPECT_EQ(user, "bob");
  EXPECT_EQ(password, "s3cret pass");
}

// ---- the leave window and the window's end ----

// Back in the leave window returns to the cashier window while it stands (the player asked to
// leave by the close box); once the window has ended there is nothing to go back to, and the
// leave window's close box (back) leaves as leave does, after one question.
TEST_F(CashierRoad, BackReturnsToAStandingWindowAndLeavesOnceItHasEnded) {
  ServeTheWholeRoad();
  StartCashier(Credentials());
  OnceInWindow([&] { CCashierClientApp::CloseBoxHandler(GUIMSG_COMMAND, CASHIER_STATUS_WINDOW, XCNTRL_CLOSE, 0, m_pApp.get()); },
               50);
  m_pPilot->Press(CASHIER_LEAVE_WINDOW, CASHIER_BACK_BUTTON);
  m_pPilot->Close(CASHIER_LEAVE_WINDOW);
  ASSERT_TRUE(RunToTheEnd()) << Describe();
  ASSERT_EQ(m_Windows.size(), 1u);
  EXPECT_EQ(m_Windows[0].m_Calls, 50) << "the window ran on after the first back";
  EXPECT_EQ(m_Windows[0].m_Releases, 1);
  // The question twice: back to the window, then back with no window, which leaves.
  EXPECT_EQ(CallsIn(CASHIER_RUN_CLOSEWINDOW), 1u);
  EXPECT_EQ(CallsIn(CASHIER_RUN_LEAVE), 2u);
  AwaitRecords(3);
  EXPECT_EQ(ProcessKeywords().back(), "CashierQuit");
  EXPECT_EQ(m_pApp->GetLeaveAnswer(), 0);
}

TEST_F(CashierRoad, ALostLinkWhileTheWindowRunsLeavesThroughTheLeaveWindow) {
  ServeTheWholeRoad();
  StartCashier(Credentials());
  OnceInWindow([&] {
    ASSERT_TRUE(m_Process.Order("close"));
    // The close reaches the client's socket before its next look.
    RunUntil([&] { return !m_pApp->GetLink()->NonBlockedHandler(); }, [] {});
  });
  LeaveWhenAsked();
  ASSERT_TRUE(RunToTheEnd());
  ASSERT_EQ(m_Messages.size(), 1u);
  EXPECT_EQ(m_Messages[0].m_Title, "You were disconnected");
  EXPECT_EQ(m_Messages[0].m_Icon, 1);
  EXPECT_EQ(m_Windows[0].m_Releases, 1);
  // The quit went into the dead link, and the flush stopped at once.
  EXPECT_EQ(CallsIn(CASHIER_RUN_QUIT), 1u);
  AwaitRecords(2);
  EXPECT_EQ(ProcessKeywords(), (std::vector<std::string>{"SendCountryList", "Login"}));
}

// ---- the raw messages beside the node ----

TEST_F(CashierRoad, TheProcessPingIsAnsweredAndAMsgBecomesThePendingMessage) {
  ServeTheWholeRoad();
  StartCashier(Credentials());
  OnceInWindow([&] {
    ASSERT_TRUE(m_Process.Order("raw " + Hex(std::string("Ping", 5))));
    ASSERT_TRUE(m_Process.Order("raw " + Hex(std::string("Ping\0\0", 6))));
    ASSERT_TRUE(m_Process.Order("raw " + Hex(std::string("Msg\x07\x03Server news\x01xHello player"))));
    CCommRemoteClient* link = m_pApp->GetLink();
    EXPECT_TRUE(m_Process.WaitFor("raw " + Hex(std::string("Ping", 5)), 1, [link] { link->NonBlockedHandler(); }));
    EXPECT_TRUE(RunUntil([&] { return m_pApp->GetPendingMessage().m_Pending == 1; },
                         [link] { link->NonBlockedHandler(); }));
  }, 50);
  LeaveWhenAsked();
  ASSERT_TRUE(RunToTheEnd());
  const TPendingMessage& message = m_pApp->GetPendingMessage();
  EXPECT_STREQ(message.m_Title, "Server news");
  EXPECT_STREQ(message.m_Text, "Hello player");
  EXPECT_EQ(message.m_Icon, 2);
  EXPECT_EQ(message.m_Code, 7);
  // Only the six-byte packet was kept for the window.
  void* data = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(m_pApp->GetLink()->RecvRawData(data, size), 1);
  EXPECT_EQ(std::string(static_cast<const char*>(data), size), std::string("Ping\0\0", 6));
  xFree(data);
  EXPECT_EQ(m_pApp->GetLink()->RecvRawData(data, size), 0);
}

TEST_F(CashierRoad, ARecordLargerThanAnyPacketDropsTheLink) {
  ServeTheWholeRoad();
  StartCashier(Credentials());
  OnceInWindow([&] {
    // A node packet's header that announces 64 MiB and one byte.
    ASSERT_TRUE(m_Process.Order("bytes 50434b5402000000" + std::string("04000001")));
    RunUntil([&] { return !m_pApp->GetLink()->NonBlockedHandler(); }, [] {});
  });
  LeaveWhenAsked();
  ASSERT_TRUE(RunToTheEnd());
  ASSERT_EQ(m_Messages.size(), 1u);
  EXPECT_EQ(m_Messages[0].m_Title, "You were disconnected");
}

// ---- the country list ----

// The "Data" text a server sends for these countries, made by the country list's own test script
// (Python's UU coder over the LZSS reference model).
std::string CountryData(const std::vector<std::pair<std::string, std::string>>& countries) {
  std::string payload;
  for (const auto& [name, code] : countries) payload += name + '\1' + code + '\1';
  CTempDir dir;
  WriteWholeFile(dir.File("payload"), payload);
  const std::string command = "python3 '" + std::string(VORRIN_TEST_DATA_DIR) + "/../common/info/country_answer.py' '" +
                              dir.File("payload") + "' '" + dir.File("answer") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ReadWholeFile(dir.File("answer"));
}

TEST_F(CashierRoad, TheCountryListIsAskedForOnlyWhileTheProcessHoldsNoServerList) {
  ServeTheWholeRoad(5);
  // The login's reply carries the list: it replaces the process's.
  const std::string data = CountryData({{"Belgium", "BE"}, {"Iceland", "IS"}, {"Malta", "MT"}});
  const std::string reply = Record([&](CKCBL& r) {
    r.NewItem("Login", KEND);
    r.NewItem("Success", KLONG, 5, KEND);
    r.NewChunk(KSTRING, "CountryList", KLONG, static_cast<int32_t>(data.size()), KEND);
    r.NewItem("Data", KSTRING, data.c_str(), KEND);
    r.ExitChunk();
  });
  ASSERT_TRUE(m_Process.Order("answer Login " + Hex(reply)));
  CCountryList::DumpList();
  StartCashier(Credentials());
  LeaveWhenAsked();
  ASSERT_TRUE(RunToTheEnd());
  EXPECT_EQ(CCountryList::GetState(), CCountryList::STATE_FROM_SERVER);
  EXPECT_EQ(CCountryList::NumberOfCountries(), 3);
  char name[COUNTRY_NAME_SIZE] = {};
  EXPECT_EQ(CCountryList::GetCountryName("IS", name), COUNTRY_FOUND);
  EXPECT_STREQ(name, "Iceland");
  AwaitRecords(3);
  EXPECT_EQ(ProcessKeywords(), (std::vector<std::string>{"SendCountryList", "Login", "CashierQuit"}));

  // Opened again in the same process: the list is there, no request goes out.
  NextRun();
  StartCashier(Credentials());
  LeaveWhenAsked();
  ASSERT_TRUE(RunToTheEnd());
  AwaitRecords(5);
  const std::vector<std::string> keywords = ProcessKeywords();
  EXPECT_EQ(std::vector<std::string>(keywords.begin() + 3, keywords.end()),
            (std::vector<std::string>{"Login", "CashierQuit"}));
  CCountryList::Request(nullptr);
  CCountryList::DumpList();
}

// ---- the logs ----

TEST_F(CashierRoad, TheLogsShowTheTrafficButNeitherThePasswordNorTheTransfersValues) {
  ServeTheWholeRoad(31);
  StartCashier({"-u:bob", "-p:Pa55-WORD-xyz"}, 1);
  m_OnWindowSetup = [](SWindowSeen& w) {
    ASSERT_EQ(BeginCashierPacket(w.m_pNode, w.m_LoginValue), 1);
    w.m_pNode->NewChunk(KSTRING, "ReqTransfer", KSTRING, "IDW_DEPOSIT", KEND);
    w.m_pNode->NewItem("IDE_AMOUNT", KSTRING, "987.65", KEND);
    w.m_pNode->NewItem("IDE_CARDNUMBER", KSTRING, "4111222233334444", KEND);
    w.m_pNode->ExitChunk();
    ASSERT_EQ(SendCashierPacket(w.m_pNode), 1);
  };
  LeaveWhenAsked();
  ASSERT_TRUE(RunToTheEnd());
  AwaitRecords(4);
  const std::vector<std::string> records = ProcessRecords();
  EXPECT_NE(records[2].find("4111222233334444"), std::string::npos) << "the server gets the values";
  for (const char* log : {"cashier.log", "cashiernode.log"}) {
    SCOPED_TRACE(log);
    const std::string text = ReadWholeFile(m_Folder.File(log));
    ASSERT_FALSE(text.empty());
    for (const char* secret : {"Pa55-WORD-xyz", "987.65", "4111222233334444"})
      EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  const std::string node = ReadWholeFile(m_Folder.File("cashiernode.log"));
  for (const char* shown : {"Login = ", "ReqTransfer", "IDE_AMOUNT = ******", "CashierQuit"})
    EXPECT_NE(node.find(shown), std::string::npos) << shown;
  EXPECT_NE(ReadWholeFile(m_Folder.File("cashier.log")).find("CashierClientToProcess"), std::string::npos);
}

// ---- through the forwarding proxy ----

int32_t StartProxy(CSpawnedChild& proxy, const std::vector<std::string>& args) {
  if (!proxy.StartProgram("proxypeer", args)) return 0;
  const std::string line = proxy.ReadLine();
  return line.rfind("port ", 0) == 0 ? std::stoi(line.substr(5)) : 0;
}

TEST_F(CashierRoad, TheRoadRunsThroughTheForwardingProxies) {
  ServeTheWholeRoad();
  const std::string brokerPort = std::to_string(m_Broker.Port());
  const std::string processPort = std::to_string(m_Process.Port());
  for (const int32_t encryption : {0, 1}) {
    SCOPED_TRACE(encryption ? "to the proxy under TLS" : "plain to the proxy");
    CSpawnedChild entryProxy, processProxy;
    std::vector<std::string> entryArgs = {"-rule", "127.0.0.1", brokerPort, brokerPort, "0"};
    if (encryption) entryArgs.insert(entryArgs.begin(), {"-in", m_Certificate.m_Certificate, m_Certificate.m_Key});
    const int32_t entryPort = StartProxy(entryProxy, entryArgs);
    const int32_t processProxyPort =
        StartProxy(processProxy, {"-in", m_Certificate.m_Certificate, m_Certificate.m_Key, "-out", "-trust",
                                  TestAuthorityFile(), "-rule", "127.0.0.1", processPort, processPort, "0"});
    ASSERT_GT(entryPort, 0);
    ASSERT_GT(processProxyPort, 0);
    const std::string proxies = "([CashierProxy=1," + std::to_string(encryption) + ",127.0.0.1," +
                                std::to_string(entryPort) + ";CpProxy=1,0,127.0.0.1," +
                                std::to_string(processProxyPort) + "])";
    StartCashier({proxies, "-u:bob", "-p:pw"});
    EXPECT_EQ(m_pApp->GetCashierProxy().m_Use, 1) << proxies << " " << m_pApp->GetCashierProxy().m_Host << " " << m_pApp->GetCashierProxy().m_Port;
    LeaveWhenAsked();
    ASSERT_TRUE(RunToTheEnd());
    EXPECT_EQ(m_Windows.size(), 1u) << Describe();
    EXPECT_TRUE(m_Messages.empty());
    EXPECT_EQ(m_pApp->GetLink()->GetEncryption(), 1);
    NextRun();
    entryProxy.CloseInput();
    processProxy.CloseInput();
    EXPECT_EQ(entryProxy.Wait(), 0);
    EXPECT_EQ(processProxy.Wait(), 0);
  }
}

}  // namespace
