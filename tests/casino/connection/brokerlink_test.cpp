// The broker and user-process link against the fake broker and the fake user process over
// loopback: the whole road, the counted waits and their time-outs, the refused and the bad
// answers, a user process that fails, the forwarding proxy, and the records of the info node.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brokerfixture.h"
#include "casino/connection/brokeranswer.h"
#include "casino/connection/messagewindow.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "ostrel/resources/resdata.h"
#include "common/info/infofixture.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "support/comm/fakeuserprocess.h"
#include "support/controlreaders.h"
#include "support/tables.h"

namespace {

// ---- the answers as read ----

struct SAnswerRow {
  std::string m_Payload;
  bool m_Parsed;
  std::string m_Host;
  int32_t m_Port;
};

TEST(BrokerAnswers, UserProcessAnswersAreTakenByTheirLastSeparators) {
  const std::string host300(300, 'h');
  const SAnswerRow rows[] = {
      {std::string("UserProcess=127.0.0.1:40123\0", 29), true, "127.0.0.1", 40123},
      {"UserProcessAddress=a.b:7", true, "a.b", 7},  // no NUL: read by its size
      {std::string("UserProcess=h:1\0=x:2", 20), true, "h", 1},  // nothing behind the NUL counts
      {"UserProcess=a:b:1", true, "a:b", 1},
      {"UserProcess=:1", true, "", 1},
      {"UserProcess=h:99999", true, "h", 99999},
      {"UserProcess=h:-1", true, "h", -1},
      {"UserProcess=h:80abc", true, "h", 80},
      {"UserProcess=h:99999999999999", true, "h", 2147483647},
      {"UserProcess=" + host300 + ":5", true, host300, 5},
      {"UserProcess:1=ab", false, "", 0},  // the "=" behind the ":"
      {"UserProcess=host:", false, "", 0},
      {"UserProcess=h", false, "", 0},
      {"UserProcess:80", false, "", 0},
      {"userprocess=h:1", false, "", 0},
      {"UserProces=h:1", false, "", 0},
      {"", false, "", 0},
      {std::string(65536, 'U'), false, "", 0},
  };
  for (const SAnswerRow& row : rows) {
    SCOPED_TRACE(row.m_Payload.substr(0, 40));
    SUserProcessAddress address;
    const std::string text = BrokerAnswerText(row.m_Payload.data(), static_cast<uint32_t>(row.m_Payload.size()));
    ASSERT_EQ(ParseUserProcessAnswer(text, address), row.m_Parsed);
    if (!row.m_Parsed) continue;
    EXPECT_EQ(address.m_Host, row.m_Host);
    EXPECT_EQ(address.m_Port, row.m_Port);
  }
}

TEST(BrokerAnswers, AdmissionAndEchoGoByTheirFirstCharacters) {
  EXPECT_TRUE(IsAdmission("Yes"));
  EXPECT_TRUE(IsAdmission("Yesterday"));
  EXPECT_FALSE(IsAdmission("Ye"));
  EXPECT_FALSE(IsAdmission("yes"));
  EXPECT_FALSE(IsAdmission(""));
  EXPECT_TRUE(IsPingPongEcho("PingPong"));
  EXPECT_TRUE(IsPingPongEcho("PingPongPing"));
  EXPECT_FALSE(IsPingPongEcho("PingPon"));
  EXPECT_EQ(BrokerAnswerText(nullptr, 5), "");
  EXPECT_EQ(BrokerAnswerText("Yes", 2), "Ye");
}

// ---- the road against the fakes ----

// A wait whose peer never answers: the broker's admission, its user process, the echo.
struct SSilentRow {
  const char* m_What;
  std::vector<std::string> m_Orders;
  int32_t m_Step;
  int32_t m_First;  // the count the first pass of the step begins with
};

std::vector<SSilentRow> SilentRows(const CUserProcessPeer& userProcess) {
  const std::string route = "route 127.0.0.1 " + std::to_string(userProcess.Port());
  return {
      {"no admission", {"admit silent"}, BROKER_STEP_ADMISSION, 1},
      {"no user process", {"admit yes", "on userprocess"}, BROKER_STEP_USER_PROCESS, 0},
      {"no echo", {"admit yes", route}, BROKER_STEP_ECHO, 0},
  };
}

class Broker : public CBrokerTest {
 protected:
  // A user process that never echoes "PingPong".
  void StartWithoutEcho(CUserProcessPeer& userProcess) {
    ASSERT_TRUE(userProcess.Start(m_Certificate));
    ASSERT_TRUE(userProcess.Order("echo none"));
  }
  // The peers ordered to fall silent in the row's wait; only the waits before it are held for
  // their answers.
  void ArrangeSilence(const SSilentRow& row, CUserProcessPeer& userProcess) {
    for (const std::string& order : row.m_Orders) ASSERT_TRUE(m_Broker.Set(order));
    m_HoldMayEnter = row.m_Step != BROKER_STEP_ADMISSION;
    m_HoldUserProcess = row.m_Step == BROKER_STEP_ECHO;
    m_HoldEcho = false;
    m_pUserProcess = &userProcess;
  }
};

TEST_F(Broker, TheWholeRoadEndsWithAnInfoNodeOnATlsLinkToTheUserProcess) {
  StartWithTimeout(2000);
  CUserProcessPeer userProcess;
  ASSERT_TRUE(userProcess.Start(m_Certificate));
  m_pUserProcess = &userProcess;
  ASSERT_TRUE(m_Broker.Set("route 127.0.0.1 " + std::to_string(userProcess.Port())));
  CStatusRecorder status;
  for (const std::string admit : {"yes", "yesterday"}) {
    SCOPED_TRACE(admit);
    ASSERT_TRUE(m_Broker.Set("admit " + admit));
    m_Passes.clear();
    status.m_Texts.clear();
    auto* link = new BrokerLink;
    Watch(*link);
    ASSERT_EQ(ConnectDirect(*link), 1);
    CCommNode* node = link->GetInfoNode();
    CCommRemoteClient* upLink = link->GetLink();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(upLink, nullptr);
    EXPECT_EQ(node->GetId(), userProcess.Port());
    EXPECT_STREQ(node->GetName(), "InfoNode");
    EXPECT_EQ(node->GetType(), CNODE_CLIENT);
    EXPECT_EQ(node->m_RecvKCBL.GetRestartMode(), 1);
    EXPECT_EQ(upLink->HasCommNode(node), 1);
    EXPECT_EQ(upLink->IsConnected(), 1);
    EXPECT_EQ(static_cast<CCommRemoteClient*>(upLink)->GetEncryption(), 1);
    EXPECT_STREQ(upLink->GetObjName(), "ClientCommToUserProcess");
    EXPECT_STREQ(link->GetUserProcessHost(), "127.0.0.1");
    EXPECT_EQ(status.m_Texts, (std::vector<int32_t>{BROKER_STR_CONNECTING, BROKER_STR_ASKING,
                                                    BROKER_STR_USER_PROCESS, BROKER_STR_CHECKING}));
    // "MayEnter" went only after 31 passes of step 2 were counted: the pass that sends it begins
    // in step 3 with 31.
    const std::vector<int32_t> connecting = CountsIn(BROKER_STEP_CONNECTING);
    ASSERT_FALSE(connecting.empty());
    EXPECT_EQ(connecting.back(), BROKER_SETTLE_PASSES);
    for (size_t i = 1; i < connecting.size(); ++i) EXPECT_EQ(connecting[i], connecting[i - 1] + 1);
    EXPECT_EQ(CountsIn(BROKER_STEP_MAY_ENTER), std::vector<int32_t>{31});
    // Each answer met the first pass it could meet (or came inside the handler call that sent).
    EXPECT_LE(CountsIn(BROKER_STEP_ADMISSION).size(), 1u);
    EXPECT_LE(CountsIn(BROKER_STEP_USER_PROCESS).size(), 2u);
    EXPECT_LE(CountsIn(BROKER_STEP_ECHO).size(), 2u);
    EXPECT_TRUE(m_Broker.WaitFor("request mayenter", m_Attempt));
    EXPECT_TRUE(m_Broker.WaitFor("request userprocess", m_Attempt));
    // The destructor drains what is still queued ("RequestNode", the node's announcement, and
    // what the caller sent before it deleted the object).
    ASSERT_EQ(upLink->SendRawData("Bye", 4), 1);
    delete link;
    EXPECT_EQ(upLink->IsFlushed(), 1);
    const auto pump = [upLink] { upLink->NonBlockedHandler(); };
    EXPECT_TRUE(userProcess.WaitFor("raw " + Hex(std::string("RequestNode", 12)), m_Attempt, pump));
    EXPECT_TRUE(userProcess.WaitFor("raw " + Hex(std::string("Bye", 4)), m_Attempt, pump));
    EXPECT_TRUE(userProcess.WaitFor("node " + std::to_string(userProcess.Port()), m_Attempt, pump));

    // Records both ways over the link: scripted answers and pushes reach the node.
    ASSERT_TRUE(userProcess.Order("answer Hello " + Hex("Welcome = 1\n")));
    ASSERT_EQ(node->SendInit(), 1);
    const std::string hello = "Hello = \"vorrin\"\n";
    ASSERT_EQ(node->SendPacket(hello.data(), static_cast<uint32_t>(hello.size())), 1);
    EXPECT_TRUE(userProcess.WaitFor("record " + Hex(hello), m_Attempt, pump));
    ASSERT_TRUE(userProcess.Order("push " + Hex("Pushed = 2\n")));
    std::vector<std::string> arrived;
    EXPECT_TRUE(RunUntil([&] { return arrived.size() >= 2; }, [&] {
      pump();
      while (node->IsDataAvailable()) {
        void* data = nullptr;
        uint32_t size = 0;
        if (!node->RecvPacket(data, size)) break;
        arrived.emplace_back(static_cast<const char*>(data), size);
        xFree(data);
        node->RecvFree();
      }
    }));
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_NE(arrived[0].find("Welcome"), std::string::npos);
    EXPECT_NE(arrived[1].find("Pushed"), std::string::npos);
    EXPECT_TRUE(userProcess.WaitFor("record " + Hex(hello), m_Attempt));
    delete node;
    upLink->Disconnect();
    delete upLink;
  }
  ExpectNothingLeft();
}

// The client sends its first record a few passes after "RequestNode": on a busy machine both are
// on the way before the user process reads, and the record must still reach the node asked for.
// The user process is stopped while the client writes, so it reads the two at once.
TEST_F(Broker, ARecordRightBehindTheNodeRequestReachesTheNodeItAsks) {
  StartWithTimeout(2000);
  CUserProcessPeer userProcess;
  ASSERT_TRUE(userProcess.Start(m_Certificate));
  CCommRemoteClient link;
  ASSERT_EQ(link.SetRemoteLocation("127.0.0.1", userProcess.Port()), 1);
  ASSERT_EQ(link.SetObjName("ClientCommToUserProcess"), 1);
  link.SetPacketTypes(1, 1);
  ASSERT_EQ(link.SetEncryption(1), 1);
  ASSERT_EQ(link.Startup(), 1);
  ASSERT_EQ(link.Connect(), 1);
  ASSERT_TRUE(RunUntil([&] { return link.IsConnected() != 0; }, [&] { link.NonBlockedConnectHandler(); }));
  const auto pump = [&] { link.NonBlockedHandler(); };
  // The echo: the handshake is through both ways.
  ASSERT_EQ(link.SendRawData("PingPong", 9), 1);
  ASSERT_TRUE(userProcess.WaitFor("echoed", 1, pump));
  ASSERT_EQ(kill(userProcess.Pid(), SIGSTOP), 0);
  ASSERT_EQ(link.SendRawData("RequestNode", 12), 1);
  CCommNode node;
  node.SetLog(0);
  ASSERT_EQ(node.SetId(userProcess.Port()), 1);
  ASSERT_EQ(node.SetName("InfoNode"), 1);
  ASSERT_EQ(node.InitCommNode(CNODE_CLIENT), 1);
  const std::string login = "Login = \"vera\"\n";
  ASSERT_EQ(node.SendInit(), 1);
  ASSERT_EQ(node.SendPacket(login.data(), static_cast<uint32_t>(login.size())), 1);
  const bool flushed = RunUntil([&] { return link.IsFlushed() != 0; }, pump);
  ASSERT_EQ(kill(userProcess.Pid(), SIGCONT), 0);
  ASSERT_TRUE(flushed);
  EXPECT_TRUE(userProcess.WaitFor("record " + Hex(login), 1, pump));
  EXPECT_EQ(userProcess.Count("node "), 1u);
  node.ExitCommNode();
  link.Disconnect();
}

TEST_F(Broker, ARefusalIsShownInPlaceOfTheFailureText) {
  StartWithTimeout(2000);
  ASSERT_TRUE(m_Broker.Set("refuse Sorry, the casino is full."));
  std::string shown;
  Autopilot().Do(MESSAGEWINDOW_PLAIN, [&](CDialog&) { shown = ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT); },
                 "read")
      .Press(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  BrokerLink link;
  Watch(link);
  EXPECT_EQ(ConnectDirect(link), 0);
  EXPECT_EQ(shown, "Sorry, the casino is full.");
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(link.GetRefusalText(), nullptr);  // freed before the return
  EXPECT_EQ(link.GetLink(), nullptr);
  ExpectNothingLeft();
}

// "Yes" in two packets: the first, "Ye", is the whole answer to "MayEnter" and refuses; it is shown
// as it came, at once, and no user process is asked for.
TEST_F(Broker, AnAdmissionSplitOverTwoPacketsRefusesWithItsFirstPart) {
  StartWithTimeout(kTimeout);
  ASSERT_TRUE(m_Broker.Set("on mayenter " + Hex("Ye") + " " + Hex(std::string("s", 2))));
  BrokerLink link;
  EXPECT_EQ(Attempt(link), 0);
  ASSERT_EQ(m_Failures.size(), 1u);
  EXPECT_EQ(m_Failures[0].first, "Connection failed");
  EXPECT_EQ(m_Failures[0].second, "Ye");
  // The answer met the first pass of the wait (or came with the send); the time-out never neared.
  EXPECT_LE(CountsIn(BROKER_STEP_ADMISSION).size(), 1u);
  EXPECT_TRUE(CountsIn(BROKER_STEP_USER_PROCESS).empty());
  EXPECT_TRUE(m_Broker.Seen("request userprocess").empty());
  ExpectNothingLeft();
}

TEST_F(Broker, WithAMainClientTheRefusalIsItsNoticeWaitedForUntilClosed) {
  StartWithTimeout(2000);
  std::unique_ptr<CMainClient> client(CreateMainClient());
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(m_Broker.Set("refuse Sorry, the casino is full."));
  std::string caption, text;
  Autopilot()
      .Do(IDD_CLIENTMSG,
          [&](CDialog&) {
            caption = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION);
            text = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
          },
          "read")
      .Press(IDD_CLIENTMSG, IDC_CLIENTMSG_OK);
  BrokerLink link;
  Watch(link);
  EXPECT_EQ(ConnectDirect(link), 0);
  EXPECT_EQ(caption, "Connection failed");
  EXPECT_EQ(text, "Sorry, the casino is full.");
  EXPECT_TRUE(Autopilot().ScriptDone());
  // Connect came back only once the notice had closed.
  EXPECT_EQ(IsClientMessageOpen(), 0);
  ExpectNothingLeft();
}

