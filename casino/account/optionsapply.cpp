// Apply: what the player chose goes into "options.cfg" and the games' table settings, and the
// lobby's music and sound effects follow it at once.
#include "casino/account/gamesettingsdlg.h"
#include "casino/account/optionswindow.h"
#include "casino/mainclient/clientresids.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "common/options/optionsdlg.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/debug.h"

void COptionsWindow::Apply() {
  if (m_pGamePage) m_pGamePage->SaveShowingErrors();
  m_pMusicPage->GetDlgState();
  m_pGraphicsPage->GetDlgState();
  if (!m_pOptions->Save()) xprintf("COptionsWindow::Apply: %s could not be written", OPTIONS_FILE_NAME);
  ApplyMusic();
  ApplySoundEffects();
  m_Dirty = 0;
}

void COptionsWindow::ApplyMusic() {
  if (!m_pMusic) return;
  int32_t on = 0;
  if (!m_pOptions->GetBool(OPTION_MUSIC, &on) || !on) {
    m_pMusic->Pause();
    return;
  }
  // Paused music goes on where it stopped; music that never played starts.
  if (m_pMusic->GetMusicState() != MUSIC_PAUSED && !m_pMusic->IsPlaying()) {
    const char* music = m_pRes->GetResString(STR_LOBBY_MUSIC);
    if (music && m_pMusic->Load(music)) m_pMusic->Start();
  }
  m_pMusic->Resume();
}

void COptionsWindow::ApplySoundEffects() {
  if (!m_pSounds) return;
  int32_t on = 0;
  m_pSounds->Enable(m_pOptions->GetBool(OPTION_SOUND, &on) && on ? 1 : 0);
}
