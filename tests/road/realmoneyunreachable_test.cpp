// Real money where no operator's server answers (the installed folder's info servers are this
// machine's, where nothing listens): the player is told, and comes back to the start screen to
// choose again, from its own button and from the for-fun lobby's "Play for real money" alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/login/loginids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/connection/messagewindow.h"
#include "forfunlobby.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"

namespace {

constexpr int32_t kCloseBox = 1002;

class RealMoneyUnreachable : public CRoadTest {
 protected:
  // The login for real money, the notice that no server answers, its OK, the start screen again
  // and its close box.
  void TryRealMoneyAndComeBack() {
    Pilot()
        .Type(IDD_LOGIN, IDC_LOGIN_NAME, "vera")
        .Type(IDD_LOGIN, IDC_LOGIN_PASSWORD, "s3cret")
        .Click(IDD_LOGIN, IDC_LOGIN_OK)
        .When([] { return IsSectionShown(MESSAGEWINDOW_PLAIN); },
              [this] { m_Notice = ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT); }, "the notice")
        .Click(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK)
        .When([] { return IsSectionShown(IDD_STARTSCREEN_ID) && !IsSectionShown(MESSAGEWINDOW_PLAIN); }, [] {},
              "the start screen again")
        .Click(IDD_STARTSCREEN_ID, kCloseBox);
  }
  bool CameBackToTheStart() const {
    const auto connect = std::find(m_States.begin(), m_States.end(), MC_CONNECTINFO);
    return connect != m_States.end() && std::find(connect, m_States.end(), MC_STARTUP) != m_States.end();
  }

  static constexpr int32_t IDD_STARTSCREEN_ID = 4000;
  std::string m_Notice;
};

TEST_F(RealMoneyUnreachable, TheStartScreensButtonComesBackToTheStartScreen) {
  Pilot().Click(IDD_STARTSCREEN_ID, IDB_REAL);
  TryRealMoneyAndComeBack();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(m_Notice, "Unable to connect. Please try again later...");
  EXPECT_TRUE(CameBackToTheStart());
  EXPECT_EQ(m_Steps.back(), MC_STEP_QUIT) << "the start screen's close box ended the program";
  EXPECT_TRUE(m_pLaunches->m_Started.empty()) << "nothing relaunched";
}

TEST_F(RealMoneyUnreachable, TheForFunLobbysButtonComesBackToTheStartScreen) {
  ToTheForFunLobby(Pilot());
  Pilot().Click(IDD_LOBBY, IDC_LOBBY_PLAYREAL);
  EXPECT_EQ(RunMain(), 1);
  // The for-fun session ends and the updater starts the casino again for real money.
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_EQ(m_pLaunches->m_Started[0].back(), "IDB_REAL");

  NextStart();
  TryRealMoneyAndComeBack();
  EXPECT_EQ(RunMain({"IDB_REAL"}), 1);
  EXPECT_EQ(m_Notice, "Unable to connect. Please try again later...");
  EXPECT_TRUE(CameBackToTheStart());
  EXPECT_EQ(m_Steps.back(), MC_STEP_QUIT);
}

}  // namespace