TEST_F(Broker, TheFailureMessageCarriesTitleAndText) {
  StartWithTimeout(kTimeout);
  ASSERT_TRUE(m_Broker.Set("admit silent"));
  m_HoldMayEnter = false;
  BrokerLink link;
  EXPECT_EQ(Attempt(link), 0);
  ASSERT_EQ(m_Failures.size(), 1u);
  EXPECT_EQ(m_Failures[0].first, "Connection failed");
  EXPECT_EQ(m_Failures[0].second, "The casino could not be reached. Please try again later.");
  // The status texts end in the ellipsis of the client's code page.
  EXPECT_STREQ(GetMainResources()->GetResString(BROKER_STR_CONNECTING), "Connecting to the casino\x85");
  EXPECT_STREQ(GetMainResources()->GetResString(BROKER_STR_USER_PROCESS), "Connecting to your casino server\x85");
}

// The count before the failing pass had reached the time-out; the pass before it had not. The
// step's first pass may come before the kit's first look.
void ExpectTimeoutAt(const std::vector<int32_t>& counts, int32_t first) {
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), static_cast<int32_t>(CBrokerTest::kTimeout));
  EXPECT_LE(counts.front(), first + 1);
  EXPECT_GE(counts.front(), first);
  for (size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i], counts[i - 1] + 1);
}

