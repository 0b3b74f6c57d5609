// State 6 against the fake broker and the fake user process, each a process of its own on
// 127.0.0.1: the progress dialog while the link is made, the info node and the link taken over
// with the lobby's raw hook on the link, and a refusal that leads to the user quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "casino/login/loginids.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/clientstates.h"
#include "casino/startup/clientresources.h"
#include "mainclientfixture.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "support/autopilot.h"
#include "support/comm/peerprocesses.h"
#include "support/controlreaders.h"
#include "support/testca.h"
#include "support/tlstrust.h"

namespace {

constexpr int32_t kNotice = 16, kNoticeText = 12, kNoticeOk = 15;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

class BrokerState : public CMainClientTest {
 protected:
  void SetUp() override {
    CMainClientTest::SetUp();
    ASSERT_TRUE(TestServerCertificate().Made());
    ASSERT_TRUE(m_Broker.Start());
    ASSERT_TRUE(m_UserProcess.Start(TestServerCertificate()));
    // The waits count passes, and the road's bound the test clock, which each pass moves by a
    // frame; passes cost no real time, so both are given enough that only the peers' real answers
    // end them.
    EditMainScript("NETWORKMAXTIMEOUT = 2000", "NETWORKMAXTIMEOUT = 1000000\n    BROKERMAXTIME = 4000000000");
    // So is the autopilot's budget: the peers are reached in real time, and a busy machine spent
    // the common 3000 quick passes before the link was up.
    Autopilot(100 * CAutopilot::kDefaultBudget);
  }
  // A real-money client whose login dialog was accepted, at the broker state.
  void AtTheBroker() {
    ASSERT_NE(MakeClient(), nullptr);
    ASSERT_EQ(m_pClient->StartUp("127.0.0.1", m_Broker.Port(), "", 0, "", 0, nullptr, 0, 0), 1);
    m_pClient->m_pLoginSession = std::make_unique<LoginSession>();
    ASSERT_EQ(m_pClient->m_pLoginSession->ShowDialog(m_pClient->GetOptions(), nullptr, GetMainResources(), 0), 1);
    m_pClient->m_pLoginSession->SetStep(LOGIN_ACCEPTED);
    m_pClient->m_nState = MC_BROKER;
  }

  const CTrustTestAuthority m_Trust;
  CFakeBroker m_Broker;
  CUserProcessPeer m_UserProcess;
};

TEST_F(BrokerState, TheLinkAndTheNodeBecomeTheClientsAndTheLinksRawTextsReachTheLobby) {
  ASSERT_TRUE(m_Broker.Set("admit yes"));
  ASSERT_TRUE(m_Broker.Set("route 127.0.0.1 " + std::to_string(m_UserProcess.Port())));
  ASSERT_NO_FATAL_FAILURE(AtTheBroker());
  bool progressShown = false;
  Autopilot().EachPass([&](int32_t) { progressShown = progressShown || IsSectionShown(IDD_LOGIN_BUSY); });
  ASSERT_EQ(Frame(), 1);
  m_pPilot.reset();
  EXPECT_TRUE(progressShown);
  EXPECT_EQ(m_pClient->m_nState, MC_LOGIN);
  ASSERT_NE(m_pClient->m_pUserProcessLink, nullptr);
  CCommNode* node = m_pClient->GetInfoNode();
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName(), "InfoNode");
  EXPECT_EQ(node->GetId(), m_UserProcess.Port());
  // A ping of the user process is answered through the lobby's hook (in a state that does no
  // work of its own; the login would wait for its answer).
  m_pClient->m_nState = 29;
  ASSERT_TRUE(m_UserProcess.Order("raw 50696e6700"));
  const auto answered = [&] {
    for (const std::string& raw : m_UserProcess.Seen("raw "))
      if (Lower(raw) == "50696e6700") return true;
    return false;
  };
  EXPECT_TRUE(RunUntil(answered, [&] {
    Frame();
    m_UserProcess.Count("raw ");
  }));
}

