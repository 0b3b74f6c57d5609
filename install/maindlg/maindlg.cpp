/*
 * Builds the installer's main dialog and its windows. The constructor reads the script's option
 * bits, makes the installer, and loads the client's name from common.xrs. CreateMyGUI then opens
 * the main, game list, scroll and progress windows. HideAll and ShowAll wrap a modal dialog:
 * HideAll keeps the screen's persistent picture before greying it, and ShowAll puts it back. The
 * destructor stops messages and timers before it drops the windows.
 */
#include "install/maindlg/maindlg.h"

#include <algorithm>

#include "common/info/registrypath.h"
#include "install/engine/bexception.h"
#include "install/engine/downloadpackedmodule.h"
#include "install/engine/installer.h"
#include "install/engine/installerstate.h"
#include "install/gamelist/gamelistdlg.h"
#include "install/maindlg/controltext.h"
#include "install/startup/installersetup.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/otherwindows.h"
#include "ostrel/system/sysservices.h"
#include "platform/display/messages.h"

namespace {
// The lambda handed to the game list and the static getter both read this, so the list always sees
// the latest rate.
int32_t g_LastRate = 0;

struct SOption {
  const char* m_Keyword;
  int32_t m_Bit;
};
// Each keyword found in the script's data chunk sets its bit; 0x200 and 0x400 have no keyword and
// come only from noValidation.
constexpr SOption kOptions[] = {
    {"DISABLE_SHORE_EXIT", 0x1},
    {"DISABLE_DELETCASINOFILE", 0x2},
    {"DISABLE_CLEANUPCANCEL", 0x4},
    {"DISABLE_PREREGISTER", 0x8},
    {"DISABLE_ASKDELETEFILE", 0x10},
    {"DISABLE_CLOSEDIALOGWHENCANCEL", 0x20},
    {"DISABLE_INSTALLFROMCD", 0x40},
    {"DISABLE_DOWNLOAD", 0x80},
    {"DISABLE_INSTALLGAMEDIALOG", 0x100},
    {"DISABLE_GETPARAMETER_FILE", 0x800},
    {"DISABLE_PREREGISTER_PROFILE", 0x1000},
    {"DISABLE_PREREGISTER_CONFIDENTIAL", 0x2000},
    {"ENABLE_ZUDERIDUVO", 0x4000},
    {"ENABLE_DEBUGZUDERIDUVO", 0x8000},
    {"ENABLE_DOWNLOADINDIRECTFILE", 0x10000},
};

// Throws instead of returning null, so every caller may use the reference directly.
CResData& InstallerResources() {
  CResData* res = BGetInstallerResources();
  if (!res) BThrow("Could not load resource file!");
  return *res;
}

// Create's failure throws the caller's text, and the unique_ptr frees the window on the way out.
std::unique_ptr<CDialog> MakeWindow(int32_t id, TWinCallback callback, void* user, const char* failure) {
  auto window = std::make_unique<CDialog>();
  if (!window->Create(&InstallerResources(), id, callback, 0, user)) BThrow(failure);
  return window;
}
}  // namespace

int32_t BReadInstallerOptions(CResData& res, bool noValidation) {
  int32_t options = 0;
  if (res.EnterDataChunk()) {
    // The value the first RestartMode call returns is passed back after the search, so the chunk's
    // reader keeps its earlier mode.
    const int32_t restart = res.RestartMode(1);
    for (const SOption& o : kOptions)
      if (res.FindItem(o.m_Keyword)) options |= o.m_Bit;
    res.RestartMode(restart);
    res.ExitDataChunk();
  }
  if (noValidation) options |= MAIN_OPTION_NO_INFO_SERVER | MAIN_OPTION_NO_SELF_VALIDATION | MAIN_OPTION_NO_PARAMETER_FILE;
  return options;
}

int32_t BInstallerMainDlg::GetLastRate() { return g_LastRate; }
void BInstallerMainDlg::SetLastRate(int32_t rate) { g_LastRate = rate; }