TEST_F(Broker, SilentPeersTimeOutOnTheCountedPass) {
  StartWithTimeout(kTimeout);
  CUserProcessPeer userProcess;
  ASSERT_NO_FATAL_FAILURE(StartWithoutEcho(userProcess));
  for (const SSilentRow& row : SilentRows(userProcess)) {
    SCOPED_TRACE(row.m_What);
    ASSERT_NO_FATAL_FAILURE(ArrangeSilence(row, userProcess));
    BrokerLink link;
    EXPECT_EQ(Attempt(link), 0);
    ExpectTimeoutAt(CountsIn(row.m_Step), row.m_First);
    EXPECT_EQ(m_Failures.size(), 1u);
    ExpectNothingLeft();
  }
}

// Whatever the passes, the whole road is bounded by the clock (BROKERMAXTIME): a silent peer in
// any wait is given up once that time has passed, and the progress bar shows the time running
// out, in tenths of a second.
TEST_F(Broker, SilentPeersAreGivenUpOnceTheRoadsTimeHasPassed) {
  constexpr uint32_t kLimit = 3000;
  StartWithTimeout(1000000, kLimit);
  CUserProcessPeer userProcess;
  ASSERT_NO_FATAL_FAILURE(StartWithoutEcho(userProcess));
  for (const SSilentRow& row : SilentRows(userProcess)) {
    SCOPED_TRACE(row.m_What);
    ASSERT_NO_FATAL_FAILURE(ArrangeSilence(row, userProcess));
    CStatusRecorder status;
    BrokerLink link;
    const uint32_t start = xGetTime();
    EXPECT_EQ(Attempt(link), 0);
    const uint32_t spent = xTimeDiff(start, xGetTime());
    // The window messages reach the bar with the next frame.
    xHandler();
    EXPECT_GE(spent, kLimit);
    EXPECT_LT(spent, kLimit + 200) << "the road outlived its time";
    ASSERT_FALSE(m_Passes.empty());
    EXPECT_EQ(m_Passes.back().m_Step, row.m_Step) << "the road gave up in the wait it was in";
    ASSERT_EQ(m_Failures.size(), 1u);
    EXPECT_EQ(m_Failures[0].second, "The casino could not be reached. Please try again later.");
    EXPECT_EQ(status.m_Ends, (std::vector<int32_t>{kLimit / 100}));
    ASSERT_GE(status.m_Values.size(), 3u);
    EXPECT_EQ(status.m_Values.front(), 0) << "the bar starts empty";
    EXPECT_TRUE(std::is_sorted(status.m_Values.begin(), status.m_Values.end() - 1));
    EXPECT_EQ(*(status.m_Values.end() - 2), static_cast<int32_t>(kLimit / 100)) << "the bar ran out";
    EXPECT_EQ(status.m_Values.back(), 0) << "the bar is cleared once the road is over";
    ExpectNothingLeft();
  }
}

TEST_F(Broker, ALinkThatStaysConnectingTimesOutInStepsTwoAndSeven) {
  StartWithTimeout(kTimeout);
  ASSERT_TRUE(m_Broker.Set("admit yes"));
  ASSERT_TRUE(m_Broker.Set("route 127.0.0.1 1"));
  for (const int32_t step : {BROKER_STEP_CONNECTING, BROKER_STEP_PROCESS_CONNECTING}) {
    SCOPED_TRACE(step);
    BrokerLink link;
    int32_t made = 0;
    link.SetLinkFactory([&]() -> CCommRemoteClient* {
      const bool stay = (step == BROKER_STEP_CONNECTING) == (made++ == 0);
      return stay ? new CStayingLink : new CClientCommLink;
    });
    EXPECT_EQ(Attempt(link), 0);
    // The settle count of step 8 runs on into step 7.
    ExpectTimeoutAt(CountsIn(step), step == BROKER_STEP_CONNECTING ? 0 : BROKER_SETTLE_PASSES + 1);
    EXPECT_EQ(m_Failures.size(), 1u);
    ExpectNothingLeft();
  }
}

TEST_F(Broker, RefusedUserProcessAnswersWaitForTheTimeOut) {
  StartWithTimeout(kTimeout);
  ASSERT_TRUE(m_Broker.Set("admit yes"));
  const std::vector<std::vector<std::string>> answers = {
      {"-"},
      {Hex(std::string(65536, 'U'))},
      {Hex("UserProcess=h")},  // no NUL, no ":"
      {Hex("Ye"), Hex(std::string("s", 2))},
      {Wire("UserProcess:1=ab")},
      {Wire("UserProcess=host:")},
  };
  for (const auto& steps : answers) {
    SCOPED_TRACE(steps[0].substr(0, 40));
    std::string order = "on userprocess";
    for (const std::string& s : steps) order += " " + s;
    ASSERT_TRUE(m_Broker.Set(order));
    BrokerLink link;
    EXPECT_EQ(Attempt(link), 0);
    ExpectTimeoutAt(CountsIn(BROKER_STEP_USER_PROCESS), 0);
    EXPECT_EQ(m_Failures.size(), 1u);
    ExpectNothingLeft();
  }
}

