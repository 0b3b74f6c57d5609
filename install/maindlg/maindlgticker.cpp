// The state machine: one step a frame, each step's error shown and the machine carried on or
// ended.
#include <algorithm>
#include <new>
#include <string>

#include "common/updater/fversiondownloaditem.h"
#include "common/updater/fversionvalidate.h"
#include "common/updater/gamestxtmodule.h"
#include "install/engine/bexception.h"
#include "install/engine/localproblem.h"
#include "install/engine/downloadpackedmodule.h"
#include "install/engine/installer.h"
#include "install/engine/installerstate.h"
#include "install/engine/resumenote.h"
#include "install/gamelist/gamelistdlg.h"
#include "install/client/clientstart.h"
#include "install/gamelist/gamelisttext.h"
#include "install/log/installershortcut.h"
#include "install/log/installlog.h"
#include "install/maindlg/controltext.h"
#include "install/maindlg/maindlg.h"
#include "install/maindlg/statusread.h"
#include "install/tracker/tracker.h"
#include "ostrel/controls/checkbox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"
#include "install/startup/installersetup.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "platform/files/replacingset.h"
#include "platform/files/writefailures.h"

namespace {
constexpr uint32_t kSlowTimerMs = 15000;
constexpr uint32_t kButtonTimerMs = 600;
constexpr uint32_t kDisplayTimerMs = 400;
constexpr int32_t kValidateFrameMs = 1;
constexpr int32_t kRequestFrameMs = 5;
constexpr char kOutOfMemory[] = "Not enough memory";
}  // namespace

// Runs one step of the machine per frame and returns 1 to keep the frame loop calling. Only
// MAIN_STATE_END returns something else: End's 0. A thrown BException is owned here, so its
// message is copied before it is deleted and then shown by TakeStepError.
int32_t BInstallerMainDlg::Ticker() {
  try {
    if (m_State == MAIN_STATE_END) return End();
    Step();
  } catch (BException* e) {
    const std::string text = e->GetMessage();
    delete e;
    TakeStepError(text.c_str());
  } catch (const std::bad_alloc&) {
    // Out of memory in a step is a step's failure like any other: shown, and the machine goes on
    // or ends as after an error.
    TakeStepError(kOutOfMemory);
  }
  return 1;
}

// MAIN_STATE_FIRST only moves on, so start-up begins on the next frame. Each state's work sets the
// next state itself. A state with no case throws and goes through TakeStepError like any failed
// step.
void BInstallerMainDlg::Step() {
  switch (m_State) {
    case MAIN_STATE_FIRST:
      m_State = MAIN_STATE_STARTUP;
      return;
    case MAIN_STATE_STARTUP:
      StartUp();
      return;
    case MAIN_STATE_PARAMETERS:
      ParameterFileStep();
      return;
    case MAIN_STATE_LIST:
      ListGames();
      return;
    case MAIN_STATE_REQUEST_WORK:
    case MAIN_STATE_PLAYER_WORK:
      // The player may stop the work while it runs.
      if (xDoUserWantToQuit())
        QuitQuestion();
      else
        WorkStep(m_State == MAIN_STATE_REQUEST_WORK ? MAIN_STATE_REQUEST_DONE : MAIN_STATE_PLAYER_DONE);
      return;
    case MAIN_STATE_PLAYER_WORK_THEN_END:
    case MAIN_STATE_PLAYER_DONE:
      AfterPlayerWork();
      return;
    case MAIN_STATE_REQUEST_WORK_THEN_END:
    case MAIN_STATE_REQUEST_DONE:
      AfterRequestWork(m_State);
      return;
    case MAIN_STATE_BACK:
      m_State = MAIN_STATE_WAIT;
      // The player has the list now: the start-up's window over it would catch his clicks. What
      // is still fetched in the background shows in the progress texts.
      DestroyValidating();
      GameListWindow(1);
      return;
    case MAIN_STATE_WAIT:
      Waiting();
      return;
    default:
      BThrow("Wrong state");
  }
}

