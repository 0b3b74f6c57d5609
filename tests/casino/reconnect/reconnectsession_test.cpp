// The unfinished game of an earlier session against the fake user process over loopback: the
// client's link and info node, the reconnect window driven by the autopilot.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "casino/connection/messagewindow.h"
#include "casino/installer/installerlink.h"
#include "casino/reconnect/reconnectsession.h"
#include "casino/startup/clientresources.h"
#include "ostrel/resources/resdata.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/base/money.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resflags.h"
#include "support/casino/hosteduserprocess.h"
#include "support/casinotest.h"
#include "support/comm/fakemember.h"
#include "support/controlreaders.h"
#include "support/tables.h"

namespace {
constexpr int32_t kTable = 3007;

std::string AnswerRecord(const char* amount, int32_t table) {
  return xFakeRecordText([&](CKCBL& r) {
    CHugeFixedPoint<10, 10> money(amount);
    r.NewItem("ReconnectAnswer", KEND);
    r.NewItem("Success", KMONEY, &money, KLONG, table, KEND);
  });
}
std::string Keyword(const char* keyword) {
  return xFakeRecordText([&](CKCBL& r) { r.NewItem(keyword, KEND); });
}
std::string Created(int32_t table) {
  return xFakeRecordText([&](CKCBL& r) {
    r.NewItem("ReconnectCreated", KEND);
    r.NewItem("Success", KLONG, table, KEND);
  });
}

// The client's node as the hooks see it: the records it sent that the fake answers, and the
// records that reached it.
std::set<std::string> g_Answered;
size_t g_AnsweredSent = 0;
size_t g_Arrived = 0;

int32_t CountSent(CCommNode*, const void*& data, uint32_t& size, int32_t&) {
  const std::string text(static_cast<const char*>(data), size);
  for (const std::string& keyword : g_Answered) g_AnsweredSent += text.rfind(keyword, 0) == 0 ? 1 : 0;
  return 1;
}

int32_t CountArrived(CCommNode*, const void*&, uint32_t&, int32_t&) {
  ++g_Arrived;
  return 1;
}

// The session counts its waits in passes of the test clock. A pass while a request that the fake
// answers is out is held, in real time, until its answer has reached the client's node: the fake
// is a process of its own and answers in real time. Silence runs out on the count alone.
class Reconnect : public CCasinoTest {
 protected:
  void SetUp() override {
    CCasinoTest::SetUp();
    g_Answered.clear();
    g_AnsweredSent = g_Arrived = 0;
    EditMainScript("NETWORKMAXTIMEOUT = 2000", "NETWORKMAXTIMEOUT = 500");
    ASSERT_EQ(StartClient(), 1);
    ASSERT_NO_FATAL_FAILURE(m_Hosted.Start());
    ASSERT_NO_FATAL_FAILURE(m_Hosted.Connect());
    m_pNode = m_Hosted.MakeClientNode();
    ASSERT_NE(m_pNode, nullptr);
    m_pNode->SetPacketCallbackSend(CountSent);
    m_pNode->SetPacketCallbackRecv(CountArrived);
    auto game = std::make_unique<GamestxtCFVModule>();
    game->SetModName("Roulette");
    game->SetShowName("Royal Roulette");
    game->SetGameid(3000);
    m_Link.AddGame(std::move(game));
    Autopilot().EachPass([this](int32_t) {
      HoldForAnswers();
      // Each message once: its press closes it a pass or more later.
      const bool shown = IsSectionShown(MESSAGEWINDOW_PLAIN);
      if (shown && !m_MessageShown) {
        m_Messages.push_back(ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT));
        Autopilot().Press(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
      }
      m_MessageShown = shown;
    });
  }
  void TearDown() override {
    m_pNode.reset();
    m_Hosted.Stop();
    CCasinoTest::TearDown();
  }