// The step a failure surfaced in: the last of the passes before step 14.
int32_t LastStepBeforeFailure(const std::vector<SPass>& passes) {
  int32_t last = 0;
  for (const SPass& pass : passes)
    if (pass.m_Step < BROKER_STEP_FAILED) last = pass.m_Step;
  return last;
}

TEST_F(Broker, UserProcessesTheLinkCannotReachEndAtOnceOrWithTheMessage) {
  StartWithTimeout(kTimeout);
  ASSERT_TRUE(m_Broker.Set("admit yes"));
  // Refused by the link as it is set up: 0 at once, without a message.
  for (const std::string answer : {"UserProcess=:1", "UserProcess=127.0.0.1:99999", "UserProcess=127.0.0.1:-1"}) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(m_Broker.Set("on userprocess " + Wire(answer)));
    BrokerLink link;
    EXPECT_EQ(Attempt(link), 0);
    EXPECT_TRUE(m_Failures.empty());
    EXPECT_TRUE(CountsIn(BROKER_STEP_PROCESS_SETTLE).empty());
    ExpectNothingLeft();
  }
  // A port nobody listens on ("80abc" reads as 80): refused by the link's own Connect at once,
  // or, where the connection fails later, on the pass it fails, with the message, before any
  // "PingPong" is sent.
  CClosedPort closed;
  const std::string port = std::to_string(closed.Port());
  for (const std::string& answer : {"UserProcess=127.0.0.1:" + port, "UserProcess=127.0.0.1:" + port + "abc"}) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(m_Broker.Set("on userprocess " + Wire(answer)));
    BrokerLink link;
    EXPECT_EQ(Attempt(link), 0);
    EXPECT_EQ(link.GetUserProcessPort(), closed.Port());
    if (!m_Failures.empty()) {
      EXPECT_EQ(m_Failures.size(), 1u);
      const int32_t last = LastStepBeforeFailure(m_Passes);
      EXPECT_TRUE(last == BROKER_STEP_PROCESS_SETTLE || last == BROKER_STEP_PROCESS_CONNECTING) << last;
      EXPECT_TRUE(CountsIn(BROKER_STEP_PING).empty());
    }
    ExpectNothingLeft();
  }
}