// The error shown once; work in progress goes on, start-up ends the installer (the same box says
// so under its cause), a later step returns to the player.
void BInstallerMainDlg::TakeStepError(const char* message) {
  // A box still open is dropped first, because OpenModal throws when one already exists.
  if (m_pModal) {
    m_pModal.reset();
    m_ModalId = 0;
  }
  const std::string title = String(10079, "Error");
  BLogError(message);
  const bool working = m_State == MAIN_STATE_REQUEST_WORK || m_State == MAIN_STATE_PLAYER_WORK;
  // Any state other than the two work states that is ordered before MAIN_STATE_PLAYER_DONE ends
  // the installer. A later state goes back to the list, and the work states keep running.
  const bool ends = !working && m_State < MAIN_STATE_PLAYER_DONE;
  const std::string text = ends ? std::string(message) + "\n" + String(10080, "The setup ends now.") : message;
  WaitModal(title.c_str(), text.c_str(), 210, ERROR_FALLBACK);
  if (working) return;
  m_State = ends ? MAIN_STATE_END : MAIN_STATE_BACK;
}

void BInstallerMainDlg::StartUp() {
  CreateMyGUI();
  // The validating window is made only once. When making it fails, the object is released before
  // throwing, which during start-up ends the installer.
  if (!m_pValidating) {
    m_pValidating = std::make_unique<CDialog>();
    if (!m_pValidating->Create(BGetInstallerResources(), VALIDATING_WINDOW, Callback, 0, this)) {
      m_pValidating.reset();
      BThrow("Could not create IDW_VALIDATING window");
    }
  }
  FillDescription();
  RefreshButtons(0);
  // Records which games the status file already marks as asked. FindUnfinishedGames later resumes
  // only those games.
  m_AskedAtStart = BAskedModules();
  if (!(m_Options & MAIN_OPTION_NO_INFO_SERVER)) ConnectInfoServer();
  ShowStep(10097, "Please wait...  Step 5(7).");
  if (!(m_Options & MAIN_OPTION_NO_SELF_VALIDATION)) ValidateSelf();
  // A self-update done in ValidateSelf has set MAIN_STATE_END. The rest of start-up is skipped, so
  // the next Ticker calls End.
  if (m_State == MAIN_STATE_END) return;
  ReadServerMap();
  if (!(m_Options & MAIN_OPTION_NO_PARAMETER_FILE)) {
    ShowStep(10098, "Please wait...  Step 6(7).");
    StartParameterFile();
  }
  m_State = MAIN_STATE_PARAMETERS;
  // The display timer starts only once start-up has got through. ListGames adds the slow and
  // button timers later.
  m_Timer.AddTimer(kDisplayTimerMs);
}

void BInstallerMainDlg::ReadServerMap() {
  if (!xFileExists(BINSTALLER_SRVMAP)) BThrow("Could not find servermap");
  if (!m_ModuleHandler.ReadModuleList(BINSTALLER_SRVMAP, 1, 1)) BThrow("Could not read servermap");
}

void BInstallerMainDlg::StartParameterFile() {
  if (m_pDownload) BThrow("BDownLoad was already created");
  auto sites = std::make_unique<CFVModuleHandler>();
  if (!sites->ReadModuleList(MAIN_PARAMETER_SITES, 1, 1)) BThrow("Unable to load INSTALLER_PARAM_FTP");
  m_pParameterSites = std::move(sites);
  m_pDownload = std::make_unique<BDownLoadPackedModule>(m_pParameterSites.get());
  SFVersionDownloadItem item;
  const std::string name = String(10064, "install.par");
  item.SetPackedName(name.c_str());
  item.m_PackedCRC = BDOWNLOAD_UNCHECKED;
  item.m_PackedSize = BDOWNLOAD_UNCHECKED;
  m_pDownload->AddItem(&item);
}

void BInstallerMainDlg::ParameterFileStep() {
  // The parameter file is fetched one step per frame. Only when the download stops is its result
  // used: a good download refreshes the description from the new file, and any outcome frees the
  // downloader.
  if (m_pDownload && m_pDownload->IsRunning()) {
    m_pDownload->Step();
    return;
  }
  if (m_pDownload) {
    if (m_pDownload->GetError() == BDOWNLOAD_OK) FillDescription();
    m_pDownload.reset();
  }
  // Games are read from the server map read in StartUp. When the list window exists but cannot
  // take its default marks, the step throws.
  m_Games.ReadGames(&m_ModuleHandler, 1);
  GameListWindow(1);
  if (m_pGameList) {
    if (!m_pGameList->FillWithDefaultMarks()) BThrow("BInstallerMainDlg::Ticker() Wasn't possibly to init wizzardialog");
    m_pGameList->RefreshTexts();
  }
  RefreshButtons(0);
  m_State = MAIN_STATE_LIST;
}

