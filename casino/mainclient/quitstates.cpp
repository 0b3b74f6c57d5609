// The way out of the client: the quit confirmation over the lobby (24, 35), the wait for the
// casino's word before a real-money player leaves (47), and the user quit itself (36), which
// tells the user process, the installer and the browser and ends the program's loop.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "casino/installer/installerlink.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/moduleids.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "common/tables/iconcell.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/shell.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commtcp.h"

namespace {
constexpr const char kPreExitRequest[] = "integration:preuserquitrequest";
}  // namespace

int32_t CMainClient::StateQuitRequest() {
  if (m_bLobbyBuilt && OpenLobbyModalDialog(IDD_QUIT_CONFIRM)) {
    m_nState = MC_QUITCONFIRM;
    SetLobbyActive(0);
    return 1;
  }
  m_nState = MC_USERQUIT;
  return 1;
}

int32_t CMainClient::StateQuitConfirm() {
  if (m_pLobbyModal && m_nDialogResult == LOBBY_DIALOG_OPEN) return 1;
  const int32_t answer = m_nDialogResult;
  CloseLobbyModalDialog(1);
  if (answer == LOBBY_DIALOG_YES) {
    if (m_nMoneyMode == MONEY_REAL) {
      SendIntegrationRequest(kPreExitRequest);
      m_nPreExitStep = 0;
      m_nState = MC_PREEXIT;
    } else {
      m_nState = MC_USERQUIT;
    }
  } else {
    m_nPokerClientChoice = -1;
    m_bReturnToCaller = 0;
    m_nState = MC_LOBBY;
    SetLobbyActive(1);
  }
  m_nDialogResult = LOBBY_DIALOG_OPEN;
  xSetUserWantToQuit(0);
  return 1;
}

int32_t CMainClient::StatePreExit() {
  switch (m_nPreExitStep) {
    case 0:
      m_nPreExitStart = xGetTime();
      m_nPreExitStep = 2;
      break;
    case 2: {
      if (xTimeDiff(m_nPreExitStart, xGetTime()) <= m_nPreExitTimeout) break;
      CResData* res = GetMainResData();
      const char* text = res ? res->GetResString(STR_PREEXIT_TIMEOUT, nullptr) : nullptr;
      if (text && m_nPreExitTimeout)
        ShowClientMessageAndWait(GetMainString(STR_MODULE_ERROR, "MainClient Error!"), text, TABLE_ICON_WARNING);
      m_nState = MC_USERQUIT;
      break;
    }
    case 3:
      m_nState = MC_USERQUIT;
      break;
    default:
      break;
  }
  return 1;
}

// Reached from the lobby and from every start-up failure: each of the info node, the link and
// the installer link is told only when it exists.
int32_t CMainClient::StateUserQuit() {
  TrelvaneExit();
  StopLobbySound(LOBBYSOUND_MENU);
  xHandler();
  SendInfoRequest("UserQuit");
  FlushUserProcessLink();
  if (m_pInstallerLink) m_pInstallerLink->AnnounceQuit();
  if (m_pMusic && m_bSoundAvailable) m_pMusic->Stop();
  PlayLobbySound(LOBBYSOUND_CLICK2, 1);
  OpenLeavingPage();
  return 0;
}

// A link that keeps taking its handler's calls but never sends the rest (a peer that stopped
// reading) would hold the program for ever: the flush is bounded like every wait for an answer.
void CMainClient::FlushUserProcessLink() {
  if (!m_pUserProcessLink) return;
  const uint32_t limit = GetClientSettings().m_NetworkMaxTimeout;
  for (uint32_t pass = 0; pass < limit && !m_pUserProcessLink->IsFlushed(); ++pass) {
    if (!m_pUserProcessLink->NonBlockedHandler()) break;
    xHandler();
  }
}

void CMainClient::OpenLeavingPage() {
  if (m_bReturnToCaller || (glb && glb->m_StdDebugMode)) return;
  CResData* res = GetMainResData();
  const char* page = res ? res->GetResString(STR_LEAVING_PAGE) : nullptr;
  if (!page) return;
  std::string address = page;
  if (m_nMoneyMode == MONEY_REAL) {
    char pin[32];
    std::snprintf(pin, sizeof pin, "?PIN=%" PRId32, m_pLoginSession ? m_pLoginSession->m_PlayerId : 0);
    address += pin;
  }
  xShowURL(address.c_str());
}
