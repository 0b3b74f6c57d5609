// The module quillet.so of the install folder, loaded through the client's loader as the client
// loads it, against the fake user process: in process beside the client's info node, and as a
// process of its own over a loopback TLS link with the node the client asks for.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/playerhistory/playerhistorydll.h"
#include "gamehistorydisplay.h"
#include "historyrow.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/slider.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commtcp.h"
#include "support/comm/peerprocesses.h"
#include "support/tlstrust.h"
#include "testview.h"
#include "windowfixture.h"
#include "support/testpaths.h"

namespace {
using TWindowHook = CPlayerHistory* (*)();
using TViewHook = THistoryViewMaker (*)(const char*, THistoryViewMaker);

class HistoryModule : public CHistoryWindowTest {
 protected:
  void SetUp() override {
    CHistoryWindowTest::SetUp();
    ASSERT_EQ(m_Dll.LoadDll(), 1);
    m_Window = reinterpret_cast<TWindowHook>(m_Dll.GetSymbol("QuilletWindow"));
    auto views = reinterpret_cast<TViewHook>(m_Dll.GetSymbol("QuilletSetViewMaker"));
    ASSERT_NE(m_Window, nullptr);
    ASSERT_NE(views, nullptr);
    // The tests' round view stands for blackjack and the four-reel game inside the module too.
    for (const char* view : {"C4rdHistory", "CBlackJackHistory"})
      m_Replaced.emplace_back(view, views(view, xMakeHistoryView<CTestHistoryView>));
  }
  void TearDown() override {
    if (auto views = reinterpret_cast<TViewHook>(m_Dll.GetSymbol("QuilletSetViewMaker")))
      for (const auto& [view, maker] : m_Replaced) views(view, maker);
    m_Dll.Exit();
    CHistoryWindowTest::TearDown();
  }

  // Frames of the module until done(); the real-time limit only guards against a hang.
  bool Frames(const std::function<bool()>& done, const std::function<void()>& pump = {}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      xHandler();
      if (pump) pump();
      m_Fake.Ticker();
      m_Handler = m_Dll.Handler();
      if (done()) return true;
    }
    return false;
  }

  // The loader keeps the name's pointer: the name lives as long as the loader.
  const std::string m_ModulePath = std::string(VORRIN_DIST_DIR) + "/quillet.so";
  CPlayerHistoryDll m_Dll{m_ModulePath.c_str()};
  TWindowHook m_Window = nullptr;
  int32_t m_Handler = 1;
  std::vector<std::pair<const char*, THistoryViewMaker>> m_Replaced;
};

TEST_F(HistoryModule, InProcessItListsOpensAndClosesASession) {
  Seed();
  ASSERT_EQ(m_Dll.Init(&m_Node, static_cast<int32_t>(m_Player), 1020007), 1);
  CPlayerHistory* window = m_Window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Frames([&] { return !window->IsRequestPending(); }));
  EXPECT_EQ(m_Handler, 1) << "the window stays";
  EXPECT_EQ(window->GetGameFilter(), 1020000);
  const int32_t blackjack = 1 + (kSessions - 1 + 2) / 3;  // the long session and every third
  EXPECT_EQ(window->GetTotalRows(), blackjack);
  CGameHistoryDisplay* list = window->GetView();
  ASSERT_NE(list, nullptr);
  const int32_t newest = list->GetNumRows() - 1;  // shown last
  ASSERT_EQ(list->GetRow(newest)->FirstRecord()->m_SessionId, 120);
  Press(IDC_HISTORY_NEXTROUND);
  // The long session opened by a click on its row, scrolled to the grid's last.
  auto* slider = dynamic_cast<CSlider*>(window->GetCtrl(IDC_HISTORY_SLIDER));
  ASSERT_NE(slider, nullptr);
  slider->SetValue(newest - 14);
  ClickRow(14, window);
  EXPECT_EQ(window->GetSessionId(), 120);
  ASSERT_TRUE(Frames([&] { return !window->IsRequestPending(); }));
  ASSERT_NE(window->GetView(), nullptr);
  EXPECT_EQ(window->GetView()->GetGameId(), 1020000);
  EXPECT_EQ(window->GetRecords().GetNumNodes(), 50);
  Press(IDC_HISTORY_CLOSE);
  ASSERT_TRUE(Frames([&] { return m_Handler == 0; }));
  EXPECT_EQ(m_Dll.Exit(), 1);
  EXPECT_EQ(m_Dll.Loaded(), 0);
}