  void HoldForAnswers() {
    CCommRemoteClient* link = m_Hosted.Link();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto held = [&] { return link->IsConnected() && std::chrono::steady_clock::now() < end; };
    // The link that the fake closed is seen to end by the link's own handler.
    while (m_AwaitClose && held()) link->NonBlockedHandler();
    while (g_Arrived < g_AnsweredSent && held()) m_Hosted.AnswerWaiting(*m_pNode);
    EXPECT_FALSE(m_AwaitClose && link->IsConnected()) << "the fake's close did not come";
    EXPECT_FALSE(link->IsConnected() && g_Arrived < g_AnsweredSent) << "an answer of the fake did not come";
  }
  // The records of that keyword that reached the fake, once all the node sent has reached it.
  size_t Received(const std::string& keyword) {
    EXPECT_TRUE(m_Hosted.Sync(*m_pNode, [](CKCBL&) {}));
    return m_Hosted.Records(keyword).size();
  }
  // The fake answers each record of that keyword with the record.
  void Answer(const char* keyword, const std::string& record) {
    ASSERT_TRUE(m_Hosted.Order(std::string("answer ") + keyword + " " + Hex(record)));
    g_Answered.insert(keyword);
  }
  // The window's text once it is shown, then the control pressed.
  void PressWhenShown(int32_t control) {
    Autopilot()
        .When([] { return IsSectionShown(RECONNECT_DIALOG); },
              [this] {
                m_Text = ControlText(RECONNECT_DIALOG, RECONNECT_TEXT);
                m_BackState = ControlState(RECONNECT_DIALOG, RECONNECT_BACK);
              },
              "the reconnect window read")
        .Press(RECONNECT_DIALOG, control);
  }
  int32_t Run() { return m_Session.Run(m_Hosted.Link(), m_pNode.get(), &m_Link); }

