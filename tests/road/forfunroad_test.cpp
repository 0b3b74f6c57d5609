// Play for fun from the start screen to the lobby and out again, as the program runs it: a click
// on "Play for fun", the member form of the first start (which makes "vorrin"), the lobby with its
// balance, the quit confirmation's yes. A second start in the same folder logs in without the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/lobby/tablejoinview.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/mainclient.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/scrolltext.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/font.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/png.h"
#include "support/pyoracle.h"
#include "support/tables.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
// Passes a choice on the start screen has to take the player on (far more than it needs).
constexpr int32_t kChoicePasses = 500;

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
        .When([this] { return ++m_Drawn > kDrawPasses; }, [this] { m_Picture = ShownPicture(); }, "the lobby drawn")
        .Click(IDD_LOBBY, XCNTRL_CLOSE_BOX)
        .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  }
  bool Sent(const std::string& keyword) const {
    return std::find(m_Sent.begin(), m_Sent.end(), keyword) != m_Sent.end();
  }

  static constexpr int32_t XCNTRL_CLOSE_BOX = 1002;
  // Passes after the texts are set until the lobby's controls are on the screen.
  static constexpr int32_t kDrawPasses = 10;
  std::string m_Balance, m_Name;
  std::string m_Nickname;
  int32_t m_Drawn = 0;
  TRgbImage m_Picture;
};

struct SProbe {
  const char* m_What;
  int m_Left, m_Top, m_Right, m_Bottom;
};

double SameShare(const TRgbImage& a, const TRgbImage& b, const SProbe& probe) {
  return SamePixelShare(a, b, probe.m_Left, probe.m_Top, probe.m_Right, probe.m_Bottom);
}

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
  // The login is the machine's account "vorrin"; the lobby names the player by his nickname.
  EXPECT_EQ(m_Name, "Ace");
  for (const char* file : {"cam.cas", "c2user.stova", "options.cfg"}) EXPECT_TRUE(fs::exists(m_Folder.File(file))) << file;
  EXPECT_TRUE(m_pLaunches->m_Started.empty()) << "nothing relaunched";

  NextStart();
  bool formShown = false;
  Pilot().EachPass([&](int32_t) { formShown = formShown || IsSectionShown(IDD_MEMBERINFO); });
  Pilot().Click(kStartScreen, kPlayForFun);
  m_Drawn = 0;
  LookAtTheLobbyAndLeave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_FALSE(formShown);
  EXPECT_NE(std::find(m_States.begin(), m_States.end(), MC_LOBBY), m_States.end());
  EXPECT_EQ(m_Balance, "$5000.00");
}

// A slow frame (the program still loading behind its start screen, a busy machine) may take a
// player's press and its release together: the click counts all the same.
TEST_F(ForFunRoad, AClickWhosePressAndReleaseComeInOneFrameIsTaken) {
  bool formShown = false;
  Pilot().When([] { return IsSectionShown(kStartScreen); },
               [this] {
                 int32_t x = 0, y = 0;
                 ControlCentre(kStartScreen, kPlayForFun, x, y);
                 Pilot().QueueQuickClick(x, y);
               },
               "a quick click on Play for fun");
  Pilot().When([this] { return IsSectionShown(IDD_MEMBERINFO) || Pilot().Passes() > kChoicePasses; },
               [&] {
                 formShown = IsSectionShown(IDD_MEMBERINFO);
                 if (!formShown) Pilot().QuitAfter(Pilot().Passes());
               },
               "the member form, or the start screen still");
  FillMemberForm(Pilot());
  Pilot().Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  LookAtTheLobbyAndLeave();
  RunMain();
  EXPECT_TRUE(formShown) << "the click on Play for fun was lost";
  EXPECT_NE(std::find(m_States.begin(), m_States.end(), MC_LOBBY), m_States.end());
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
  EXPECT_EQ(m_Name, "Queen");
  EXPECT_EQ(RunPythonTool("stova_rows.py", m_Folder.File("c2user.stova") +
                                               "\nSELECT nickname, free_text, first_name FROM users WHERE name = 'vorrin'"),
            (std::vector<std::string>{Hex("Queen") + "\t" + Hex("Blackjack on Sundays") + "\t" + Hex("Ann")}));
}