// A user process whose link dies (closed at once, closed at "PingPong", or a certificate the client
// refuses) ends the wait on the pass it dies, with the reason in words where there is one; one that
// stays but answers wrong is waited for until the time-out.
TEST_F(Broker, AUserProcessThatFailsShowsTheMessage) {
  StartWithTimeout(kTimeout);
  ASSERT_TRUE(m_Broker.Set("admit yes"));
  const std::string unreachable = "The casino could not be reached. Please try again later.";
  struct SRow {
    const char* m_What;
    ETestCertificate m_Certificate;
    std::vector<std::string> m_Orders;
    bool m_Dies;
    std::string m_Text;
  };
  const SRow rows[] = {
      {"closed at accept", ETestCertificate::Good, {"drop accept"}, true, unreachable},
      {"wrong echo", ETestCertificate::Good, {"echo " + Wire("PingPon")}, false, unreachable},
      {"dropped at PingPong", ETestCertificate::Good, {"drop pingpong"}, true, unreachable},
      {"self-signed", ETestCertificate::SelfSigned, {}, true, "The casino's certificate could not be verified."},
      {"another host's", ETestCertificate::OtherHost, {}, true, "The casino's certificate could not be verified."},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.m_What);
    CUserProcessPeer userProcess;
    ASSERT_TRUE(userProcess.Start(TestServerCertificate(row.m_Certificate)));
    for (const std::string& order : row.m_Orders) ASSERT_TRUE(userProcess.Order(order));
    ASSERT_TRUE(m_Broker.Set("route 127.0.0.1 " + std::to_string(userProcess.Port())));
    m_HoldEcho = false;
    m_HoldTillTheLinkDies = row.m_Dies;
    BrokerLink link;
    EXPECT_EQ(Attempt(link), 0);
    ASSERT_EQ(m_Failures.size(), 1u);
    EXPECT_EQ(m_Failures[0].second, row.m_Text);
    // It surfaces at "PingPong": the first handler calls carry the handshake and the echo.
    const int32_t last = LastStepBeforeFailure(m_Passes);
    EXPECT_TRUE(last == BROKER_STEP_PING || last == BROKER_STEP_ECHO) << last;
    // A link that died is noticed on the next pass, not at the time-out.
    if (row.m_Dies)
      EXPECT_LE(CountsIn(BROKER_STEP_ECHO).size(), 2u);
    else
      ExpectTimeoutAt(CountsIn(BROKER_STEP_ECHO), 0);
    ExpectNothingLeft();
  }
}

