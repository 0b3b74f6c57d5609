// The for-fun lobby's "Players" desk as a player meets it: he is listed there by the nickname he
// typed, where he is (the desk itself); "My details" opened from the desk and cancelled goes back
// to the desk, still over the greyed lobby, and the desk's own close brings the lobby back.
#include <gtest/gtest.h>

#include <string>

#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/mainclient.h"
#include "ostrel/controls/controlbase.h"
#include "forfunlobby.h"
#include "roadfixture.h"

namespace {

class PlayersRoad : public CRoadTest {};

std::string DeskRow(int32_t part) {
  CMainClient* client = GetMainClient();
  CControlBase* control = client ? client->GetInfoDeskRowControl(0, part) : nullptr;
  const char* text = control ? control->GetTextBuffer(0) : nullptr;
  return text ? text : "";
}

TEST_F(PlayersRoad, ThePlayerIsListedAndHisDetailsGoBackToTheDesk) {
  std::string name, country, place;
  int32_t stateAfterDetails = -1;
  bool deskAfterDetails = false;
  ToTheForFunLobby(Pilot());
  Pilot()
      .Click(IDD_LOBBY, IDC_LOBBY_INFODESK)
      .When([] { return IsSectionShown(IDD_INFODESK) && !DeskRow(0).empty(); },
            [&] {
              name = DeskRow(0);
              country = DeskRow(1);
              place = DeskRow(2);
            },
            "the player's row on the desk")
      .Click(IDD_INFODESK, IDC_INFODESK_DETAILS)
      .Click(IDD_MEMBERINFO, IDC_MEMBER_CANCEL)
      .When([] { return !IsSectionShown(IDD_MEMBERINFO) && GetMainClient()->m_nState == MC_INFODESKOPEN; },
            [&] {
              stateAfterDetails = GetMainClient()->m_nState;
              deskAfterDetails = IsSectionShown(IDD_INFODESK);
            },
            "back from the details")
      .Click(IDD_INFODESK, IDC_INFODESK_CLOSE)
      .When([] { return !IsSectionShown(IDD_INFODESK) && GetMainClient()->m_nState == MC_LOBBY; }, [] {},
            "the lobby again");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(name, "Ace");
  EXPECT_EQ(country, "Norway");
  EXPECT_EQ(place, "Info desk");
  EXPECT_EQ(stateAfterDetails, MC_INFODESKOPEN);
  EXPECT_TRUE(deskAfterDetails);
}

}  // namespace
