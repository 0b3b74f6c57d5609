// Real money from the command line's seven words to the lobby and out again, as the program runs
// it, against the fake broker, the fake user process (under TLS) and the fake chat server, each a
// process of its own on 127.0.0.1, with a running installer beside the casino: the login typed
// into its dialog, the agreement accepted, the lobby's chat, the lobby; leaving asks the casino
// first and, with its answer or after the wait's time, tells the user process and the installer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "casino/mainclient/clientstates.h"
#include "platform/modules/modules.h"
#include "realmoneyfixture.h"
#include "casino/mainclient/restartnotice.h"
#include "support/controlreaders.h"

namespace {

class RealMoneyRoad : public CRealMoneyRoadTest {};

TEST_F(RealMoneyRoad, TheCommandLineLeadsThroughTheBrokerTheLoginAndTheChatToTheLobbyAndTheCasinosWordOut) {
  ASSERT_TRUE(m_UserProcess.Order("answer XML " + Hex(kQuitAnswer)));
  m_AwaitQuitAnswer = true;
  PaceThePeers();
  ToTheLobbyAndLeave();
  EXPECT_EQ(RunMain(Words()), 1);
  EXPECT_EQ(m_States, (std::vector<int32_t>{MC_CLOSESTARTSCREEN, MC_CAMPAIGN, MC_LOGINDIALOG, MC_MODULELIST, MC_BROKER,
                                             MC_LOGIN, MC_AGREEMENT, MC_CHATSTART, MC_CHATCONNECT, MC_SYSINFO,
                                             MC_OFFLINELOG, MC_PREPAREGUI, MC_CREATEGUI, MC_LOBBY, MC_QUITREQUEST,
                                             MC_QUITCONFIRM, MC_PREEXIT, MC_USERQUIT}));
  EXPECT_EQ(m_Name, "vera");
  EXPECT_TRUE(m_ChatAtLobby) << "the lobby has its chat";
  ASSERT_TRUE(m_UserProcess.WaitFor("record " + Hex("UserQuit")));
  const std::vector<std::string> received = Received();
  for (const char* keyword : {"Login", "GetPlayerInfo", "BalanceInfo", "XML", "UserQuit"})
    EXPECT_TRUE(Has(received, keyword)) << keyword;
  EXPECT_TRUE(m_Installer.WaitFor("got 32769 6 0")) << "the installer told of the quit";
}

TEST_F(RealMoneyRoad, WithoutTheCasinosWordTheWaitEndsAfterItsTime) {
  PaceThePeers();
  ToTheLobbyAndLeave();
  std::string notice;
  Pilot().Do(kNotice, [&](CDialog&) { notice = ControlText(kNotice, kNoticeText); }, "read").Press(kNotice, kNoticeOk);
  EXPECT_EQ(RunMain(Words()), 1);
  ASSERT_GE(m_States.size(), 3u);
  EXPECT_EQ(std::vector<int32_t>(m_States.end() - 3, m_States.end()),
            (std::vector<int32_t>{MC_QUITCONFIRM, MC_PREEXIT, MC_USERQUIT}));
  EXPECT_EQ(notice, "The casino did not confirm your leave in time. The casino closes now; your balance is safe.");
  ASSERT_TRUE(m_UserProcess.WaitFor("record " + Hex("UserQuit")));
  EXPECT_TRUE(Has(Received(), "XML")) << "the casino was asked";
}

// The user process drops the link while the player idles in the lobby: the notice counts the ten
// seconds down, the loop ends, and the program hands the updater the relaunch text: the seven
// words again and the casino's own path to restart.
TEST_F(RealMoneyRoad, ALinkDroppedInTheLobbyRestartsTheCasinoThroughTheUpdaterWithItsWords) {
  PaceThePeers();
  CRestartNotice notice;
  notice.Watch(Pilot());
  bool dropped = false;
  // The drop travels in real time: the lobby's passes after the order are paced.
  Pilot().EachPass([&](int32_t) {
    CMainClient* client = GetMainClient();
    if (dropped && client && client->m_nState == MC_LOBBY) usleep(1000);
  });
  Pilot()
      .SetText(IDD_LOGIN, IDC_LOGIN_NAME, "vera")
      .SetText(IDD_LOGIN, IDC_LOGIN_PASSWORD, "secret")
      .Press(IDD_LOGIN, IDC_LOGIN_OK)
      .Press(IDD_LICENSE, LICENSE_ACCEPTED)
      .When([] { return GetMainClient()->m_nState == MC_LOBBY && IsSectionShown(IDD_LOBBY); },
            [&] { dropped = m_UserProcess.Order("close"); }, "in the lobby, the link dropped");
  m_pLaunches->m_Started.clear();
  const std::vector<std::string> words = Words();
  EXPECT_EQ(RunMain(words), 1);
  EXPECT_TRUE(dropped);
  ASSERT_FALSE(m_States.empty());
  EXPECT_EQ(m_States.back(), MC_WAITRESTART);
  EXPECT_EQ(notice.m_Caption, "You were disconnected");
  EXPECT_EQ(notice.m_Texts, CRestartNotice::Countdown(10));
  std::vector<std::string> update{"./update"};
  update.insert(update.end(), words.begin(), words.end());
  update.push_back("updateconf=sleep=0,silent=0,restart_app=" + PlatformProgramPath() + ",");
  EXPECT_EQ(m_pLaunches->m_Started, (std::vector<std::vector<std::string>>{update}));
}

}  // namespace
