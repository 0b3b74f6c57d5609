// A round whose booking the player database refuses, at each of the three tables: on the
// player's turn a column the settlement writes goes missing from the file (as in a file an older
// version left), so the round's money cannot be saved. The player is told so in the box a file
// problem is told in, with the cause and the file; he is back in the lobby of his for-fun session,
// which goes on (never restarted into the real-money road); the database keeps the balance it had before the round,
// and its bookings add up.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "common/widgets/panel.h"
#include "kavoroad.h"
#include "ostrel/controls/button.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/window.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/globals.h"
#include "quickstart.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/tableplayer/scriptedplayer.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr const char* kPlayer = "vorrin";
// A ten and a nine (19) against the dealer's nine and eight (17).
const std::vector<int32_t> kCards{9, 8, 8, 7, 9, 9, 9, 9};


// The program's message box, in front.
bool BoxShown() {
  CWinCtrl* windows = glb ? glb->m_pWinCtrl : nullptr;
  return windows && glb->m_pDefaultWindow && windows->GetWindowAt(0) == glb->m_pDefaultWindow &&
         !glb->m_pDefaultWindow->IsHidden();
}

class TableBookingFault : public CRoadTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, GetParam()));
  }
  CRoadDatabase Db() { return CRoadDatabase(m_Folder.File("c2user.stova")); }
  // The column goes through SQLite itself, as another program would take it out.
  void DropAColumn() {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_Folder.File("c2user.stova").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE bookings DROP COLUMN value;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
};

TEST_P(TableBookingFault, TheRoundThatCannotBeSavedIsToldAndThePlayerIsBackInHisLobby) {
  const int32_t game = GetParam();
  int64_t start = -1;
  std::string told, lobbyBalance;
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When(KavoRoadBettingOpen, [] { ASSERT_TRUE(KavoRoadDeal(kCards)); }, "seated at the table, the shoe set");
  Pilot().When([] { return true; }, [&] { start = Db().Cash(kPlayer); }, "the balance at the start");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), game, false);
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  Pilot().When(KavoRoadHisTurn, [this] { DropAColumn(); }, "his turn: a column taken out of the file");
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  int32_t seen = 0;
  // The box stands a few passes, drawn, before it is read.
  Pilot().When([&] { return BoxShown() && ++seen > 5; },
               [&] {
                 const char* text = glb->m_pStockStatic->GetTextBuffer(0);
                 told = text ? text : "";
                 RoadKeepShot("bookingfault_" + std::to_string(GetParam()) + ".png", ShownPicture());
                 // OK, where it is drawn.
                 const CRect ok = glb->m_pStockButton->ScreenRect();
                 int32_t x = 0, y = 0;
                 RoadWindowPoint((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2, x, y);
                 Pilot().QueueClick(x, y);
               },
               "the box");
  Pilot().When([&] { return KavoRoadAtLobby() && CentsOf(ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).c_str()) == Db().Cash(kPlayer); },
               [&] { lobbyBalance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "the lobby with the kept balance");
  // The for-fun session goes on in its lobby: no restart ends it.
  int32_t inLobby = 0;
  bool stayed = false;
  Pilot().When([&] { return KavoRoadAtLobby() && ++inLobby > 50; }, [&] { stayed = true; }, "a second in the lobby");
  Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(stayed) << "the session ended after the table";
  EXPECT_EQ(told, "Your practice money could not be saved: the file is damaged.\n" + m_Folder.File("c2user.stova"));
  EXPECT_EQ(Db().Cash(kPlayer), start) << "nothing of the round was booked";
  EXPECT_EQ(CentsOf(lobbyBalance.c_str()), start) << lobbyBalance;
  EXPECT_TRUE(Db().BookingsAddUp(kPlayer));
}

INSTANTIATE_TEST_SUITE_P(Tables, TableBookingFault, ::testing::Values(1020, 1021, 1022),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace
