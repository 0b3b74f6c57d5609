// The room of a game in the for-fun lobby, as a player uses it: "Open a table" on a player database
// he may not write says why nothing opens, in the file-problem words, and leaves him in the room.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "casino/account/memberids.h"
#include "casino/connection/messagewindow.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/lobbyids.h"
#include "kavoroad.h"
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
  EXPECT_EQ(told, "The table could not be opened: you are not allowed to change files in its folder.\n" +
                      m_Folder.File("c2user.stova"));
  EXPECT_TRUE(stillInTheRoom);
}

}  // namespace
