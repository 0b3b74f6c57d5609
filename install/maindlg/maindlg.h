// The installer's main dialog: window 110 with the game list, the description, the progress and
// the validating windows; the state machine that connects to the info server, brings the
// installer's own files up to date, lets the player choose games and runs the work; the client's
// window message 32769; and the modal messages and questions every installer dialog shares.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/info/infoconnection.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/games.h"
#include "common/updater/modstatus.h"
#include "install/engine/gamehandover.h"
#include "install/removal/removedgames.h"
#include "install/startup/maindialog.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/timers.h"
#include "ostrel/system/winmsg.h"

class BDownLoadPackedModule;
class BGameListDlg;
class BInstaller;

// States of the main dialog.
enum : int32_t {
  MAIN_STATE_FIRST = 1,
  MAIN_STATE_STARTUP = 2,
  MAIN_STATE_PARAMETERS = 3,
  MAIN_STATE_LIST = 4,
  MAIN_STATE_REQUEST_WORK = 5,
  MAIN_STATE_PLAYER_WORK = 6,
  MAIN_STATE_PLAYER_WORK_THEN_END = 7,
  MAIN_STATE_REQUEST_WORK_THEN_END = 8,
  MAIN_STATE_PLAYER_DONE = 9,
  MAIN_STATE_REQUEST_DONE = 10,
  MAIN_STATE_BACK = 11,
  MAIN_STATE_WAIT = 12,
  MAIN_STATE_END = 13,
};

// The client's commands and the replies.
enum : int32_t {
  MAINMSG_REQUEST = 1,
  MAINMSG_PROGRESS = 2,
  MAINMSG_QUITTING = 6,
  MAINMSG_CHANGED = 2,
  MAINMSG_RATE = 3,
  MAINMSG_TOTAL = 4,
  MAINMSG_DONE = 5,
};

// Windows and controls of the installer's script.
enum : int32_t {
  MAIN_WINDOW = 110,
  MAIN_TEXT_1 = 113,
  MAIN_TEXT_2 = 114,
  MAIN_TEXT_3 = 115,
  MAIN_STATUS = 116,
  MAIN_APPLY = 117,
  MAIN_CANCEL = 106,
  MAIN_OK = 101,
  MAIN_CLOSE_BOX = 1002,
  VALIDATING_WINDOW = 120,
  VALIDATING_TEXT = 104,
  PROGRESS_WINDOW = 140,
  PROGRESS_BAR = 105,
  SCROLL_WINDOW = 200,
  SCROLL_TEXT = 201,
  MODAL_TITLE = 211,
  MODAL_TEXT = 212,
  QUIT_WORK_DIALOG = 220,
  QUIT_WEB_LINK = 221,
  QUIT_IDLE_DIALOG = 230,
  QUIT_IDLE_FALLBACK = 233,
  INSTALLED_AGAIN_DIALOG = 420,
  INSTALLED_FIRST_DIALOG = 440,
  START_CLIENT_CHECK = 421,
  ERROR_FALLBACK = 237,
  WELCOME_FALLBACK = 235,
  REMOVED_FALLBACK = 236,
};

// Option bits read from the script by keyword; the three without one follow the debug options.
inline constexpr int32_t MAIN_OPTION_NO_QUIT_QUESTION = 0x1;
inline constexpr int32_t MAIN_OPTION_NO_GAME_LIST = 0x100;
inline constexpr int32_t MAIN_OPTION_NO_INFO_SERVER = 0x200;
inline constexpr int32_t MAIN_OPTION_NO_SELF_VALIDATION = 0x400;
inline constexpr int32_t MAIN_OPTION_NO_PARAMETER_FILE = 0x800;

inline constexpr char MAIN_VALIDATE_MUTEX[] = "Vorrin_Validate";
inline constexpr char MAIN_PARAMETER_SITES[] = "install_ftp.lst";
// How long self-validation waits for the client to let go of the validation lock.
inline constexpr uint32_t MAIN_VALIDATE_WAIT_MS = 10000;

// The option word of the installer's script; noValidation adds 0x200, 0x400 and 0x800.
int32_t BReadInstallerOptions(CResData& res, bool noValidation);

