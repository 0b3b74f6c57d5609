// The room of a game in the for-fun lobby, as a player uses it: "Open a table" on a player database
// he may not write says why nothing opens, in the file-problem words, and leaves him in the room;
// the room's "Your table" panel shows the settings he chose on the options' game page as soon as
// he is back in the room, as the table he opens uses them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "casino/account/memberids.h"
#include "casino/account/optionsids.h"
#include "casino/account/tablesettingswindow.h"
#include "casino/connection/messagewindow.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tablejoinview.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/lobbyids.h"
#include "kavoroad.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/readonlyfile.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002, kMenuJoin = 910;
constexpr int32_t kGame = 1020;

class RoomTable : public CRoadTest {
 protected:
  void ToTheRoom() {
    Pilot().Click(kStartScreen, kPlayForFun);
    FillMemberForm(Pilot());
    Pilot()
        .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
        .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); }, [] {},
              "the lobby with its balance")
        .Click(IDD_LOBBY, kGame * 1000)
        .Click(IDD_LOBBY, kGame * 1000 + kMenuJoin);
  }
};

TEST_F(RoomTable, OpenATableOnADatabaseThePlayerMayNotWriteSaysWhyAndStaysInTheRoom) {
  std::unique_ptr<CReadOnlyFile> readOnly;
  std::string told;
  bool stillInTheRoom = false;
  ToTheRoom();
  Pilot().When([] { return IsSectionShown(TABLEVIEW_WINDOW); },
               [&] { readOnly = std::make_unique<CReadOnlyFile>(m_Folder.File("c2user.stova")); },
               "the room; the database made one the player may not write");
  Pilot().Click(TABLEVIEW_WINDOW, TableCellId(1, TABLECELL_PART_CREATE));
  Pilot().When([] { return IsSectionShown(MESSAGEWINDOW_PLAIN); },
               [&] { told = ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT); }, "the message");
  Pilot().Click(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  int32_t after = 0;
  Pilot().When([&] { return !IsSectionShown(MESSAGEWINDOW_PLAIN) && ++after > 10; },
               [&] {
                 stillInTheRoom = IsSectionShown(TABLEVIEW_WINDOW) && KavoRoadClient() == nullptr;
                 readOnly.reset();
                 Pilot().QuitAfter(Pilot().Passes() + 1);
               },
               "back in the room");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  ASSERT_TRUE(readOnly == nullptr || readOnly->Made());
  // The file itself is what the player may not change: it is named as the cause.
  EXPECT_EQ(told, "The table could not be opened: you are not allowed to change this file.\n" +
                      m_Folder.File("c2user.stova"));
  EXPECT_TRUE(stillInTheRoom);
}

// The box of the options' game page whose text is that; 0 for none.
int32_t GamePageBox(const std::string& text) {
  for (int32_t id = GAMESETTINGS_FIRST_COPY_ID; id < GAMESETTINGS_FIRST_COPY_ID + 200; ++id) {
    CControlBase* box = SectionControl(IDD_GAMESETTINGS, id);
    const char* shown = box ? box->GetTextBuffer(0) : nullptr;
    if (shown && text == shown) return id;
  }
  return 0;
}

// The values the "Your table" panel shows checked: the limit (from 0) and the seat (from 0).
int32_t PanelChecked(int32_t group) {
  for (int32_t k = 0; k < TABLESETTINGS_MAX_OPTIONS; ++k)
    if (ControlState(TABLEJOIN_SETTINGS_PANEL, group + k) == XGUI_CHECKED) return k;
  return -1;
}

TEST_F(RoomTable, TheYourTablePanelShowsTheSettingsChosenOnTheOptionsGamePage) {
  int32_t limitBefore = -1, seatBefore = -1, limitAfter = -1, seatAfter = -1;
  int32_t higher = 0, seat5 = 0;
  ToTheRoom();
  Pilot().When([] { return IsSectionShown(TABLEJOIN_SETTINGS_PANEL) && PanelChecked(TABLESETTINGS_GROUP_BETLIMIT) >= 0; },
               [&] {
                 limitBefore = PanelChecked(TABLESETTINGS_GROUP_BETLIMIT);
                 seatBefore = PanelChecked(TABLESETTINGS_GROUP_POSITION);
               },
               "the panel as shipped");
  Pilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_SETTINGS).Click(IDD_OPTIONS, IDC_OPTIONS_TAB_GAMES);
  Pilot().When([&] { return (higher = GamePageBox("25 - 2,500")) != 0 && (seat5 = GamePageBox("Seat 5")) != 0; },
               [] {}, "the game page's boxes");
  for (int32_t* box : {&higher, &seat5})
    Pilot().When([] { return true; },
                 [this, box] {
                   int32_t x = 0, y = 0;
                   if (ControlBox(IDD_GAMESETTINGS, *box, x, y)) Pilot().QueueClick(x, y);
                 },
                 "a box of the game page");
  Pilot().Click(IDD_OPTIONS, IDC_OPTIONS_OK);
  int32_t passes = 0;
  Pilot().When([&] { return !IsSectionShown(IDD_OPTIONS) && IsSectionShown(TABLEJOIN_SETTINGS_PANEL) && ++passes > 10; },
               [&] {
                 limitAfter = PanelChecked(TABLESETTINGS_GROUP_BETLIMIT);
                 seatAfter = PanelChecked(TABLESETTINGS_GROUP_POSITION);
                 Pilot().QuitAfter(Pilot().Passes() + 1);
               },
               "back in the room");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  EXPECT_EQ(limitBefore, 0);
  EXPECT_EQ(seatBefore, 2);
  EXPECT_EQ(limitAfter, 1) << "25 - 2,500";
  EXPECT_EQ(seatAfter, 4) << "seat 5";
}

}  // namespace
