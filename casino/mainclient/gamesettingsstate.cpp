// State 39: the options window opened at a game's settings, over the lobby or the join view. A
// display mode changed in it takes effect by a silent restart of the client.
#include <memory>

#include "casino/account/optionswindow.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/relaunch.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "common/tables/iconcell.h"

namespace {
int32_t DisplayMode(COptions* options) {
  int32_t mode = 0;
  if (!options || !options->GetLong(OPTION_DISPLAYMODE, &mode)) return 0;
  return mode;
}
}  // namespace

int32_t CMainClient::StateGameSettings() {
  if (!m_pOptionsWindow) return OpenGameSettingsWindow();
  StopLobbySound(LOBBYSOUND_MENU);
  if (m_pOptionsWindow->Update()) return 1;
  return CloseGameSettingsWindow();
}

// A window that cannot be made is told, and the road goes on as after the window closed.
int32_t CMainClient::OpenGameSettingsWindow() {
  m_nDisplayModeBefore = DisplayMode(m_pOptions.get());
  if (!m_bJoinViewExists) SetLobbyActive(0);
  std::unique_ptr<COptionsWindow> window;
  try {
    window = std::make_unique<COptionsWindow>(GetMainResData(), m_pOptions.get(), m_pMusic.get(), m_pSamples.get(),
                                              m_pGames.get(), [this] { return ProbeDirectX(); });
  } catch (const char*) {
    ShowClientMessage(NOTICE_ERROR_CAPTION, "Could not create GameSettingsDlg", TABLE_ICON_ERROR);
    return CloseGameSettingsWindow();
  }
  try {
    window->Create();
  } catch (const char*) {
    ShowClientMessage(NOTICE_ERROR_CAPTION, "Could not CreateGUI()", TABLE_ICON_ERROR);
    return CloseGameSettingsWindow();
  }
  // A game the page does not offer (not installed) leaves the window on its first page.
  try {
    window->OpenGameSettings(m_nGameId);
  } catch (const char* text) {
    ShowClientMessage(NOTICE_ERROR_CAPTION, text, TABLE_ICON_ERROR);
  }
  m_pOptionsWindow = std::move(window);
  return 1;
}

// Only what the file holds counts: a choice the player cancelled is read away again.
int32_t CMainClient::CloseGameSettingsWindow() {
  if (m_pOptions) m_pOptions->Reset();
  const bool displayChanged = DisplayMode(m_pOptions.get()) != m_nDisplayModeBefore;
  if (displayChanged) {
    m_pOptions->Save();
    m_nState = MC_USERQUIT;
    SRelaunch relaunch;
    relaunch.m_Kind = RELAUNCH_SETTINGS;
    if (!StartRelaunch(relaunch)) return 0;
  } else {
    ReloadOptions(1);
    m_nState = MC_LOBBY;
  }
  m_pOptionsWindow.reset();
  // A changed display mode ends this client also over a join view: the updater starts the next.
  if (!m_bJoinViewExists) {
    SetLobbyActive(1);
    PlayLobbySound(LOBBYSOUND_MENU, 0);
  } else if (!displayChanged) {
    m_nState = MC_JOINWAIT;
  }
  return 1;
}
