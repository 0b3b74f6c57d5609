/*
 * Builds the game settings page from its script section and fills the combo box with the installed
 * games. It rebuilds the settings controls each time an entry is shown. ShowGame and ShowEntry
 * find the game through GameOfEntry, by matching the combo entry's show name. They then replace
 * m_pTableSettings and call BuildSettings. RemoveGameControls tears down everything a game made
 * and resets the ids and change marks. Create must run first, since it sets m_pCombo and the
 * layout.
 */
#include "casino/account/gamesettingsdlg.h"

#include <new>

#include "casino/account/optionsids.h"
#include "common/options/gametablesettings.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

GameSettingsDlg::GameSettingsDlg(CResData* res, CGames* games, CSampleContainer* sounds)
    : m_pRes(res), m_pGames(games), m_pSounds(sounds) {}

GameSettingsDlg::~GameSettingsDlg() {
  // The boxes may show the settings' pictures: they go before the settings do.
  Destroy();
  m_pTableSettings.reset();
}

void GameSettingsDlg::Create() {
  if (!m_pRes || !m_pRes->GetResName(IDD_GAMESETTINGS)) throw "Could not find Resname";
  // Hidden: the options window shows the page when its tab is chosen.
  if (!CDialog::Create(m_pRes, IDD_GAMESETTINGS, Callback, DIALOG_HIDDEN, this)) throw "Could not create main window";
  const TGuiCtrl* combo = GetGuiCtrl(IDC_GAMESETTINGS_GAMES);
  // The static cast below relies on this type check.
  if (!combo || combo->m_Type != GUICTRL_COMBOBOX) throw "Could not get combobox";
  m_pCombo = static_cast<CCombobox*>(combo->m_pCntrl);
  if (!m_pGames || m_pGames->GetNumNodes() == 0) throw "No games in array";
  m_Layout.Read(*m_pRes);
  FillCombo();
  CreateLanguageSettingsCtrl();
}

void GameSettingsDlg::FillCombo() {
  m_pCombo->RemoveAll();
  m_ShownEntry = 0;
  CKCBLModStatus status;
  // Without a status file no game counts as installed.
  if (!status.LoadFile()) return;
  for (CNode* n = m_pGames->HeadNode(); n; n = n->m_pNext) {
    auto* game = static_cast<GamestxtCFVModule*>(n->m_pData);
    if (!game || !game->GetModName() || game->GetGameid() == 0) continue;
    // Only games with a module name, a non-zero id and an installed status get an entry, in the
    // games list's order.
    if (status.GetFlagForThisModule(game->GetModName()) == MODSTATUS_INSTALLED) m_pCombo->Add(game->GetShowName());
  }
}

GamestxtCFVModule* GameSettingsDlg::GameOfEntry(int32_t entry) {
  CControlBase* control = m_pCombo ? m_pCombo->GetEntry(entry) : nullptr;
  const char* text = control ? control->GetTextBuffer(0) : nullptr;
  if (!text) throw "Could not find gamesetting";
  for (CNode* n = m_pGames->HeadNode(); n; n = n->m_pNext) {
    auto* game = static_cast<GamestxtCFVModule*>(n->m_pData);
    // Uses the same filter as FillCombo and matches the show name case-insensitively; with a
    // shared show name, the first game wins.
    if (game && game->GetModName() && game->GetGameid() != 0 && xStricmp(game->GetShowName(), text) == 0) return game;
  }
  throw "Could not find module";
}

void GameSettingsDlg::ShowGame(int32_t gameId) {
  int32_t entry = 0;
  if (gameId == 0) {
    // Id 0 picks entry 1. An id with no matching entry leaves 0, which the range check turns into
    // a throw.
    entry = 1;
  } else if (GamestxtCFVModule* game = m_pGames ? m_pGames->FindByGameId(gameId) : nullptr) {
    for (int32_t n = 1; m_pCombo && n <= m_pCombo->GetNumEntries(); ++n) {
      const char* text = m_pCombo->GetEntry(n)->GetTextBuffer(0);
      if (text && xStricmp(text, game->GetShowName()) == 0) {
        entry = n;
        break;
      }
    }
  }
  if (!m_pCombo || entry < 1 || entry > m_pCombo->GetNumEntries()) throw "Could not find gamesetting";
  // Keeps the combo box's own selection event from building the game a second time.
  m_Selecting = true;
  m_pCombo->SetSelected(entry);
  m_Selecting = false;
  ShowEntry(entry);
}

void GameSettingsDlg::ShowEntry(int32_t entry) {
  GamestxtCFVModule* game = GameOfEntry(entry);
  // If GameOfEntry throws, the previous game stays shown; otherwise its controls go before the new
  // settings are read.
  RemoveGameControls();
  try {
    m_pTableSettings = std::make_unique<CGameTableSettings>(game);
    BuildSettings();
  } catch (...) {
    // Half a game is no game: what was made goes again.
    RemoveGameControls();
    throw;
  }
  // Set only after a full build, so Cancel never rebuilds a half-made game.
  m_ShownEntry = entry;
}

void GameSettingsDlg::RemoveGameControls() {
  for (SSetting& setting : m_Settings) {
    DeleteGuiCtrl(setting.m_pCaption);
    for (TGuiCtrl* box : setting.m_Boxes) DeleteGuiCtrl(box);
    for (TGuiCtrl* picture : setting.m_Pictures) DeleteGuiCtrl(picture);
  }
  m_Settings.clear();
  if (m_pLanguageSettingsGuiCtrl) {
    // It shows the settings' picture, which goes with them.
    CControlBase* control = m_pLanguageSettingsGuiCtrl->m_pCntrl;
    control->SetBitmap(nullptr, nullptr, nullptr, nullptr);
    control->SetState(XGUI_HIDDEN);
  }
  m_pTableSettings.reset();
  m_ShownEntry = 0;
  m_Changed = false;
  // Copy ids restart, so the next game reuses the same id range.
  m_NextId = GAMESETTINGS_FIRST_COPY_ID;
}
