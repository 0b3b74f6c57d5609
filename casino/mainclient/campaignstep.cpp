// Start-up step 2: the campaign code before the start dialog is offered; a player who cancels it
// leaves the program.
#include "casino/mainclient/mainclient.h"
#include "casino/startup/campaigncode.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/sysservices.h"

int32_t CMainClient::StepCampaignCode() {
  CMilesSample* click = m_bSoundEffects && m_pSamples ? m_pSamples->FindSample(LOBBYSOUND_CLICK) : nullptr;
  CampaignCodeDialog dialog;
  if (dialog.Run(click)) {
    m_nStartupStep = MC_STEP_SHOWSTART;
    return 1;
  }
  xSetUserWantToQuit(1);
  m_nStartupStep = MC_STEP_QUIT;
  return 1;
}

void CMainClient::SetPokerClients(const PokerClientEntry* clients, uint32_t count) {
  m_pPokerClients = clients;
  m_nPokerClients = clients ? count : 0;
}