BInstallerMainDlg::BInstallerMainDlg() : m_Timer(*this) {
  // A null glb counts as validation wanted; the options are read before the installer is made
  // because it receives them.
  m_Options = BReadInstallerOptions(InstallerResources(), glb && glb->m_NoValidation);
  m_pInstaller = std::make_unique<BInstaller>(&m_ModuleHandler, m_Options);
  if (!m_Common.Load(COMMON_SCRIPT_FILE)) BThrow("Could not load common.xrs");
  const char* name = m_Common.GetResString(COMMON_STRING_APPLICATION_NAME);
  if (!name) BThrow("Could not get STR_CASINO_APPNAME");
  m_ClientName = name;
  RegisterWinMsg(this, XMSG_CASINO_INSTALLER);
}

BInstallerMainDlg::~BInstallerMainDlg() {
  // Messages and timers are stopped before any window is destroyed; the main window itself is
  // destroyed only when CreateMyGUI opened it.
  UnRegisterWinMsgAll(this);
  m_Timer.RemoveAllTimers();
  m_pModal.reset();
  m_pGameList.reset();
  m_pDownload.reset();
  m_pValidating.reset();
  m_pScroll.reset();
  m_pProgress.reset();
  if (m_MainOpen) Destroy();
}

std::string BInstallerMainDlg::String(int32_t id, const char* fallback) const {
  CResData* res = BGetInstallerResources();
  const char* text = res ? res->GetResString(id, fallback) : fallback;
  return xTextOrEmpty(text);
}

void BInstallerMainDlg::SendToClient(int32_t command, intptr_t value) {
  // The value is cut to 32 bits for the message.
  xSendMessageToApplication(m_ClientName.c_str(), XMSG_CASINO_INSTALLER, command, static_cast<int32_t>(value));
}

void BInstallerMainDlg::CreateMyGUI() {
  // m_MainOpen keeps repeated calls from opening the window twice, while the controls are checked
  // on every call.
  if (!m_MainOpen) {
    if (!Create(&InstallerResources(), MAIN_WINDOW, Callback, 0, this)) BThrow("Could not create main window");
    m_MainOpen = true;
  }
  if (!GetCtrl(MAIN_CANCEL) || !GetCtrl(MAIN_APPLY))
    BThrow("BInstallerMainDlg::CreateMyGUI() Unable to get buttons, aborting\n");
  // Ids 113 to 116 (the three texts and the status line) must all exist.
  for (int32_t id = MAIN_TEXT_1; id <= MAIN_STATUS; ++id)
    if (!GetCtrl(id)) BThrow("BInstallerMainDlg::CreateMyGUI() Unable to get static control, aborting\n");
  BShowControlText(*this, MAIN_STATUS, String(10104, "").c_str());
  if (!(m_Options & MAIN_OPTION_NO_GAME_LIST) && !m_pGameList) {
    m_pGameList = std::make_unique<BGameListDlg>(&m_ModuleHandler, &m_Games, &m_Status, [] { return g_LastRate; },
                                                 &m_DownloadList, &m_DeleteList);
    if (m_pGameList->Show()) {
      m_pGameList->ShowList(0);
      m_pGameList->Draw(0);
    }
  }
  // Flag 0 keeps the game list disabled until ShowAll or a refresh passes 1.
  GameListWindow(0);
  if (!m_pScroll) m_pScroll = MakeWindow(SCROLL_WINDOW, Callback, this, "Could not create scroll window");
  if (!m_pProgress) {
    m_pProgress = MakeWindow(PROGRESS_WINDOW, Callback, this, "Could not create PROGRESS  window");
    // Shown only while work runs.
    BShowControl(*m_pProgress, PROGRESS_BAR, false);
  }
}

void BInstallerMainDlg::GameListWindow(int32_t flag) {
  if (m_pGameList) {
    m_pGameList->ShowList(1);
    // The list takes input only for flag 1 while the dialog waits for the player.
    m_pGameList->Enable(flag == 1 && m_State == MAIN_STATE_WAIT ? 1 : 0);
  }
  RefreshButtons(0);
}

void BInstallerMainDlg::ShowAll() {
  RestoreBackground();
  if (m_MainOpen) ShowWindow();
  GameListWindow(1);
  if (m_pScroll) m_pScroll->ShowWindow();
  if (m_pValidating) m_pValidating->ShowWindow();
}

