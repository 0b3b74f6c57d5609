// What the for-fun lobby shows a player, as the program runs it on the shipped scripts: each
// control a player uses changes what he sees, and nothing shown says what is not so.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "forfunlobby.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"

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

}  // namespace
