// The states around the login: the campaign file read, the login dialog shown, and the login
// exchange run over the connection the earlier states made.
#include <memory>

#include "casino/login/loginsession.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/campaigncode.h"
#include "casino/startup/campaignfile.h"
#include "casino/startup/clientresources.h"
#include "common/options/options.h"
#include "ostrel/sound/samplecontainer.h"

namespace {
constexpr const char kMainOptions[] = "Main";
}  // namespace

int32_t CMainClient::StateCampaign() {
  char code[CAMPAIGN_CODE_MAX + 1];
  if (ReadCampaignFile(code)) {
    m_nState = MC_LOGINDIALOG;
    return 1;
  }
  // A start that passed the start screen by (the command line's words) never met its campaign
  // step: it is taken here, so that a fresh installation gets its file (a blank code where the
  // installation asks for none, else the player's) instead of ending without a word.
  CMilesSample* click = m_bSoundEffects && m_pSamples ? m_pSamples->FindSample(LOBBYSOUND_CLICK) : nullptr;
  CampaignCodeDialog dialog;
  m_nState = dialog.Run(click) ? MC_LOGINDIALOG : MC_USERQUIT;
  return 1;
}

int32_t CMainClient::StateLoginDialog() {
  const int32_t forFun = m_nMoneyMode == MONEY_FORFUN;
  CMilesSample* click = m_bSoundEffects && m_pSamples ? m_pSamples->FindSample(LOBBYSOUND_CLICK) : nullptr;
  if (!m_pLoginSession) m_pLoginSession = std::make_unique<LoginSession>();
  if (!m_pLoginSession->ShowDialog(m_pOptions.get(), click, GetMainResources(), forFun)) {
    m_nState = MC_USERQUIT;
    return 1;
  }
  // The connection text lets the login go on by itself only when nothing was typed.
  m_bLoginRunsByItself = m_pLoginSession->IsAutomaticLogin();
  if (!m_ServerHost.empty() || forFun) {
    m_nState = MC_MODULELIST;
    return 1;
  }
  m_pLoginSession->ShowBusyDialog();
  m_nState = MC_CONNECTINFO;
  return 1;
}

int32_t CMainClient::StateLogin() {
  if (!m_pOptions || !m_pOptions->Load(kMainOptions, nullptr) || !m_pLoginSession) return 0;
  if (!m_pLoginSession->Run(m_pUserProcessLink, m_pInfoNode, m_pLocalUserProcess)) {
    m_nState = MC_USERQUIT;
    return 1;
  }
  m_nState = m_nMoneyMode == MONEY_FORFUN ? MC_PREPAREGUI : MC_AGREEMENT;
  return 1;
}