void BInstallerMainDlg::ListGames() {
  // The state is set first, so the next frame shows the list through MAIN_STATE_BACK whatever this
  // step does below.
  m_State = MAIN_STATE_BACK;
  BMakeInstallerShortcut();
  FindUnfinishedGames();
  // When a request is already queued, the background download and the welcome box are skipped.
  // Waiting hands the request over at once instead.
  if (m_RequestQueue.empty()) {
    m_Status.LoadFile();
    m_OneGameInstalled = m_Status.bOneGameIsInstalled(&m_Games);
    ShowStep(10099, "Please wait...  Step 7(7).");
    if (m_pDownload) BThrow("BDownLoad should be NULL\n");
    // The packages of every missing game come down while the player chooses.
    m_pDownload = std::make_unique<BDownLoadPackedModule>(&m_ModuleHandler);
    // Only games whose listed status is MODSTATUS_NOT_INSTALLED are queued for the background
    // download.
    for (CNode* n = m_Games.HeadNode(); n; n = n->m_pNext) {
      const auto* game = static_cast<GamestxtCFVModule*>(n->m_pData);
      if (game && game->GetModName() && BListedStatus(m_Status, game->GetModName()) == MODSTATUS_NOT_INSTALLED)
        m_pDownload->AddModule(game->GetModName());
    }
    // The welcome box appears only when no game is installed and nothing is left to resume. While
    // it is up, the background download keeps stepping each frame.
    if (!m_OneGameInstalled && m_Unfinished.empty() && OpenModal(String(10094, "Welcome").c_str(), String(10095, "").c_str(), 210,
                                         WELCOME_FALLBACK)) {
      HideAll();
      while (PollModal()) {
        xHandler();
        if (m_pDownload && m_pDownload->IsRunning()) m_pDownload->Step();
      }
      ShowAll();
    }
  }
  m_Timer.AddTimer(kSlowTimerMs);
  m_Timer.AddTimer(kButtonTimerMs);
  RefreshButtons(0);
}

void BInstallerMainDlg::WorkStep(int32_t next) {
  DropParameterDownload();
  DestroyValidating();
  // The handler runs only while the installer is busy. The state moves on in the first frame in
  // which it is found idle, which can be this same frame.
  if (m_pInstaller->IsBusy()) m_pInstaller->Handler();
  if (!m_pInstaller->IsBusy()) m_State = next;
}

void BInstallerMainDlg::ValidateList(CGames* list, int32_t frameTime, const char* failure) {
  SetMinimumFrameTime(frameTime);
  CPlatformWriteFailures failures;
  const int32_t ok = FVersion_ValidateFiles(BINSTALLER_SRVMAP, BINSTALLER_FILEMAP, 0, 1, 0, list, 1);
  SetMinimumFrameTime(INSTALLER_FRAME_TIME_MS);
  if (!ok) BThrowCheckFailure(failure, failures);
}

int32_t BInstallerMainDlg::CountStatus(CGames& list, int32_t status) {
  // The status file is reloaded on each call, so a count taken before validation and one taken
  // after it each see the file as it then stands.
  m_Status.LoadFile();
  int32_t count = 0;
  for (CNode* n = list.HeadNode(); n; n = n->m_pNext) {
    const auto* game = static_cast<GamestxtCFVModule*>(n->m_pData);
    if (game && game->GetModName() && BListedStatus(m_Status, game->GetModName()) == status) ++count;
  }
  return count;
}

void BInstallerMainDlg::AfterPlayerWork() {
  // The state on entry is kept because AfterRequestWork decides from it whether the installer ends
  // or returns to the list.
  const int32_t began = m_State;
  OnDisplayTimer();
  const int32_t installedBefore = CountStatus(m_DownloadList, MODSTATUS_INSTALLED);
  ValidateList(&m_DownloadList, kValidateFrameMs, "Process Filemap for downloaded game failed!");
  ValidateList(&m_DeleteList, kValidateFrameMs, "Process Filemap for deleted game failed!");
  // Installed and removed counts are differences. With 1 downloaded game installed before
  // validation and 3 after, installed is 2 and the box says two games are installed. Removals are
  // counted against the figure Apply took before the hand-over.
  const int32_t installed = CountStatus(m_DownloadList, MODSTATUS_INSTALLED) - installedBefore;
  const int32_t removed = CountStatus(m_DeleteList, MODSTATUS_NOT_INSTALLED) - m_RemovedAtApply;
  if (m_Status.bAllForcedModuleIsInstalled(&m_Games)) BFixupOurShortCut();
  if (installed > 0) ShowInstalledDialog(installed);
  if (removed > 0) ShowRemovedDialog();
  SendToClient(MAINMSG_CHANGED, 0);
  AfterRequestWork(began);
}

