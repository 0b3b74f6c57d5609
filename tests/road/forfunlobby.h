// The first for-fun start up to its lobby as a player takes it: "Play for fun" on the start
// screen, the member form filled in and its OK, then the lobby with its balance.
#pragma once

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"

// The member form of a first start filled in and its OK, up to the lobby with its balance.
inline void ThroughTheFormToTheLobby(CAutopilot& pilot) {
  FillMemberForm(pilot);
  pilot.Click(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); }, [] {},
            "the for-fun lobby");
}

inline void ToTheForFunLobby(CAutopilot& pilot) {
  pilot.Click(4000, IDB_FORFUN);
  ThroughTheFormToTheLobby(pilot);
}

// The lobby's close box and the confirmation's yes.
inline void LeaveTheLobby(CAutopilot& pilot) {
  pilot.Click(IDD_LOBBY, 1002).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
}