// The fake runs in a process of its own, on the database seeded here. With both ends of the link
// in one process, each record would also reach the fake's node without the link, and the link
// on each side, whose far side knows a node of that name, would route it back over the other
// again and again: the fake took over a thousand requests for these four.
TEST_F(HistoryModule, OverTheLoopbackLinkTheRepliesComeOnTheNodeTheClientAskedFor) {
  Seed();
  CTrustTestAuthority trust;
  const STestCertificateFiles& certificate = TestServerCertificate();
  ASSERT_TRUE(certificate.Made());
  CUserProcessPeer fake;
  ASSERT_TRUE(fake.Start(certificate));
  ASSERT_TRUE(fake.Order("history " + m_Dir->File("userprocess")));
  CCommRemoteClient link;
  ASSERT_EQ(link.SetRemoteLocation("127.0.0.1", fake.Port()), 1);
  link.SetObjName("ClientCommToUserProcess");
  link.SetPacketTypes(1, 1);
  link.SetEncryption(1);
  ASSERT_EQ(link.Startup(), 1);
  ASSERT_EQ(link.Connect(), 1);
  ASSERT_TRUE(Frames([&] { return link.IsConnected() != 0; }, [&] { link.NonBlockedConnectHandler(); }));
  auto pump = [&] { link.NonBlockedHandler(); };
  ASSERT_EQ(link.SendRawData("RequestNode", 12), 1);
  ASSERT_TRUE(fake.WaitFor("node " + std::to_string(fake.Port()), 1, pump));
  CCommNode node;
  node.SetLog(0);
  ASSERT_EQ(node.SetId(fake.Port()), 1);
  ASSERT_EQ(node.SetName("InfoNode"), 1);
  ASSERT_EQ(node.InitCommNode(CNODE_CLIENT), 1);
  node.m_RecvKCBL.RestartMode(1);
  ASSERT_EQ(link.HasCommNode(&node), 1);

  ASSERT_EQ(m_Dll.Init(&node, static_cast<int32_t>(m_Player), -1), 1);
  CPlayerHistory* window = m_Window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Frames([&] { return !window->IsRequestPending(); }, pump));
  EXPECT_EQ(window->GetTotalRows(), kSessions);
  EXPECT_EQ(window->GetView()->GetNumRows(), 51);
  for (int32_t page = 0; page < 2; ++page) {
    Press(IDC_HISTORY_NEXTPAGE);
    ASSERT_TRUE(Frames([&] { return !window->IsRequestPending(); }, pump));
  }
  EXPECT_EQ(window->GetStartRow(), 100);
  EXPECT_STREQ(window->GetCtrl(IDC_HISTORY_PAGE)->GetTextBuffer(0), "Page 3/3");
  window->RequestSession(118, 0, -1);
  ASSERT_TRUE(Frames([&] { return !window->IsRequestPending(); }, pump));
  ASSERT_NE(window->GetView(), nullptr);
  EXPECT_EQ(window->GetView()->GetNumRows(), 4);
  // Each request reached the fake once: the first list, two pages, the session.
  EXPECT_EQ(fake.Count("answered PlayerHistory"), 4u);
  EXPECT_EQ(m_Dll.Exit(), 1);
  node.ExitCommNode();
  link.Disconnect();
}

}  // namespace
