// What the for-fun lobby shows a player, as the program runs it on the shipped scripts: each
// control a player uses changes what he sees, and nothing shown says what is not so.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "forfunlobby.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/menu.h"
#include "ostrel/dialogs/dialog.h"
#include "road/kit/roadpicture.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/png.h"
#include "support/screenshot.h"

namespace {

// The jackpots' header with its "Show" tick, and the list it folds.
constexpr int32_t kJackpots = 8000, kJackpotsShow = 8001, kJackpotList = 8100;

class LobbyLookRoad : public CRoadTest {};

TEST_F(LobbyLookRoad, TheJackpotsShowTickFoldsTheListAndOpensItAgain) {
  bool openAtFirst = false, shutAfterTick = true, openAgain = false;
  ToTheForFunLobby(Pilot());
  Pilot()
      .When([] { return IsSectionShown(kJackpots); }, [&] { openAtFirst = IsSectionShown(kJackpotList); },
            "the jackpots")
      .ClickBox(kJackpots, kJackpotsShow)
      .When([] { return true; }, [&] { shutAfterTick = !IsSectionShown(kJackpotList); }, "the tick taken")
      .ClickBox(kJackpots, kJackpotsShow)
      .When([] { return true; }, [&] { openAgain = IsSectionShown(kJackpotList); }, "the tick taken again");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(openAtFirst);
  EXPECT_TRUE(shutAfterTick) << "the list stays after \"Show\" was unticked";
  EXPECT_TRUE(openAgain);
}

// The comp refund counts real-money rounds; for fun it would read nothing for ever, so it is not
// shown at all.
TEST_F(LobbyLookRoad, ForFunTheCompRefundIsNotShown) {
  std::vector<std::pair<int32_t, bool>> shown;
  ToTheForFunLobby(Pilot());
  Pilot().Do(IDD_LOBBY,
             [&](CDialog& lobby) {
               for (int32_t id : {IDC_LOBBY_REFUND_LABEL, IDC_LOBBY_REFUND_AMOUNT, IDC_LOBBY_ROUNDS_LABEL,
                                  IDC_LOBBY_REFUND_COUNT}) {
                 CControlBase* control = lobby.GetCtrl(id);
                 shown.emplace_back(id, control && control->GetState() != XGUI_HIDDEN);
               }
             },
             "look at the refund of");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  ASSERT_EQ(shown.size(), 4u);
  for (const auto& [id, visible] : shown) EXPECT_FALSE(visible) << id;
}

// The info desk's card of a player who keeps his age to himself: his icon on the desk's felt, not
// on the picture's magenta key, and his age "not shown" rather than a 0.
TEST_F(LobbyLookRoad, TheInfoDeskCardShowsTheIconOnTheFeltAndNoAgeOfNothing) {
  constexpr int32_t kInfoDesk = 3100, kCardIcon = 3105, kCardAge = 3107;
  std::string age;
  int64_t magenta = -1;
  ToTheForFunLobby(Pilot());
  Pilot()
      .Click(IDD_LOBBY, IDC_LOBBY_INFODESK)
      .Click(kInfoDesk, IDC_INFODESK_FIRSTROW)
      .When([] { return !ControlText(kInfoDesk, kCardAge).empty(); }, [] {}, "the card")
      .When([] { return true; }, [] {}, "the card drawn")
      .Do(kInfoDesk,
          [&](CDialog& desk) {
            age = ControlText(kInfoDesk, kCardAge);
            int32_t x = 0, y = 0, w = 0, h = 0, dx = 0, dy = 0;
            CControlBase* icon = desk.GetCtrl(kCardIcon);
            icon->GetPos(x, y);
            icon->GetSize(w, h);
            desk.GetPos(dx, dy);
            const TRgbImage picture = ShownPicture();
            magenta = 0;
            for (int32_t py = dy + y; py < dy + y + h; ++py)
              for (int32_t px = dx + x; px < dx + x + w; ++px) {
                const uint8_t* p = &picture.rgb[(static_cast<size_t>(py) * picture.width + px) * 3];
                magenta += p[0] > 240 && p[1] < 16 && p[2] > 240;
              }
          },
          "look at the card of")
      .Click(kInfoDesk, IDC_INFODESK_CLOSE);
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(age, "not shown");
  EXPECT_EQ(magenta, 0) << "pixels of the icon's colour key drawn";
}

// The regular table's game menu opened by a click, as a for-fun player has it: the five entries
// of an installed game (no quick seat, no table of his own made), drawn over the lobby. The
// picture is docs/lobby/gamemenu.png (kept with VORRIN_ROAD_SHOTS).
TEST_F(LobbyLookRoad, TheGameMenuOpenedByAClickShowsTheFiveEntriesOfAnInstalledGame) {
  constexpr int32_t kBlackjack = 1020000;
  constexpr int32_t kDrawPasses = 3;
  std::set<int32_t> shown;
  int32_t drawn = 0;
  ToTheForFunLobby(Pilot());
  Pilot()
      .Click(IDD_LOBBY, kBlackjack)
      .When([&] { return IsSectionShown(IDD_LOBBY) && ++drawn > kDrawPasses; },
            [&] {
              auto* menu = dynamic_cast<CMenu*>(ShownSection(IDD_LOBBY)->GetCtrl(kBlackjack));
              if (!menu || !menu->IsOpen()) return;
              for (int32_t more = menu->FirstChild(); more; more = menu->NextChild())
                if (!menu->IsCurrChildHidden()) shown.insert(menu->GetChild()->GetID() - kBlackjack);
              RoadKeepShot("gamemenu.png", ShownPicture());
            },
            "the open menu")
      .Click(IDD_LOBBY, kBlackjack);
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  // "Join a table", the public, reserved and private tables, and the practice tables.
  EXPECT_EQ(shown, (std::set<int32_t>{910, 920, 921, 922, 923}));
}

}  // namespace
