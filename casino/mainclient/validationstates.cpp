// States 4 and 5: the connection information with the files brought in line with the server's
// list (real money without a command line), then the local check of the files and the games
// list, from which the installer link takes its games.
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "casino/installer/installerlink.h"
#include "casino/installer/startupvalidation.h"
#include "casino/installer/validationcallbacks.h"
#include "casino/login/loginids.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/relaunch.h"
#include "common/tables/servermsg.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/base/xstring.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/globals.h"

namespace {
int32_t Port(const char* text) { return text ? std::atoi(text) : 0; }
}  // namespace

int32_t CMainClient::StateConnectInfo() {
  OpenCheckWindow(IDD_LOGIN_CHECK);
  CMilesSample* click = m_bSoundEffects && m_pSamples ? m_pSamples->FindSample(LOBBYSOUND_CLICK) : nullptr;
  const int32_t valid = ConnectAndValidate(click);
  CloseCheckWindow();
  if (!valid) {
    // The player was told why; he chooses again where he chose real money.
    ReturnToStartScreen();
    return 1;
  }
  const CInfoConnection& info = GetValidationConnection().Connection();
  const std::string proxy = std::string("([") + xTextOrEmpty(info.GetProxyConfig()) +
                            (m_bLoginRunsByItself ? "ClickOnOKWhenLogin=1;" : "") + "])";
  KeepProxyText(proxy.c_str());
  ParseProxyString(proxy.c_str());
  m_ServerHost = xTextOrEmpty(info.GetCasinoIp());
  m_nServerPort = Port(info.GetCasinoPort());
  m_ChatHost = xTextOrEmpty(info.GetChatIp());
  m_nChatPort = Port(info.GetChatPort());
  m_CashierHost = xTextOrEmpty(info.GetCashierIp());
  m_nCashierPort = Port(info.GetCashierPort());
  if (!AllRestartMarksSet()) {
    m_nState = MC_MODULELIST;
    return 1;
  }
  SRelaunch relaunch;
  relaunch.m_Kind = RELAUNCH_CONNECTION;
  relaunch.m_Connection = {m_ServerHost, m_nServerPort, m_ChatHost, m_nChatPort, m_CashierHost, m_nCashierPort, proxy};
  if (!StartRelaunch(relaunch)) return 0;
  m_nState = MC_USERQUIT;
  return 1;
}

int32_t CMainClient::StateModuleList() {
  OpenCheckWindow(IDD_LOGIN_MODULES);
  // Files found missing are told alone on the screen: the check's window and the login go first.
  const int32_t complete = LocalFileCheck([this] {
    CloseCheckWindow();
    if (m_pLoginSession) m_pLoginSession->ShowLoginDialog(0);
  });
  CloseCheckWindow();
  if (!complete) {
    m_nState = MC_USERQUIT;
    return 1;
  }
  delete m_pServerMessage;
  m_pServerMessage = new (std::nothrow) TServerMsg;
  if (!m_pServerMessage || !ReadGamesList()) return 0;
  MakeInstallerLink();
  m_nState = m_nMoneyMode == MONEY_FORFUN ? MC_LOGIN : MC_BROKER;
  return 1;
}

// The check's texts and bar go to the login's window 140, which shows them in its progress dialog:
// while a check runs that dialog is the check's own section.
void CMainClient::OpenCheckWindow(int32_t section) {
  if (m_pLoginSession) m_pLoginSession->ShowCheckDialog(section);
}

// Afterwards the progress dialog stays only where the login wants it (the player pressed OK).
void CMainClient::CloseCheckWindow() {
  if (m_pLoginSession) m_pLoginSession->ShowProgressDialog();
}

int32_t CMainClient::ReadGamesList() {
  if (glb && glb->m_NoValidation) return m_pGames->ReadGames(nullptr, 0);
  if (!xFileExists(VALIDATION_SERVER_LIST)) return 0;
  return m_pModuleList->ReadModuleList(VALIDATION_SERVER_LIST, 1, 1) && m_pGames->ReadGames(m_pModuleList.get(), 0);
}

void CMainClient::MakeInstallerLink() {
  m_pInstallerLink = std::make_unique<InstallerLink>();
  m_pInstallerLink->SetProgressCallback([](void* client) { static_cast<CMainClient*>(client)->ModStatusChanged(); }, this);
  for (int32_t i = 0; GamestxtCFVModule* game = m_pGames->Get(i); ++i)
    m_pInstallerLink->AddGame(std::make_unique<GamestxtCFVModule>(*game));
}
