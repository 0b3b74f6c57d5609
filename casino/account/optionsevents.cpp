// What the options window does with the player's clicks: on the window itself (tabs, OK,
// Cancel, Apply, the close box), on the music page and on the display page. Every click handled
// first plays the click.
#include <string>

#include "casino/account/gamesettingsdlg.h"
#include "casino/account/optionswindow.h"
#include "casino/mainclient/mainclient.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "common/options/optionsdlg.h"
#include "common/widgets/filedialog.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/debug.h"
#include "platform/files/resolver.h"

namespace {
constexpr char kFileDialogScript[] = "xrs/filedialog.xrs";

std::string WithoutEndSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folder chosen as the music player will find it: the dialog's path ("C:\music\") where the
// program reads it as that folder, else the system's own. A drive letter other than the root's
// (a separate home, a stick) would be read from the root and name another folder.
std::string StoredFolder(const CFileDialog& dialog) {
  const std::string path = dialog.GetPath();
  const std::string system = dialog.GetSystemPath();
  if (WithoutEndSlash(PlatformResolvePath(path.c_str())) == WithoutEndSlash(system)) return path;
  return system;
}
}  // namespace

void COptionsWindow::Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t, void* user) {
  if (user) static_cast<COptionsWindow*>(user)->OnEvent(event, windowId, controlId);
}

void COptionsWindow::Click() {
  if (m_pSounds) m_pSounds->Play(LOBBYSOUND_CLICK);
}

void COptionsWindow::OnEvent(int32_t event, int32_t windowId, int32_t controlId) {
  if (m_Result != OPTIONSWINDOW_OPEN) return;
  switch (windowId) {
    case IDD_OPTIONS: OnWindowEvent(event, controlId); break;
    case IDD_MUSICSETTINGS: OnMusicEvent(event, controlId); break;
    case IDD_GRAPHICSSETTINGS: OnGraphicsEvent(event, controlId); break;
    default: break;
  }
}

void COptionsWindow::OnWindowEvent(int32_t event, int32_t controlId) {
  if (event == GUIMSG_CHECKED) {
    if (controlId != IDC_OPTIONS_TAB_MUSIC && controlId != IDC_OPTIONS_TAB_DISPLAY && controlId != IDC_OPTIONS_TAB_GAMES)
      return;
    Click();
    ShowPage(controlId);
    return;
  }
  if (event != GUIMSG_COMMAND) return;
  switch (controlId) {
    case IDC_OPTIONS_OK:
      Click();
      Ok();
      break;
    case IDC_OPTIONS_CANCEL:
    case IDC_OPTIONS_CLOSE:
      Click();
      Cancel();
      m_Result = controlId == IDC_OPTIONS_CANCEL ? OPTIONSWINDOW_CANCEL : OPTIONSWINDOW_CLOSED;
      break;
    case IDC_OPTIONS_APPLY:
      Click();
      Apply();
      break;
    default:
      break;
  }
}

void COptionsWindow::OnMusicEvent(int32_t event, int32_t controlId) {
  if (event == GUIMSG_COMMAND && controlId == IDC_MUSICSETTINGS_BROWSE) {
    Click();
    BrowseMusicFolder();
    return;
  }
  if ((event == GUIMSG_CHECKED || event == GUIMSG_UNCHECKED) && (controlId == OPTION_MUSIC || controlId == OPTION_SOUND)) {
    Click();
    MarkChanged();
    return;
  }
  // A radio button tells of the choice (6) and of the choice it replaced (7): one click, one 6.
  if (event == GUIMSG_CHECKED && (controlId == OPTION_MUSIC_BUILTIN || controlId == OPTION_MUSIC_OWNFILE)) {
    Click();
    EnableMusicFolder(controlId == OPTION_MUSIC_OWNFILE);
    MarkChanged();
  }
}

void COptionsWindow::OnGraphicsEvent(int32_t event, int32_t controlId) {
  if (event != GUIMSG_CHECKED || (controlId != OPTION_WINDOWMODE && controlId != OPTION_FULLSCREEN)) return;
  Click();
  m_pOptions->SetLong(OPTION_DISPLAYMODE, controlId);
  MarkChanged();
}

void COptionsWindow::BrowseMusicFolder() {
  CResData script;
  if (!script.Load(kFileDialogScript)) {
    xprintf("COptionsWindow: %s could not be loaded", kFileDialogScript);
    return;
  }
  // Copied: the option's text may move while the dialog runs.
  const char* stored = m_pOptions->GetString(OPTION_MUSICFILE);
  const std::string before = stored ? stored : "";
  CFileDialog dialog;
  if (m_FileDialogDrives) dialog.SetDriveSource(m_FileDialogDrives);
  if (const char* title = m_pRes->GetResString(STR_OPTIONS_MUSICFOLDER)) dialog.SetTitle(title);
  CMilesSample* click = m_pSounds && m_pSounds->IsEnabled() ? m_pSounds->FindSample(LOBBYSOUND_CLICK) : nullptr;
  if (!dialog.Show(&script, click, before.c_str(), FILEDIALOG_SELECTFOLDER, 0)) return;
  const std::string chosen = StoredFolder(dialog);
  if (chosen == before) return;
  if (!m_pOptions->SetString(OPTION_MUSICFILE, chosen.c_str())) {
    xprintf("COptionsWindow: the music folder could not be stored");
    return;
  }
  EnableMusicFolder(true);
  MarkChanged();
}