void BInstallerMainDlg::ShowInstalledDialog(int32_t installed) {
  const std::string text = installed == 1 ? String(10092, "The game is installed.")
                                          : BFillPattern(String(10090, "%d games are installed.").c_str(),
                                                         {std::to_string(installed)});
  BTrackerCall(TRACKER_INSTALLED, m_Options, BGetInstallerResources(), nullptr,
               [this](int32_t command, intptr_t value) { SendToClient(command, value); });
  const int32_t dialog = m_OneGameInstalled ? INSTALLED_AGAIN_DIALOG : INSTALLED_FIRST_DIALOG;
  if (!OpenModal(String(10075, "").c_str(), text.c_str(), dialog, 210)) return;
  // When the client already runs, the start choice is hidden, made read-only and given empty text.
  // Otherwise it starts ticked, so OK starts the client unless the player unticks it.
  if (CControlBase* check = m_pModal->GetCtrl(START_CLIENT_CHECK)) {
    if (BClientRunning()) {
      check->SetFlag(CNTRL_READONLY);
      check->SetState(XGUI_HIDDEN);
      BShowControlText(*m_pModal, START_CLIENT_CHECK, "");
    } else {
      check->SetState(XGUI_CHECKED);
    }
  }
  HideAll();
  while (PollModal()) xHandler();
  ShowAll();
}

void BInstallerMainDlg::ShowRemovedDialog() {
  BTrackerCall(TRACKER_REMOVED, m_Options, BGetInstallerResources(), nullptr, nullptr);
  const int32_t count = m_DeleteList.GetNumNodes();
  const std::string text = count == 1 ? String(10093, "The game is removed.")
                                      : BFillPattern(String(10091, "%d games are removed.").c_str(),
                                                     {std::to_string(count)});
  WaitModal(String(10075, "").c_str(), text.c_str(), 210, REMOVED_FALLBACK);
}

void BInstallerMainDlg::AfterRequestWork(int32_t began) {
  // Requested games are validated only when there are any. The client is told that statuses may
  // have changed.
  if (m_RequestList.GetNumNodes() > 0) {
    ValidateList(&m_RequestList, kRequestFrameMs, "Process Filemap failed!");
    SendToClient(MAINMSG_CHANGED, 0);
  }
  // The lists now record what the packages put into place: their journal has done its work.
  PlatformEndReplacing(PLATFORM_REPLACING_JOURNAL);
  GameListWindow(1);
  // What the work did not bring about (an error, a stop) stays ticked as the player left it.
  if (m_pGameList) m_pGameList->FillKeepingChoice();
  // Asked statuses are turned back only when no new request is waiting. A queued request keeps its
  // marks for the next hand-over.
  if (m_RequestQueue.empty()) TurnBackRequests();
  // Work that began as "then end" (the player left for the full installation) ends the installer.
  // All other work returns to the list.
  m_State = began == MAIN_STATE_PLAYER_WORK_THEN_END || began == MAIN_STATE_REQUEST_WORK_THEN_END ? MAIN_STATE_END
                                                                                                  : MAIN_STATE_BACK;
  RefreshButtons(0);
}

// Every game's 4 back to 2 and 3 back to 0, each decided under the status lock.
void BInstallerMainDlg::TurnBackRequests() {
  for (CNode* n = m_Games.HeadNode(); n; n = n->m_pNext) {
    const auto* game = static_cast<GamestxtCFVModule*>(n->m_pData);
    if (!game || !game->GetModName()) continue;
    m_Status.ChangeFlagIf(game->GetModName(), MODSTATUS_UPDATE_ASKED, MODSTATUS_UPDATE_NEEDED);
    m_Status.ChangeFlagIf(game->GetModName(), MODSTATUS_INSTALL_ASKED, MODSTATUS_NOT_INSTALLED);
  }
}

