// Play for fun from the start screen to the lobby and out again, as the program runs it: a click
// on "Play for fun", the member form of the first start (which makes "vorrin"), the lobby with its
// balance, the quit confirmation's yes. A second start in the same folder logs in without the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/mainclient.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/pyoracle.h"
#include "support/tables.h"

namespace {
namespace fs = std::filesystem;

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;

class ForFunRoad : public CRoadTest {
 protected:
  // The lobby as the player sees it once it stands, then its quit and the confirmation's yes.
  void LookAtTheLobbyAndLeave() {
    Pilot()
        .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); },
              [this] {
                m_Balance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE);
                m_Name = ControlText(IDD_LOBBY, IDC_LOBBY_NAME);
              },
              "the lobby with its balance")
        .Click(IDD_LOBBY, XCNTRL_CLOSE_BOX)
        .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  }
  bool Sent(const std::string& keyword) const {
    return std::find(m_Sent.begin(), m_Sent.end(), keyword) != m_Sent.end();
  }

  static constexpr int32_t XCNTRL_CLOSE_BOX = 1002;
  std::string m_Balance, m_Name;
  std::string m_Nickname;
};

TEST_F(ForFunRoad, TheFirstStartMakesVorrinThroughTheFormAndTheSecondGoesStraightToTheLobby) {
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot().Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  LookAtTheLobbyAndLeave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(m_Steps, (std::vector<int32_t>{MC_STEP_CAMPAIGNCODE, MC_STEP_SHOWSTART, MC_STEP_STARTDIALOG,
                                            MC_STEP_FORFUN}));
  EXPECT_EQ(m_States, (std::vector<int32_t>{MC_STARTUP, MC_CLOSESTARTSCREEN, MC_CAMPAIGN, MC_LOGINDIALOG,
                                             MC_MODULELIST, MC_LOGIN, MC_PREPAREGUI, MC_CREATEGUI, MC_LOBBY,
                                             MC_QUITREQUEST, MC_QUITCONFIRM, MC_USERQUIT}));
  EXPECT_TRUE(Sent("GetPlayerInfo"));
  EXPECT_TRUE(Sent("BalanceInfo"));
  EXPECT_TRUE(Sent("UserQuit"));
  EXPECT_EQ(m_Balance, "$5000.00");
  EXPECT_EQ(m_Name, "vorrin");
  for (const char* file : {"cam.cas", "c2user.stova", "options.cfg"}) EXPECT_TRUE(fs::exists(m_Folder.File(file))) << file;
  EXPECT_TRUE(m_pLaunches->m_Started.empty()) << "nothing relaunched";

  NextStart();
  bool formShown = false;
  Pilot().EachPass([&](int32_t) { formShown = formShown || IsSectionShown(IDD_MEMBERINFO); });
  Pilot().Click(kStartScreen, kPlayForFun);
  LookAtTheLobbyAndLeave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_FALSE(formShown);
  EXPECT_NE(std::find(m_States.begin(), m_States.end(), MC_LOBBY), m_States.end());
  EXPECT_EQ(m_Balance, "$5000.00");
}

// The member details from the lobby for fun: the local user process serves the dialog, a new
// nickname is saved in the player database and taken into the login, the lobby comes back.
TEST_F(ForFunRoad, TheMemberDetailsFromTheLobbyAreSavedByTheLocalProcess) {
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby")
      .Press(IDD_LOBBY, IDC_INFODESK_DETAILS)
      .When([] { return IsSectionShown(IDD_MEMBERINFO) && ControlText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME) == "Ace"; },
            [] {}, "the stored details")
      .SetText(IDD_MEMBERINFO, IDC_MEMBER_NICKNAME, "Queen")
      .SetText(IDD_MEMBERINFO, IDC_MEMBER_FREETEXT, "Blackjack on Sundays")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return !IsSectionShown(IDD_MEMBERINFO) && IsSectionShown(IDD_LOBBY); },
            [this] {
              const CMainClient* client = GetMainClient();
              m_Nickname = client && client->m_pLoginSession ? client->m_pLoginSession->m_Nickname : "";
            },
            "the lobby again");
  LookAtTheLobbyAndLeave();
  EXPECT_EQ(RunMain(), 1);
  const std::vector<int32_t> lobbyRoad = {MC_LOBBY, MC_MEMBERINFO, MC_LOBBY, MC_QUITREQUEST};
  EXPECT_NE(std::search(m_States.begin(), m_States.end(), lobbyRoad.begin(), lobbyRoad.end()), m_States.end());
  EXPECT_EQ(std::count(m_Sent.begin(), m_Sent.end(), "SetUserInfo"), 2) << "the form's and the lobby's";
  EXPECT_EQ(m_Nickname, "Queen");
  EXPECT_EQ(m_Name, "vorrin");
  EXPECT_EQ(RunPythonTool("stova_rows.py", m_Folder.File("c2user.stova") +
                                               "\nSELECT nickname, free_text, first_name FROM users WHERE name = 'vorrin'"),
            (std::vector<std::string>{Hex("Queen") + "\t" + Hex("Blackjack on Sundays") + "\t" + Hex("Ann")}));
}

}  // namespace