// Cancel in the progress dialog, pressed at its drawn place while the broker keeps silent, ends the
// wait on the next pass: no notice, no link, the way out.
TEST_F(BrokerState, CancelWhileTheCasinoIsReachedEndsTheWaitAtOnce) {
  ASSERT_TRUE(m_Broker.Set("admit silent"));
  ASSERT_NO_FATAL_FAILURE(AtTheBroker());
  bool noticed = false;
  int32_t clickFrom = 0;
  Autopilot()
      .EachPass([&](int32_t) { noticed = noticed || IsSectionShown(kNotice); })
      .When(
          [&] {
            m_Broker.Drain(1);
            return !m_Broker.Seen("request mayenter").empty();
          },
          [&] { clickFrom = Autopilot().Passes(); }, "MayEnter sent")
      .Click(IDD_LOGIN_BUSY, IDC_LOGIN_CANCEL);
  ASSERT_EQ(Frame(), 1);
  const int32_t passes = Autopilot().Passes();
  EXPECT_TRUE(Autopilot().ScriptDone());
  m_pPilot.reset();
  // The step taken, the pointer's move, the press and the release, their delivery, and no more.
  ASSERT_GT(clickFrom, 0);
  EXPECT_LE(passes, clickFrom + 6);
  EXPECT_FALSE(noticed);
  EXPECT_EQ(m_pClient->m_nState, MC_USERQUIT);
  EXPECT_EQ(m_pClient->GetInfoNode(), nullptr);
  EXPECT_EQ(m_pClient->m_pUserProcessLink, nullptr);
}

TEST_F(BrokerState, ARefusalIsToldAndLeadsToTheUserQuitWithNothingLeft) {
  ASSERT_TRUE(m_Broker.Set("refuse The casino is closed"));
  ASSERT_NO_FATAL_FAILURE(AtTheBroker());
  std::string told;
  Autopilot().Do(kNotice, [&](CDialog&) { told = ControlText(kNotice, kNoticeText); }, "read").Press(kNotice, kNoticeOk);
  ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_USERQUIT);
  EXPECT_EQ(told, "The casino is closed");
  EXPECT_EQ(m_pClient->GetInfoNode(), nullptr);
  EXPECT_EQ(m_pClient->m_pUserProcessLink, nullptr);
  EXPECT_EQ(Frame(), 0);
}

// The road runs while the player is still typing in the login dialog: its failure waits until he
// says OK, however long he types, and then comes as the notice; it never lands under his keys.
TEST_F(BrokerState, AFailureWhileThePlayerTypesWaitsForHisOk) {
  ASSERT_TRUE(m_Broker.Set("refuse The casino is closed"));
  ASSERT_NO_FATAL_FAILURE(AtTheBroker());
  m_pClient->m_pLoginSession->SetStep(LOGIN_DIALOG);
  bool noticeWhileTyping = false, typing = true;
  int32_t passesAfterRefusal = 0;
  std::string told;
  Autopilot()
      .EachPass([&](int32_t) {
        if (typing && IsSectionShown(kNotice)) noticeWhileTyping = true;
      })
      .When(
          [&] {
            m_Broker.Drain(1);
            // The player types on for a good while after the refusal came.
            return !m_Broker.Seen("answered mayenter").empty() && ++passesAfterRefusal > 300;
          },
          [] {}, "the refusal, and the player still typing")
      .SetText(IDD_LOGIN, IDC_LOGIN_NAME, "vera")
      .SetText(IDD_LOGIN, IDC_LOGIN_PASSWORD, "secret")
      .Do(IDD_LOGIN, [&](CDialog&) { typing = false; }, "done typing")
      .Press(IDD_LOGIN, IDC_LOGIN_OK)
      .Do(kNotice, [&](CDialog&) { told = ControlText(kNotice, kNoticeText); }, "read")
      .Press(kNotice, kNoticeOk);
  ASSERT_EQ(Frame(), 1);
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_FALSE(noticeWhileTyping);
  EXPECT_EQ(told, "The casino is closed");
  EXPECT_EQ(m_pClient->m_nState, MC_USERQUIT);
}

// The player leaves from the login dialog while the road has failed behind it: no notice.
TEST_F(BrokerState, AFailureIsNotToldToAPlayerWhoLeftTheLoginDialog) {
  ASSERT_TRUE(m_Broker.Set("refuse The casino is closed"));
  ASSERT_NO_FATAL_FAILURE(AtTheBroker());
  m_pClient->m_pLoginSession->SetStep(LOGIN_DIALOG);
  bool noticed = false;
  Autopilot()
      .EachPass([&](int32_t) { noticed = noticed || IsSectionShown(kNotice); })
      .When(
          [&] {
            m_Broker.Drain(1);
            return !m_Broker.Seen("answered mayenter").empty();
          },
          [] {}, "the refusal")
      .Press(IDD_LOGIN, IDC_LOGIN_CANCEL);
  ASSERT_EQ(Frame(), 1);
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_FALSE(noticed);
  EXPECT_EQ(m_pClient->m_nState, MC_USERQUIT);
}

}  // namespace
