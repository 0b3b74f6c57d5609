// The lobby's short side roads: the casino's two pages (20, 21), the refer-a-friend window (37,
// 38, 40) and the refer-a-friend page filled with the player's details (48).
#include <memory>
#include <new>
#include <string>

#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "common/tables/iconcell.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/sysservices.h"

namespace {
constexpr const char* kReferFailedCaption = "Error creating \"refer-a-friend\" window";
}  // namespace

int32_t CMainClient::StateOpenPage() {
  OpenResourcePage(m_nState == MC_OPENFIRSTPAGE ? STR_FIRST_PAGE : STR_SECOND_PAGE);
  m_nState = MC_LOBBY;
  return 1;
}

int32_t CMainClient::StateReferFriend() {
  StopLobbySound(LOBBYSOUND_MENU);
  SetLobbyActive(0);
  std::unique_ptr<CDialog> dialog(new (std::nothrow) CDialog);
  if (!dialog || !dialog->Create(GetMainResData(), IDD_REFERFRIEND, m_pLobbyCallback, 0, this)) {
    ShowClientMessage(kReferFailedCaption, NOTICE_RESOURCES_MISSING, TABLE_ICON_ERROR);
    SetLobbyActive(1);
    m_nState = MC_LOBBY;
    return 1;
  }
  m_pReferDialog = std::move(dialog);
  m_nState = MC_REFERFRIENDOPEN;
  m_nReferFriendResult = 0;
  return 1;
}

int32_t CMainClient::CloseOnQuitWish(int32_t closeState) {
  if (xDoUserWantToQuit()) m_nState = closeState;
  return 1;
}

// The server's answer shows in the notice: the window stays behind it until it is read.
int32_t CMainClient::StateReferFriendClose() {
  if (m_ClientMessage.IsOpen()) return 1;
  m_pReferDialog.reset();
  SetLobbyActive(1);
  m_nState = MC_LOBBY;
  SendNavigator(PLACE_LOBBY);
  PlayLobbySound(LOBBYSOUND_MENU, 0);
  return 1;
}

// The page opens once the player's details came ("UserInfo") or after the wait, with whatever
// the details hold by then.
int32_t CMainClient::StateReferPage() {
  if (!m_bReferPageWaiting) {
    m_bReferPageWaiting = 1;
    m_nReferPageStart = xGetTime();
  }
  if (!m_bUserInfoReceived && xTimeDiff(m_nReferPageStart, xGetTime()) <= kReferPageWaitMs) return 1;
  std::string address;
  ExpandUserTemplate(GetMainString(STR_REFER_PAGE, ""), address);
  OpenWebPage(address.c_str());
  m_bReferPageWaiting = 0;
  m_nState = MC_LOBBY;
  return 1;
}