// The picture behind the installer's windows, which they let show through, is kept before the
// grey copy of the screen takes its place behind a modal dialog, and put back once the windows
// are shown again: otherwise the grey picture of the dialog stays behind them.
void BInstallerMainDlg::KeepBackground() {
  CScreenBase* screen = xCurrentScreen();
  const CBitmap* persistent = screen ? screen->GetPersistentBitmap() : nullptr;
  // Only the first copy is kept, so a second HideAll before ShowAll cannot replace the real
  // picture with the grey one.
  if (!m_Background.empty() || !persistent || !persistent->m_pData) return;
  m_Background.assign(persistent->m_pData,
                      persistent->m_pData + static_cast<size_t>(persistent->m_Pitch) * static_cast<size_t>(persistent->m_Height));
}

void BInstallerMainDlg::RestoreBackground() {
  CScreenBase* screen = xCurrentScreen();
  CBitmap* persistent = screen ? screen->GetPersistentBitmap() : nullptr;
  if (m_Background.empty()) return;
  if (persistent && persistent->m_pData &&
      m_Background.size() == static_cast<size_t>(persistent->m_Pitch) * static_cast<size_t>(persistent->m_Height)) {
    std::copy(m_Background.begin(), m_Background.end(), persistent->m_pData);
    const CRect whole = screen->WholeScreen();
    screen->AddClearAreaGui(whole.left, whole.top, whole.right, whole.bottom);
  }
  m_Background.clear();
}

void BInstallerMainDlg::HideAll() {
  // This must run before ScreenToPersistentGray, which overwrites the persistent picture.
  KeepBackground();
  // The grey copy is taken now, while the screen still shows the windows: taken at the next
  // frame it would be of what lies behind them, and the dialog would stand on black.
  if (CScreenBase* screen = xCurrentScreen()) screen->ScreenToPersistentGray();
  if (m_MainOpen) HideWindow();
  if (m_pGameList) m_pGameList->ShowList(0);
  if (m_pScroll) m_pScroll->HideWindow();
  if (m_pValidating) m_pValidating->HideWindow();
}

void BInstallerMainDlg::ShowStep(int32_t string, const char* fallback) {
  if (m_pValidating) BShowControlText(*m_pValidating, VALIDATING_TEXT, String(string, fallback).c_str());
}

void BInstallerMainDlg::Done() { ShowStep(10121, "Please wait...  Step 2(7)."); }

void BInstallerMainDlg::DestroyValidating() { m_pValidating.reset(); }

void BInstallerMainDlg::DropParameterDownload() {
  // The running download is cancelled before it is destroyed.
  if (m_pDownload) m_pDownload->Cancel();
  m_pDownload.reset();
}

// The background download of missing games: stepped while it runs, dropped once it is through.
void BInstallerMainDlg::StepLeftoverDownload() {
  if (!m_pDownload) {
    // With no background download left, the validating window is no longer needed.
    DestroyValidating();
    return;
  }
  if (m_pDownload->IsRunning())
    m_pDownload->Step();
  else
    m_pDownload.reset();
}

void BInstallerMainDlg::RefreshButtons(int32_t mode) {
  if (!m_MainOpen) return;
  // Apply is enabled only in the wait state and with at least one game to download or delete.
  const bool work = m_DownloadList.GetNumNodes() > 0 || m_DeleteList.GetNumNodes() > 0;
  BEnableControl(*this, MAIN_APPLY, m_State == MAIN_STATE_WAIT && work);
  CControlBase* cancel = GetCtrl(MAIN_CANCEL);
  if (!cancel) return;
  // The script's strings outlive the button, which keeps the pointer.
  CResData* res = BGetInstallerResources();
  cancel->SetText(m_pInstaller->IsBusy() ? res->GetResString(10083, "Cancel") : res->GetResString(10084, "Quit"));
  // Mode 1 or a wish to quit disables Cancel, mode 0 enables it, and any other mode leaves its
  // state alone.
  if (xDoUserWantToQuit() || mode == 1)
    BEnableControl(*this, MAIN_CANCEL, false);
  else if (mode == 0)
    BEnableControl(*this, MAIN_CANCEL, true);
}

// The caller owns the new dialog.
IBInstallerMainDlg* BMakeInstallerMainDlg() { return new BInstallerMainDlg; }
