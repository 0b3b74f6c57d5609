// A direct start that cannot open its table, for fun as the program runs it: the main script names
// a game the games list does not hold, or a game whose module library is missing. The player is
// back in the lobby at once, with no message, and leaves it as ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/connection/messagewindow.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "quickstart.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/tableplayer/scriptedplayer.h"
#include "support/tempdir.h"

namespace {

constexpr int32_t kStartScreen = 4000;
constexpr int32_t kCloseBox = 1002;

struct SFaultRow {
  const char* m_What;
  int32_t m_Game;
  // The games list's entry of the game names a library that is not there.
  bool m_ModuleGone;
  // Whether the game's table record is written before the launch finds nothing to run.
  bool m_TableWritten;
};

class DirectStartFault : public CRoadTest, public ::testing::WithParamInterface<SFaultRow> {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, GetParam().m_Game));
    if (!GetParam().m_ModuleGone) return;
    std::string games = ReadWholeFile(m_Folder.File("games.xrs"));
    const std::string entry = "    module = kavo\n    id = " + std::to_string(GetParam().m_Game * 1000) + "\n";
    const size_t at = games.find(entry);
    ASSERT_NE(at, std::string::npos);
    games.replace(at, entry.size(), "    module = kavogone\n    id = " + std::to_string(GetParam().m_Game * 1000) + "\n");
    m_Folder.Write("games.xrs", games);
  }
};

TEST_P(DirectStartFault, ThePlayerIsBackInTheLobbyWithoutAMessage) {
  const SFaultRow& row = GetParam();
  bool messageShown = false, tableShown = false;
  Pilot().EachPass([&](int32_t) {
    for (int32_t section : {MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_SECOND, IDD_CLIENTMSG})
      messageShown = messageShown || IsSectionShown(section);
    tableShown = tableShown || IsSectionShown(KAVOPLAYER_TABLE_WINDOW);
  });
  int32_t stateAtLobby = 0, restart = -1;
  Pilot().Click(kStartScreen, IDB_FORFUN);
  FillMemberForm(Pilot());
  // The lobby once the direct start is behind it (the launch's own pass shows the lobby before).
  Pilot()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When(
          [] {
            CMainClient* client = GetMainClient();
            return client && client->m_nDirectStartGame == 0 && IsSectionShown(IDD_LOBBY) &&
                   !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty();
          },
          [&] {
            CMainClient* client = GetMainClient();
            stateAtLobby = client->m_nState;
            restart = client->m_bRestartClient;
          },
          "the lobby after the direct start")
      .Click(IDD_LOBBY, kCloseBox)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(stateAtLobby, MC_LOBBY);
  EXPECT_EQ(restart, 0);
  EXPECT_FALSE(messageShown);
  EXPECT_FALSE(tableShown);
  const std::vector<int32_t> tail(m_States.end() - std::min<size_t>(m_States.size(), 6), m_States.end());
  EXPECT_EQ(tail, (std::vector<int32_t>{MC_PREPAREGUI, MC_CREATEGUI, MC_LOBBY, MC_QUITREQUEST, MC_QUITCONFIRM,
                                         MC_USERQUIT}));
  EXPECT_EQ(TableRow(row.m_Game * 1000 + 1).empty(), !row.m_TableWritten);
  EXPECT_TRUE(m_pLaunches->m_Started.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, DirectStartFault,
                         ::testing::Values(SFaultRow{"a game the list does not hold", 1099, false, false},
                                           SFaultRow{"a module that is missing", 1020, true, true}),
                         [](const ::testing::TestParamInfo<SFaultRow>& info) {
                           return info.param.m_ModuleGone ? std::string("ModuleMissing")
                                                          : std::string("GameNotInTheList");
                         });

}  // namespace