// The player's cancel while the casino is still being reached (its quit wish): the call ends on the
// next pass, with no message and nothing left behind.
TEST_F(Broker, ACancelEndsTheWaitAtOnceWithoutAMessage) {
  StartWithTimeout(1000000);
  ASSERT_TRUE(m_Broker.Set("admit silent"));
  m_HoldMayEnter = false;
  BrokerLink link;
  int32_t cancelledAt = 0;
  Autopilot().EachPass([&](int32_t pass) {
    if (!cancelledAt && m_pWatched && m_pWatched->GetStep() == BROKER_STEP_ADMISSION) {
      cancelledAt = pass;
      xSetUserWantToQuit(1);
    }
  });
  EXPECT_EQ(Attempt(link), 0);
  xSetUserWantToQuit(0);
  ASSERT_GT(cancelledAt, 0);
  EXPECT_LE(Autopilot().Passes(), cancelledAt + 1);
  EXPECT_TRUE(m_Failures.empty());
  ExpectNothingLeft();
}

TEST_F(Broker, GarbageFromTheUserProcessEndsInTheMessage) {
  StartWithTimeout(kTimeout);
  ASSERT_TRUE(m_Broker.Set("admit yes"));
  CUserProcessPeer userProcess;
  ASSERT_TRUE(userProcess.Start(m_Certificate));
  ASSERT_TRUE(userProcess.Order("echo none"));
  ASSERT_TRUE(m_Broker.Set("route 127.0.0.1 " + std::to_string(userProcess.Port())));
  m_pUserProcess = &userProcess;
  m_HoldEcho = false;
  BrokerLink link;
  Watch(link);
  RecordFailures(link);
  bool sent = false;
  Autopilot().EachPass([&](int32_t) {
    if (!sent && m_pWatched && m_pWatched->GetStep() == BROKER_STEP_ECHO) {
      sent = true;
      // Once "PingPong" came through, the handshake is done and the garbage goes under TLS.
      CCommRemoteClient* up = m_pWatched->GetLink();
      EXPECT_TRUE(userProcess.WaitFor("raw " + Hex(std::string("PingPong", 9)), 1, [up] { up->NonBlockedHandler(); }));
      EXPECT_TRUE(userProcess.Order("bytes " + Hex("GARBAGE-NOT-A-PACKET")));
    }
  });
  EXPECT_EQ(ConnectDirect(link), 0);
  EXPECT_TRUE(sent);
  EXPECT_EQ(m_Failures.size(), 1u);
  ExpectNothingLeft();
}

