// The lobby's sound effects and music, and the options that switch them.
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/sound/samplecontainer.h"

// Plays one lobby effect, and nothing while effects are off or there is no sample container. The
// clicks pass arg on as the third value. The start and menu sounds are not started again while
// they already play, so ApplySoundOptions can ask for them on every options reload without
// restarting them.
void CMainClient::PlayLobbySound(int32_t kind, int32_t arg) {
  if (!m_bSoundEffects || !m_pSamples) return;
  switch (kind) {
    case LOBBYSOUND_CLICK:
    case LOBBYSOUND_CLICK2:
      m_pSamples->Play(static_cast<uint32_t>(kind), 0, arg);
      break;
    case LOBBYSOUND_GREETING:
      // The greeting plays at most once per client: the flag is set before the play, and nothing
      // in this file clears it.
      if (m_bGreetingPlayed) return;
      m_bGreetingPlayed = 1;
      m_pSamples->Play(LOBBYSOUND_GREETING, 0, arg);
      break;
    case LOBBYSOUND_START:
      if (!m_pSamples->IsPlaying(LOBBYSOUND_START)) m_pSamples->Play(LOBBYSOUND_START, m_Settings.m_StartSoundArg, 0);
      break;
    case LOBBYSOUND_MENU:
      // The comparison turns MENU_SFX's further number into 0 or 1, and only 1 gives 1; for
      // example 2 gives 0, the same as 0.
      if (!m_pSamples->IsPlaying(LOBBYSOUND_MENU)) m_pSamples->Play(LOBBYSOUND_MENU, m_Settings.m_MenuSoundArg == 1, 0);
      break;
    default:
      break;
  }
}

void CMainClient::StopLobbySound(int32_t kind) {
  // Stops the sample by its id, under the same two conditions that PlayLobbySound checks.
  if (m_bSoundEffects && m_pSamples) m_pSamples->Stop(static_cast<uint32_t>(kind));
}

void CMainClient::ReloadOptions(int32_t resume) {
  if (!m_pOptions) return;
  m_pOptions->Reset();
  // The music is set only when a music player exists, while the sound effects are applied either
  // way.
  if (m_pMusic) ApplyMusicOptions(*m_pOptions, resume);
  ApplySoundOptions(*m_pOptions);
}

void CMainClient::ApplyMusicOptions(COptions& options, int32_t resume) {
  int32_t source = 0;
  const bool ownMusic = options.GetLong(OPTION_MUSICSOURCE, &source) && source == OPTION_MUSIC_OWNFILE;
  // The start screen plays the player's own music only where the script allows it.
  m_pMusic->SetJukebox(ownMusic && (m_nState != MC_STARTUP || m_bJukeboxInLauncher));
  if (const char* folder = options.GetString(OPTION_MUSICFILE)) m_pMusic->SetExtraMusicPath(folder);
  int32_t on = 0;
  // A missing OPTION_MUSIC counts as off, so the music is stopped.
  if (!options.GetBool(OPTION_MUSIC, &on) || !on) {
    m_pMusic->Stop();
    return;
  }
  // With resume 0, a music that is on but not playing stays that way; its jukebox and extra path
  // were still set above.
  if (!resume) return;
  // A paused music resumes where it stood. Only a music that is neither paused nor playing is
  // loaded anew from STR_LOBBY_MUSIC, and a missing string or a failed load leaves it silent.
  if (m_pMusic->GetMusicState() == MUSIC_PAUSED) {
    m_pMusic->Resume();
  } else if (!m_pMusic->IsPlaying()) {
    CResData* res = GetMainResources();
    const char* music = res ? res->GetResString(STR_LOBBY_MUSIC) : nullptr;
    if (music && m_pMusic->Load(music)) m_pMusic->Start(0, 0);
  }
}

void CMainClient::ApplySoundOptions(COptions& options) {
  int32_t on = 0;
  if (options.GetBool(OPTION_SOUND, &on) && on) {
    if (m_pSamples) m_pSamples->Enable(1);
    // The startup step chooses the sound: from MC_STEP_DONE on the lobby's menu sound plays,
    // before it the start screen's.
    PlayLobbySound(m_nStartupStep >= MC_STEP_DONE ? LOBBYSOUND_MENU : LOBBYSOUND_START, 0);
    return;
  }
  // The long sounds are stopped while the container is still enabled; the greeting flag stays set,
  // so a later switch back on does not replay it.
  StopLobbySound(LOBBYSOUND_START);
  StopLobbySound(LOBBYSOUND_MENU);
  StopLobbySound(LOBBYSOUND_GREETING);
  if (m_pSamples) m_pSamples->Enable(0);
}
