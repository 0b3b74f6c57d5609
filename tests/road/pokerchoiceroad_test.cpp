// The poker clients installed beside the casino, as the program runs it: it reads them from the
// registry at its start, the list over the lobby offers them last installed first, and the one
// the player picks is started through the updater with the casino's own path, once the casino
// has closed. The list is asked for as the second client class's lobby asks for it (state 45).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/joinids.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/pokerclients.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/registry.h"
#include "platform/modules/modules.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kPokerOk = 101;

class PokerChoiceRoad : public CRoadTest {
 protected:
  static void Install(const std::string& key, const std::string& name, const std::string& path) {
    CRegKey client;
    ASSERT_EQ(client.Create(XREG_CURRENT_USER, (std::string(POKER_CLIENTS_KEY) + key + "\\").c_str()), 1);
    ASSERT_EQ(client.SetString("name", name.c_str()), 1);
    ASSERT_EQ(client.SetString("path", path.c_str()), 1);
  }
};

// Three clients installed; the list shows the last first, the player picks the second row ("Table
// King", the second installed), confirms the quit, and the updater is handed that client's path
// with the casino's own path to come back to.
TEST_F(PokerChoiceRoad, TheRowPickedIsTheClientTheUpdaterStartsWithTheCasinosPath) {
  ASSERT_NO_FATAL_FAILURE(Install("A", "Ace Poker", "/opt/ace/poker"));
  ASSERT_NO_FATAL_FAILURE(Install("B", "Table King", "/opt/king/poker"));
  ASSERT_NO_FATAL_FAILURE(Install("C", "River Room", "/opt/river/poker"));
  std::vector<std::string> rows;
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return GetMainClient()->m_nState == MC_LOBBY && IsSectionShown(IDD_LOBBY); },
            [] { GetMainClient()->m_nState = MC_STARTPOKER; }, "the lobby asks for the poker clients")
      .Do(IDD_POKER_CLIENTS,
          [&](CDialog& d) {
            auto* list = dynamic_cast<CListbox*>(d.GetCtrl(IDC_POKER_CLIENT_LIST));
            if (!list) return;
            for (int32_t row = 1; row <= list->GetNumRows(); ++row) {
              const char* text = list->GetRow(row)->GetTextBuffer(0);
              rows.push_back(text ? text : "");
            }
            list->SetSelected(2, 1);
          },
          "read the list, pick the second row")
      .Click(IDD_POKER_CLIENTS, kPokerOk)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  m_pLaunches->m_Started.clear();
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(rows, (std::vector<std::string>{"River Room", "Table King", "Ace Poker"}));
  ASSERT_GE(m_States.size(), 2u);
  EXPECT_EQ(m_States.back(), MC_USERQUIT);
  EXPECT_EQ(m_pLaunches->m_Started,
            (std::vector<std::vector<std::string>>{
                {"./update", "updateconf=silent=1,restart=1,restart_app=/opt/king/poker,restart_argument=" +
                                 PlatformProgramPath() + ","}}));
}

}  // namespace