void BInstallerMainDlg::FindUnfinishedGames() {
  m_Unfinished.clear();
  m_Status.LoadFile();
  for (CNode* n = m_Games.HeadNode(); n; n = n->m_pNext) {
    const auto* game = static_cast<GamestxtCFVModule*>(n->m_pData);
    const char* name = game ? game->GetModName() : nullptr;
    // Each game is skipped unless the server map holds its module and the status is not installed
    // or install-asked.
    if (!name || !m_ModuleHandler.FindModule(name)) continue;
    const int32_t status = BListedStatus(m_Status, name);
    if (status != MODSTATUS_NOT_INSTALLED && status != MODSTATUS_INSTALL_ASKED) continue;
    // The game must also have been asked when the run started, as recorded in StartUp.
    if (std::find(m_AskedAtStart.begin(), m_AskedAtStart.end(), name) == m_AskedAtStart.end()) continue;
    // Its download had begun (the bytes in hand, or what the list now names instead, follow).
    const char* packed = m_ModuleHandler.CurrModule_GetPackedFileName();
    // The package must lie inside the folder, exist, and carry a resume note; End keeps exactly
    // such packages.
    if (packed && xStaysInFolder(nullptr, packed) && xFileExists(packed) && BHasResumeNote(packed))
      m_Unfinished.push_back(name);
  }
}

void BInstallerMainDlg::ResumeUnfinishedGames() {
  // The list is moved out and cleared, because a moved-from vector has unspecified contents.
  // Waiting then does not resume the same games again on a later frame.
  const std::vector<std::string> names = std::move(m_Unfinished);
  m_Unfinished.clear();
  if (!m_pGameList) return;
  // Box i is taken to show the game m_Games.Get(i). The boxes of the unfinished games are ticked
  // and the marks collected. Only when that yields games to download does Apply start the work.
  for (int32_t i = 0; i < m_pGameList->GetNumBoxes(); ++i) {
    const GamestxtCFVModule* game = m_Games.Get(i);
    if (game && game->GetModName() && std::find(names.begin(), names.end(), game->GetModName()) != names.end())
      m_pGameList->GetBox(i)->SetState(XGUI_CHECKED);
  }
  m_pGameList->CollectMarks();
  if (m_DownloadList.GetNumNodes() == 0) return;
  Apply();
  GameListWindow(1);
}

void BInstallerMainDlg::Waiting() {
  // What an earlier run was fetching goes on where it stopped, unless a request came first.
  if (!m_Unfinished.empty() && m_RequestQueue.empty() && !m_pInstaller->IsBusy()) {
    ResumeUnfinishedGames();
    return;
  }
  // Installer work started from the list goes on here, while the player waits, alongside the
  // leftover download.
  if (m_pInstaller->IsBusy()) m_pInstaller->Handler();
  StepLeftoverDownload();
  if (xDoUserWantToQuit()) {
    QuitQuestion();
    return;
  }
  // Each queued game id is matched by id against the games. A game whose module name is already in
  // the request list is not added twice. Copies go into the request list and are handed over, and
  // the list window is disabled while the work runs.
  if (!m_RequestQueue.empty()) {
    for (const int32_t id : m_RequestQueue) {
      for (CNode* n = m_Games.HeadNode(); n; n = n->m_pNext) {
        const auto* game = static_cast<GamestxtCFVModule*>(n->m_pData);
        if (!game || game->GetGameid() != id || !game->GetModName() || m_RequestList.Find(game->GetModName())) continue;
        m_RequestList.Add(new GamestxtCFVModule(*game));
      }
    }
    m_RequestQueue.clear();
    BHandOverGames(*m_pInstaller, m_Games, m_RequestList, *this);
    m_State = MAIN_STATE_REQUEST_WORK;
    if (m_pGameList) m_pGameList->Enable(0);
  } else if (m_RequestPending) {
    m_State = MAIN_STATE_END;
  }
}

int32_t BInstallerMainDlg::End() {
  // Marks are collected before anything else is torn down, so the player's last choice is taken
  // in.
  if (m_pGameList) m_pGameList->CollectMarks();
  // The packages fetched while the player chose, and those of games now installed, serve nobody
  // once the installer ends: every game's package goes.
  DropParameterDownload();
  // Every normal module is visited. A package inside the folder is deleted unless it carries a
  // resume note.
  for (m_ModuleHandler.FirstNormalModule(); m_ModuleHandler.ExistsNormalModule(); m_ModuleHandler.NextNormalModule()) {
    if (!m_ModuleHandler.FetchNormalModule()) continue;
    const char* packed = m_ModuleHandler.CurrModule_GetPackedFileName();
    // A package fetched in part stays, for the next start to take up.
    if (packed && xStaysInFolder(nullptr, packed) && xFileExists(packed) && !BHasResumeNote(packed)) xFileDelete(packed);
  }
  m_Status.LoadFile();
  // Asked statuses go back to their plain values, so nothing stays asked after the installer ends.
  TurnBackRequests();
  SendToClient(MAINMSG_CHANGED, 0);
  return 0;
}