  CHostedUserProcess m_Hosted;
  std::unique_ptr<CCommNode> m_pNode;
  InstallerLink m_Link;
  ReconnectSession m_Session;
  std::vector<std::string> m_Messages;
  bool m_MessageShown = false;
  bool m_AwaitClose = false;
  std::string m_Text;
  int32_t m_BackState = -1;
};

TEST_F(Reconnect, NothingToRestoreEndsAtOnceWithTheRecordDeleted) {
  Answer("GetReconnectInfo", Keyword("DeleteReconnect"));
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(m_Session.IsRestored(), 0);
  EXPECT_FALSE(IsSectionShown(RECONNECT_DIALOG));
}

// Every answer that one packet holds acts: a record and its deletion together end the session
// with the record deleted, before any window is built for it.
TEST_F(Reconnect, EveryAnswerOfOnePacketActs) {
  Answer("GetReconnectInfo", xFakeRecordText([](CKCBL& r) {
           CHugeFixedPoint<10, 10> money("12.5");
           r.NewItem("ReconnectAnswer", KEND);
           r.NewItem("Success", KMONEY, &money, KLONG, kTable, KEND);
           r.NewItem("DeleteReconnect", KEND);
         }));
  bool windowSeen = false;
  Autopilot().EachPass([&](int32_t) { windowSeen = windowSeen || IsSectionShown(RECONNECT_DIALOG); });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(m_Session.IsRestored(), 0);
  EXPECT_FALSE(windowSeen);
  EXPECT_TRUE(m_Messages.empty());
}

TEST_F(Reconnect, GoingBackRestoresTheTable) {
  Answer("GetReconnectInfo", AnswerRecord("12.5", kTable));
  Answer("RestoreReconnect", Created(kTable + 1));
  PressWhenShown(RECONNECT_BACK);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(m_Session.IsRestored(), 1);
  EXPECT_EQ(m_Session.GetRejoinTableId(), kTable + 1);
  EXPECT_EQ(m_Session.GetGameId(), 3000);
  EXPECT_NE(m_Text.find("Royal Roulette"), std::string::npos) << m_Text;
  EXPECT_NE(m_Text.find("12.50"), std::string::npos) << m_Text;
  EXPECT_NE(m_BackState, XGUI_DISABLED);
  EXPECT_FALSE(IsSectionShown(RECONNECT_DIALOG));
  EXPECT_EQ(Received("RestoreReconnect"), 1u);
}

TEST_F(Reconnect, DroppingDeletesTheRecordAndCancellingEndsWithoutAnswer) {
  Answer("GetReconnectInfo", AnswerRecord("0", kTable));
  Answer("DeleteReconnect", Keyword("DeleteReconnect"));
  PressWhenShown(RECONNECT_DROP);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(m_Session.IsRestored(), 0);
  // A zero amount: the short text, without an amount.
  EXPECT_EQ(m_Text, std::string("Your last game of Royal Roulette") +
                        " ended before its round did. Go back to the table, or drop it?");

  PressWhenShown(RECONNECT_CANCEL);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(m_Messages.empty());
}

TEST_F(Reconnect, AGameNoLongerInstalledCannotBeRejoined) {
  Answer("GetReconnectInfo", AnswerRecord("3", 9005));
  Answer("DeleteReconnect", Keyword("DeleteReconnect"));
  // The disabled button pressed all the same changes nothing; then the record is dropped.
  PressWhenShown(RECONNECT_BACK);
  Autopilot().Press(RECONNECT_DIALOG, RECONNECT_DROP);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(m_Session.IsRestored(), 0);
  EXPECT_NE(m_Text.find(RECONNECT_UNINSTALLED), std::string::npos) << m_Text;
  EXPECT_EQ(m_BackState, XGUI_DISABLED);
  EXPECT_EQ(Received("RestoreReconnect"), 0u);
}

TEST_F(Reconnect, UnreadableAnswersShowTheirMessageAndEndTheSession) {
  const std::string longText(10000, 'm');
  struct SCase {
    const char* m_Name;
    std::string m_Record;
    std::string m_Shown;
  };
  // Without a message of its own, the refusal's standing text.
  const char* refusal = GetMainResources()->GetResString(STR_RECONNECT_REFUSED);
  ASSERT_TRUE(refusal && refusal[0]);
  const std::string refused = refusal;
  const SCase cases[] = {
      {"no success", Keyword("ReconnectAnswer"), refused},
      {"mistyped", xFakeRecordText([](CKCBL& r) {
         r.NewItem("ReconnectAnswer", KEND);
         r.NewItem("Success", KSTRING, "lots", KSTRING, "of", KEND);
         r.NewItem("Message", KSTRING, "Not now", KEND);
       }),
       "Not now"},
      {"long message", xFakeRecordText([&](CKCBL& r) {
         r.NewItem("ReconnectAnswer", KEND);
         r.NewItem("Message", KSTRING, longText.c_str(), KEND);
       }),
       std::string(RECONNECT_MESSAGE_LENGTH, 'm')},
      {"table 0", AnswerRecord("5", 0), refused},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    m_Messages.clear();
    Answer("GetReconnectInfo", c.m_Record);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(m_Messages[0], c.m_Shown);
  }
}

TEST_F(Reconnect, SilenceEndsTheSessionAfterTheAnswerTimeOut) {
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(m_Messages.size(), 1u);
  EXPECT_EQ(m_Messages[0], "The casino did not answer. Please try again later.");
  EXPECT_EQ(Received("GetReconnectInfo"), 1u);
}

TEST_F(Reconnect, ALostLinkEndsTheSessionWithoutAMessage) {
  ASSERT_TRUE(m_Hosted.Order("close"));
  m_AwaitClose = true;
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(m_Messages.empty());
}

TEST_F(Reconnect, WithoutANodeOrALinkNothingIsAsked) {
  EXPECT_EQ(m_Session.Run(nullptr, m_pNode.get(), &m_Link), 0);
  EXPECT_EQ(m_Session.Run(m_Hosted.Link(), nullptr, &m_Link), 0);
}
}  // namespace
