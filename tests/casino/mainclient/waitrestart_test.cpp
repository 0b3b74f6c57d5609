// The lost link (state 41): the notice counts the whole seconds down on the test clock, the
// client ends its loop with the restart asked for, and the program hands the updater the
// relaunch text. The link lost in the lobby, as the hosted fake user process closes it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientstates.h"
#include "casino/startup/relaunch.h"
#include "lobbyfixture.h"
#include "restartnotice.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/patience.h"

namespace {

class WaitRestart : public CLobbyTest {
 protected:
  void TearDown() override {
    // The hosted fake's link is the fake's; the client's node goes with the client.
    if (m_pClient) m_pClient->m_pUserProcessLink = nullptr;
    CLobbyTest::TearDown();
  }
  // The notice watched from the next pass on, what it showed before forgotten.
  void WatchNotice() {
    m_Notice = CRestartNotice();
    m_Notice.Watch(Autopilot());
  }
  static std::vector<std::string> Countdown(int32_t from) { return CRestartNotice::Countdown(from); }
  // State 41's pass; its result, with the test clock's ms it took.
  int32_t Wait(uint32_t& took) {
    m_pClient->m_nState = MC_WAITRESTART;
    const uint32_t start = xGetTime();
    const int32_t result = m_pClient->Ticker();
    took = xTimeDiff(start, xGetTime());
    return result;
  }

  // One pass as `main` runs it.
  int32_t Frames() {
    xHandler();
    return m_pClient->Ticker();
  }

  CRestartNotice m_Notice;
  uint32_t m_Start = 0;
};

// Ten seconds counted down whole, 10 to 1, under "You were disconnected"; then the loop ends
// with the restart asked for, and the program starts the updater with the start dialog's
// real-money button.
TEST_F(WaitRestart, TheNoticeCountsTheSecondsDownAndTheClientRestarts) {
  WatchNotice();
  uint32_t took = 0;
  EXPECT_EQ(Wait(took), 0);
  EXPECT_EQ(m_Notice.m_Caption, "You were disconnected");
  EXPECT_EQ(m_Notice.m_Texts, Countdown(10));
  EXPECT_GE(took, 10000u);
  EXPECT_LT(took, 10200u);
  EXPECT_EQ(m_pClient->m_bRestartClient, 1);
  EXPECT_EQ(m_pClient->GetClientMessage().IsOpen(), 0);
  EXPECT_FALSE(IsSectionShown(IDD_CLIENTMSG));

  SExitRequest request;
  request.m_RestartClient = m_pClient->m_bRestartClient != 0;
  m_pLaunches->m_Started.clear();
  EXPECT_EQ(StartRelaunch(ChooseRelaunch(request, SClientCommandLine{}, nullptr, 0)), 1);
  EXPECT_EQ(m_pLaunches->m_Started, (std::vector<std::vector<std::string>>{{"./update", "IDB_REAL"}}));
}

// WAIT_RESTART as the script gives it: 0 restarts at once without a notice; missing is ten
// seconds; 2500 ms count 3, 2, 1.
TEST_F(WaitRestart, TheWaitIsTheScriptsAndTenSecondsWithoutIt) {
  const struct {
    const char* m_Item;
    std::vector<std::string> m_Texts;
    uint32_t m_Took;
  } cases[] = {
      {"WAIT_RESTART = 0", {}, 0},
      {"; no wait given", Countdown(10), 10000},
      {"WAIT_RESTART = 2500", Countdown(3), 2500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Item);
    ASSERT_NO_FATAL_FAILURE(Restart("WAIT_RESTART = 10000", c.m_Item));
    WatchNotice();
    uint32_t took = 0;
    EXPECT_EQ(Wait(took), 0);
    EXPECT_EQ(m_Notice.m_Texts, c.m_Texts);
    EXPECT_GE(took, c.m_Took);
    EXPECT_LT(took, c.m_Took + 200);
    EXPECT_EQ(m_pClient->m_bRestartClient, 1);
    EditMainScript(c.m_Item, "WAIT_RESTART = 10000");
  }
}

// The player ends the wait three seconds in, by closing the notice or by closing the program's
// window: the countdown stops there, the notice goes and the client restarts at once.
TEST_F(WaitRestart, ThePlayerEndsTheWaitEarly) {
  const struct {
    const char* m_Name;
    void (*m_End)(CMainClient&, CAutopilot&);
  } cases[] = {
      {"the notice closed", [](CMainClient& client, CAutopilot&) { client.GetClientMessage().RequestClose(); }},
      {"the window closed", [](CMainClient&, CAutopilot& pilot) { pilot.QuitAfter(pilot.Passes()); }},
  };
  const auto* ending = &cases[0];
  bool ended = false;
  WatchNotice();
  Autopilot().EachPass([&](int32_t) {
    if (ended || !IsSectionShown(IDD_CLIENTMSG) || xTimeDiff(m_Start, xGetTime()) < 3000) return;
    ending->m_End(*m_pClient, Autopilot());
    ended = true;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Name);
    ending = &c;
    ended = false;
    xSetUserWantToQuit(0);
    m_pClient->m_bRestartClient = 0;
    m_Notice = CRestartNotice();
    m_Start = xGetTime();
    uint32_t took = 0;
    EXPECT_EQ(Wait(took), 0);
    EXPECT_GE(took, 3000u);
    EXPECT_LT(took, 3200u);
    const std::vector<std::string> all = Countdown(10);
    EXPECT_EQ(m_Notice.m_Texts, std::vector<std::string>(all.begin(), all.begin() + 4));
    EXPECT_EQ(m_pClient->m_bRestartClient, 1);
    EXPECT_EQ(m_pClient->GetClientMessage().IsOpen(), 0);
    EXPECT_FALSE(IsSectionShown(IDD_CLIENTMSG));
  }
  xSetUserWantToQuit(0);
}

// The user process closes the link while the client idles in its lobby: the next pass sees the
// link lost and waits for the restart.
TEST_F(WaitRestart, ALinkLostInTheLobbyLeadsToTheRestart) {
  ASSERT_NO_FATAL_FAILURE(StandOverLoopback());
  m_pClient->m_pUserProcessLink = m_Hosted.Link();
  m_pClient->m_nState = MC_LOBBY;
  ASSERT_EQ(Frames(), 1) << "the link stands";
  WatchNotice();
  ASSERT_TRUE(m_Hosted.Order("close"));
  // The close travels in real time; each pass of the client is one of the test clock.
  const auto end = std::chrono::steady_clock::now() + kTestPatience;
  int32_t more = 1;
  while (more && std::chrono::steady_clock::now() < end) {
    more = Frames();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(more, 0);
  EXPECT_EQ(m_pClient->m_nState, MC_WAITRESTART);
  EXPECT_EQ(m_pClient->m_bRestartClient, 1);
  EXPECT_EQ(m_Notice.m_Texts, Countdown(10));
}

}  // namespace