// The room of the regular table, reached from the lobby by its game menu's "Join a table", shows
// the player by the nickname he typed, as the lobby does, not by the machine's account.
TEST_F(ForFunRoad, TheRoomNamesThePlayerByHisNickname) {
  constexpr int32_t kRegularMenu = 1020000, kMenuJoin = 910;
  std::string roomName;
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); }, [] {},
            "the lobby")
      .Click(IDD_LOBBY, kRegularMenu)
      .Click(IDD_LOBBY, kRegularMenu + kMenuJoin)
      .When([] { return IsSectionShown(TABLEVIEW_WINDOW) && !ControlText(TABLEVIEW_WINDOW, TABLEJOIN_PLAYER_NAME).empty(); },
            [&] { roomName = ControlText(TABLEVIEW_WINDOW, TABLEJOIN_PLAYER_NAME); }, "the room with the player")
      .Click(TABLEVIEW_WINDOW, TABLEVIEW_CANCEL)
      .When([] { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(TABLEVIEW_WINDOW); }, [] {}, "the lobby again");
  LookAtTheLobbyAndLeave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(roomName, "Ace");
}

// Each text of the for-fun lobby whole in its place as the controls draw it (a single line drops
// the words past its width), the game menus' names clear of the diamonds at their plates' ends,
// and no value left a dash or a blank: for fun there is neither bonus nor pending money, and no
// comp waits.
TEST_F(ForFunRoad, TheLobbysTextsAreWholeAndItsValuesRead) {
  constexpr int32_t kFirstGameMenu = 1020000, kLastGameMenu = 1022000;
  // The plate's end diamonds stand 16 pixels in from each end, 5 pixels wide on each side.
  constexpr int32_t kDiamondRoom = 2 * (16 + 5 + 2);
  std::vector<std::string> cut;
  std::map<int32_t, std::string> values;
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); },
            [&] {
              CDialog* lobby = ShownSection(IDD_LOBBY);
              for (lobby->CntrlFirst(); lobby->CntrlExists(); lobby->CntrlNext()) {
                CControlBase* control = static_cast<CWindowBase*>(lobby)->GetCntrl();
                const char* text = control->GetUnHashedBuffer(0);
                // The news line runs through its place.
                if (!text || !*text || control->GetState() == XGUI_HIDDEN || dynamic_cast<CScrollText*>(control)) continue;
                CFont* font = control->GetLook().m_pFont ? control->GetLook().m_pFont : xWinCtrl()->GetDefaultFont();
                int32_t width = 0, height = 0;
                control->GetSize(width, height);
                const int32_t id = control->GetID();
                const int32_t bevel = (control->GetFlags() & CNTRL_EXTRUDED) ? control->GetLook().m_Bevel : 0;
                const int32_t room = width - 2 * (bevel + 2) - (id >= kFirstGameMenu && id <= kLastGameMenu ? kDiamondRoom : 0);
                if (font->GetTextWidth(text, -1, -1, TEXT_SINGLELINE) > room)
                  cut.push_back(std::to_string(id) + " \"" + text + "\"");
              }
              for (const int32_t id : {IDC_LOBBY_BALANCE2, IDC_LOBBY_BALANCE3, IDC_LOBBY_REFUND_AMOUNT, IDC_LOBBY_REFUND_COUNT})
                values[id] = ControlText(IDD_LOBBY, id);
            },
            "read the lobby's texts");
  LookAtTheLobbyAndLeave();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
  EXPECT_EQ(values, (std::map<int32_t, std::string>{{IDC_LOBBY_BALANCE2, "$0.00"},
                                                    {IDC_LOBBY_BALANCE3, "$0.00"},
                                                    {IDC_LOBBY_REFUND_AMOUNT, "$0.00"},
                                                    {IDC_LOBBY_REFUND_COUNT, "0"}}));
}

// The lobby of docs/lobby/lobby.png, taken by scripts/lobby-shots from the real window under Xvfb,
// is the lobby the headless display draws: its header, the felt of its rewards panel and the new
// player's balance, pixel for pixel (the news line, the slide shows and the spinning chip move, and
// the name above the balance is the nickname each typed).
TEST_F(ForFunRoad, TheLobbyOfTheXvfbPictureIsTheOneDrawnHeadless) {
  TRgbImage shot;
  ASSERT_TRUE(ReadPng(std::string(VorrinTestDataDir()) + "/../../docs/lobby/lobby.png", &shot));
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot().Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  LookAtTheLobbyAndLeave();
  EXPECT_EQ(RunMain(), 1);
  ASSERT_EQ(m_Picture.width, shot.width);
  ASSERT_EQ(m_Picture.height, shot.height);
  for (const SProbe& probe : {SProbe{"the header's title", 120, 10, 410, 50}, SProbe{"the rewards' felt", 356, 480, 786, 506},
                              SProbe{"the balance", 440, 21, 630, 43}})
    EXPECT_GE(SameShare(m_Picture, shot, probe), 0.99) << probe.m_What;
}

}  // namespace