TEST_F(Broker, TheRoadRunsThroughTheForwardingProxies) {
  StartWithTimeout(2000);
  CUserProcessPeer userProcess;
  ASSERT_TRUE(userProcess.Start(m_Certificate));
  m_pUserProcess = &userProcess;
  ASSERT_TRUE(m_Broker.Set("admit yes"));
  ASSERT_TRUE(m_Broker.Set("route 127.0.0.1 " + std::to_string(userProcess.Port())));
  auto startProxy = [](CSpawnedChild& proxy, const std::vector<std::string>& args) {
    if (!proxy.StartProgram("proxypeer", args)) return 0;
    const std::string line = proxy.ReadLine();
    return line.rfind("port ", 0) == 0 ? std::stoi(line.substr(5)) : 0;
  };
  const std::string brokerPort = std::to_string(m_Broker.Port());
  const std::string upPort = std::to_string(userProcess.Port());
  CSpawnedChild serverProxy, upProxy;
  const int32_t serverProxyPort = startProxy(serverProxy, {"-rule", "127.0.0.1", brokerPort, brokerPort, "0"});
  const int32_t upProxyPort = startProxy(upProxy, {"-in", m_Certificate.m_Certificate, m_Certificate.m_Key, "-out", "-trust", TestAuthorityFile(),
                                                   "-rule", "127.0.0.1", upPort, upPort, "0"});
  ASSERT_GT(serverProxyPort, 0);
  ASSERT_GT(upProxyPort, 0);
  auto* link = new BrokerLink;
  Watch(*link);
  ASSERT_EQ(link->Connect("127.0.0.1", m_Broker.Port(), 1, 0, "127.0.0.1", static_cast<uint32_t>(serverProxyPort), 1,
                          1, "127.0.0.1", static_cast<uint32_t>(upProxyPort), 0),
            1);
  m_pWatched = nullptr;
  CCommNode* node = link->GetInfoNode();
  CCommRemoteClient* upLink = link->GetLink();
  delete link;
  EXPECT_EQ(node->GetId(), userProcess.Port());
  EXPECT_EQ(upLink->GetEncryption(), 1);
  EXPECT_TRUE(userProcess.WaitFor("node "));
  delete node;
  delete upLink;
  serverProxy.CloseInput();
  upProxy.CloseInput();
  EXPECT_EQ(serverProxy.Wait(), 0);
  EXPECT_EQ(upProxy.Wait(), 0);
}

// ---- the fake user process in process, beside the client's info node ----

TEST_F(Broker, TheFakeUserProcessAnswersTheInfoNodeInProcess) {
  StartWithTimeout(2000);
  BrokerLink link;
  ASSERT_EQ(link.CreateInfoNode(), 1);
  CCommNode* node = link.GetInfoNode();
  CFakeUserProcess fake;
  std::vector<std::string> events;
  fake.m_OnEvent = [&](const std::string& e) { events.push_back(e); };
  ASSERT_TRUE(fake.StartNode(node->GetId()));
  fake.Answer("RequestLobby", {"Lobby = \"Main\"\n", "Tables = 3\n"});
  const std::string request = "RequestLobby = 1\n";
  ASSERT_EQ(node->SendInit(), 1);
  ASSERT_EQ(node->SendPacket(request.data(), static_cast<uint32_t>(request.size())), 1);
  fake.Ticker();
  ASSERT_EQ(fake.Received(), std::vector<std::string>{request});
  ASSERT_TRUE(fake.Push("News = \"Hello\"\n"));
  std::vector<std::string> arrived;
  while (node->IsDataAvailable()) {
    ASSERT_EQ(node->RecvKCBLPacket(), 1);
    arrived.push_back(node->m_RecvKCBL.GetKeyword());
    node->RecvKCBLFree();
  }
  EXPECT_EQ(arrived, (std::vector<std::string>{"Lobby", "Tables", "News"}));
  EXPECT_EQ(events, (std::vector<std::string>{"node 0", "record " + Hex(request), "answered RequestLobby"}));
  delete node;
}

}  // namespace
