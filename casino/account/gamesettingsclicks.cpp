// The game page's events, its saving and cancelling, and its "Error" box.
#include <exception>

#include "casino/account/gamesettingsdlg.h"
#include "casino/connection/messagewindow.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "common/options/gametablesettings.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/debug.h"

void GameSettingsDlg::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  // The user value is the page itself, handed to CDialog::Create; events without one are ignored.
  if (user) static_cast<GameSettingsDlg*>(user)->OnEvent(event, controlId);
}

void GameSettingsDlg::Click() {
  if (m_pSounds) m_pSounds->Play(LOBBYSOUND_CLICK);
}

void GameSettingsDlg::OnEvent(int32_t event, int32_t controlId) {
  if (controlId == IDC_GAMESETTINGS_GAMES && event == GUIMSG_SELCHANGE) {
    const int32_t entry = m_pCombo ? m_pCombo->GetSelected() : 0;
    // Selections the page makes itself in ShowGame, and re-choosing the entry already shown, do
    // nothing. A game is rebuilt only when the player picks another entry.
    if (m_Selecting || entry == m_ShownEntry) return;
    Click();
    // What ShowEntry throws is shown in the Error box instead of leaving the callback.
    try {
      ShowEntry(entry);
    } catch (const char* text) {
      ShowError(text);
    } catch (const std::exception& e) {
      ShowError(e.what());
    }
    return;
  }
  size_t setting = 0;
  int32_t index = 0;
  // Only check and uncheck events from a shown setting's box count; other controls and events fall
  // through.
  if ((event == GUIMSG_CHECKED || event == GUIMSG_UNCHECKED) && FindBox(controlId, setting, index)) {
    Click();
    ClickBox(setting, index, event);
  }
}

bool GameSettingsDlg::FindBox(int32_t controlId, size_t& setting, int32_t& index) const {
  for (size_t s = 0; s < m_Settings.size(); ++s) {
    const std::vector<TGuiCtrl*>& boxes = m_Settings[s].m_Boxes;
    for (size_t n = 0; n < boxes.size(); ++n) {
      if (boxes[n]->m_Id != controlId) continue;
      setting = s;
      index = static_cast<int32_t>(n);
      return true;
    }
  }
  return false;
}

void GameSettingsDlg::ClickBox(size_t s, int32_t index, int32_t event) {
  SSetting& setting = m_Settings[s];
  if (setting.m_Radio) {
    // The clicked box is the setting's one checked box, whatever the click asked for.
    for (size_t n = 0; n < setting.m_Boxes.size(); ++n) {
      CControlBase* box = setting.m_Boxes[n]->m_pCntrl;
      const bool chosen = static_cast<int32_t>(n) == index;
      box->SetState(chosen ? XGUI_CHECKED : XGUI_UNCHECKED);
      if (chosen)
        box->SetFlag(CNTRL_READONLY);
      else
        box->RemoveFlag(CNTRL_READONLY);
      box->Invalidate();
    }
    setting.m_Checked = index;
  } else {
    // A single box stores 1 for checked and 0 for unchecked, the same index MakeBoxes read.
    setting.m_Checked = event == GUIMSG_CHECKED ? 1 : 0;
  }
  // Both the setting and the page are marked; Save clears a setting's mark only once it is
  // written.
  setting.m_Changed = true;
  m_Changed = true;
}

void GameSettingsDlg::Save() {
  for (SSetting& setting : m_Settings) {
    if (!setting.m_Changed) continue;
    // A failed SetIndex leaves the setting marked, so a later Save tries again. A throw stops the
    // loop, leaving later settings unsaved and m_Changed as it was.
    if (m_pTableSettings->SetIndex(setting.m_Keyword.c_str(), setting.m_Checked))
      setting.m_Changed = false;
    else
      xprintf("GameSettingsDlg::Save: %s could not be written", setting.m_Keyword.c_str());
  }
  m_Changed = false;
  // The page stays changed while any setting failed to be written.
  for (const SSetting& setting : m_Settings) m_Changed = m_Changed || setting.m_Changed;
}

int32_t GameSettingsDlg::SaveShowingErrors() {
  try {
    Save();
    return 1;
  } catch (const char* text) {
    ShowError(text);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  return 0;
}

void GameSettingsDlg::Cancel() {
  // Rebuilding the shown entry from the stored values drops unsaved clicks. Nothing is rebuilt
  // when nothing changed or no entry is shown, and errors are only logged.
  if (m_Changed && m_ShownEntry) {
    // The boxes go back to what is stored.
    try {
      ShowEntry(m_ShownEntry);
    } catch (const char* text) {
      xprintf("GameSettingsDlg::Cancel: %s", text ? text : "");
    } catch (const std::exception& e) {
      xprintf("GameSettingsDlg::Cancel: %s", e.what());
    }
  }
  for (SSetting& setting : m_Settings) setting.m_Changed = false;
  m_Changed = false;
  HideWindow();
}

void GameSettingsDlg::ShowError(const char* text) {
  xprintf("GameSettingsDlg: %s", text ? text : "");
  // The message window gets the click sample only when sounds exist and are enabled.
  MessageWindow window(m_pSounds && m_pSounds->IsEnabled() ? m_pSounds->FindSample(LOBBYSOUND_CLICK) : nullptr);
  window.Show(text ? text : "", MESSAGEWINDOW_PLAIN, NOTICE_ERROR_CAPTION);
}