class BInstallerMainDlg : public CDialog,
                          public CWinMsg,
                          public IBInstallerMainDlg,
                          public IInfoConnectionProgress,
                          public IBRemovalHost,
                          public IBHandOverHost {
 public:
  // Throws BException ("Could not load common.xrs", "Could not get STR_CASINO_APPNAME").
  BInstallerMainDlg();
  ~BInstallerMainDlg() override;
  BInstallerMainDlg(const BInstallerMainDlg&) = delete;
  BInstallerMainDlg& operator=(const BInstallerMainDlg&) = delete;

  intptr_t WinMsgHandler(TWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int32_t Ticker() override;

  // IInfoConnectionProgress
  void Progress(int32_t, int32_t) override {}
  void Done() override;
  // IBRemovalHost
  int32_t AskModal(int32_t dialog, int32_t fallback, const char* title, const char* text) override;
  void SetMainState(int32_t state) override { m_State = state; }
  // IBHandOverHost
  void RefreshDisplay() override { OnDisplayTimer(); }
  void RefreshGameList() override { GameListWindow(1); }
  void SendToClient(int32_t command, intptr_t value) override;

  // Modal dialogs: one at a time. Open: 1 with the dialog shown, 0 when it could not be made (the
  // texts went to a message box). Poll: 1 while open; 0 once answered (the dialog destroyed).
  int32_t OpenModal(const char* title, const char* text, int32_t dialog, int32_t fallback);
  int32_t PollModal();
  // Opens, waits with a frame a poll, and gives the control that closed it (0: none shown).
  int32_t WaitModal(const char* title, const char* text, int32_t dialog, int32_t fallback);
  int32_t GetModalId() const { return m_ModalId; }

  void CreateMyGUI();
  void OnButton(int32_t dialogId, int32_t controlId);

  int32_t GetState() const { return m_State; }
  void SetState(int32_t state) { m_State = state; }
  int32_t GetOptions() const { return m_Options; }
  int32_t GetRequestPending() const { return m_RequestPending; }
  const std::vector<int32_t>& GetRequestQueue() const { return m_RequestQueue; }
  const std::string& GetClientName() const { return m_ClientName; }
  CGames& GetGames() { return m_Games; }
  CGames& GetDownloadList() { return m_DownloadList; }
  CGames& GetDeleteList() { return m_DeleteList; }
  CGames& GetRequestList() { return m_RequestList; }
  BInstaller& GetInstaller() { return *m_pInstaller; }
  BGameListDlg* GetGameList() { return m_pGameList.get(); }
  CDialog* GetValidating() { return m_pValidating.get(); }
  CDialog* GetProgressWindow() { return m_pProgress.get(); }
  CDialog* GetScrollWindow() { return m_pScroll.get(); }

  // The process-wide last non-zero transfer rate, bytes a second.
  static int32_t GetLastRate();
  static void SetLastRate(int32_t rate);

 private:
  class CDisplayTimer : public CTimer {
   public:
    explicit CDisplayTimer(BInstallerMainDlg& owner) : m_Owner(owner) {}
    void TimerHandler(uint32_t period) override;

   private:
    BInstallerMainDlg& m_Owner;
  };

  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

  // Messages.
  void Request(int32_t id);
  void MarkRequested(int32_t id);
  void AnswerProgress();

  // Steps.
  void Step();
  void StartUp();
  void ConnectInfoServer();
  void ValidateSelf();
  void ReadServerMap();
  void StartParameterFile();
  void ParameterFileStep();
  void ListGames();
  void WorkStep(int32_t next);
  void AfterPlayerWork();
  void AfterRequestWork(int32_t began);
  void Waiting();
  // The games an earlier run was asked for and did not finish (status 3 at the start, before the
  // check of the installer's own files turns it back) whose packages it had begun to fetch.
  void FindUnfinishedGames();
  // Those games ticked and their work begun, as if the player had asked again.
  void ResumeUnfinishedGames();
  int32_t End();
  void TakeStepError(const char* message);
  void ValidateList(CGames* list, int32_t frameTime, const char* failure);
  void TurnBackRequests();
  void ShowInstalledDialog(int32_t installed);
  void ShowRemovedDialog();
  int32_t CountStatus(CGames& list, int32_t status);

  // Windows.
  void GameListWindow(int32_t flag);
  void ShowAll();
  void HideAll();
  void KeepBackground();
  void RestoreBackground();
  void ShowStep(int32_t string, const char* fallback);
  void FillDescription();
  void RefreshButtons(int32_t mode);
  void DestroyValidating();
  void DropParameterDownload();
  void StepLeftoverDownload();
  std::string String(int32_t id, const char* fallback) const;

  static bool EscapeDown();

  // The quit question and apply.
  void QuitQuestion();
  void Apply();

  // Display timer.
  void OnTimer(uint32_t period);
  void OnDisplayTimer();

  int32_t m_Options = 0;
  int32_t m_State = MAIN_STATE_FIRST;
  CFVModuleHandler m_ModuleHandler;
  CGames m_Games, m_DownloadList, m_DeleteList, m_RequestList;
  CKCBLModStatus m_Status;
  std::vector<int32_t> m_RequestQueue;
  int32_t m_RequestPending = 0;
  int32_t m_OneGameInstalled = 0;
  // Games of the delete list already removed when the player applied: the work itself records
  // each removal, so the count after the work is taken against this one.
  int32_t m_RemovedAtApply = 0;
  std::vector<std::string> m_AskedAtStart, m_Unfinished;
  std::string m_ClientName;
  CResData m_Common;
  std::unique_ptr<BInstaller> m_pInstaller;
  std::unique_ptr<CFVModuleHandler> m_pParameterSites;
  std::unique_ptr<BDownLoadPackedModule> m_pDownload;
  std::unique_ptr<BGameListDlg> m_pGameList;
  std::unique_ptr<CDialog> m_pValidating, m_pScroll, m_pProgress, m_pModal;
  bool m_MainOpen = false;
  // The persistent picture as it stood before a modal dialog greyed it; empty while none is open.
  std::vector<uint8_t> m_Background;
  int32_t m_ModalId = 0;
  int32_t m_ModalResult = 0;
  bool m_EscDown = false;
  CDisplayTimer m_Timer;
  bool m_TimersStarted = false;
};

// The creation function the program hands the main routine.
IBInstallerMainDlg* BMakeInstallerMainDlg();
