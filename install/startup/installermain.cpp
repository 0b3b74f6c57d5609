#include "install/startup/installermain.h"

#include <memory>
#include <new>

#include "common/info/commonversion.h"
#include "common/updater/fvleftovers.h"
#include "install/engine/bexception.h"
#include "install/engine/installerstate.h"
#include "install/engine/stalepackages.h"
#include "install/maindlg/maindlg.h"
#include "install/startup/commandwords.h"
#include "install/startup/installersetup.h"
#include "install/startup/systemmessage.h"
#include "install/startup/updaterhooks.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/mutex.h"
#include "ostrel/system/otherwindows.h"
#include "ostrel/resources/resdata.h"
#include "common/info/registrypath.h"
#include "ostrel/system/shell.h"
#include "ostrel/system/startuplog.h"
#include "ostrel/system/versions.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/version.h"
#include "platform/os/folderlock.h"

namespace {
void ShowVersions() {
  xShowVersionInfo("Version Info: Installer v3.0", __DATE__ ", " __TIME__);
  xShowVersionInfoOstrel();
  xShowVersionInfoOstrelcomm();
  xShowVersionInfoCommonlib();
}

// The guard for the run; null when another installer holds the name. A guard that cannot be
// made at all does not stop the installer.
std::unique_ptr<CMutex> TakeInstance(bool& anotherRuns) {
  auto guard = std::make_unique<CMutex>();
  uint32_t status = MUTEX_FAILED;
  const int made = guard->Create(INSTALLER_INSTANCE_NAME, status);
  anotherRuns = made && status == MUTEX_EXISTED;
  if (made && status == MUTEX_CREATED) guard->Wait(0);
  return anotherRuns ? nullptr : std::move(guard);
}

// The install folder (the working folder) locked for the life of the run: an installer whose
// runtime folder, where the named mutexes live, is another one still meets this one here.
class CInstallFolderLock {
 public:
  CInstallFolderLock() : m_Handle(PlatformLockFolder(".", &m_HeldElsewhere)) {}
  ~CInstallFolderLock() { PlatformUnlockFolder(m_Handle); }
  CInstallFolderLock(const CInstallFolderLock&) = delete;
  CInstallFolderLock& operator=(const CInstallFolderLock&) = delete;
  bool HeldElsewhere() const { return m_HeldElsewhere != 0; }

 private:
  int32_t m_HeldElsewhere = 0;
  int m_Handle;
};

// The player is shown the installer that runs: its window, found by the title this one would
// have had, comes to the front.
void RaiseRunningInstaller() {
  CResData common;
  if (!common.Load(COMMON_SCRIPT_FILE)) return;
  const char* title = common.GetResString(COMMON_STRING_INSTALLER_TITLE);
  if (title && *title) xSetForegroundWindow(title);
  common.Free();
}

// What an earlier run that was cut off left half done: a package half put into place is finished,
// files half written go. Only while no client validates, which writes such files of its own.
void TidyInstallFolder() {
  CMutex validation;
  uint32_t status = MUTEX_FAILED;
  if (!validation.Create(MAIN_VALIDATE_MUTEX, status) || status != MUTEX_CREATED || !validation.Wait(0)) return;
  const int32_t removed = FVFinishInterruptedWork(".") + BRemoveStalePackages();
  if (removed) xprintf("BInstallerMain: %d files of an earlier run removed", static_cast<int>(removed));
  validation.Release();
}

void RunDialog(IBInstallerMainDlg& dialog, int32_t argc, char** argv) {
  for (int32_t n = 0; n < argc; ++n) {
    const int32_t id = BGameIdOfWord(argv[n]);
    if (id != 0) dialog.WinMsgHandler(sglb->m_hMainWnd, BINSTALLER_MESSAGE, BINSTALLER_COMMAND_REQUEST, id);
  }
  xLogStartupSuccess();
  do {
    xHandler();
  } while (dialog.Ticker());
}

void RunGuarded(int32_t argc, char** argv, TBMainDialogFactory makeDialog) {
  std::unique_ptr<IBInstallerMainDlg> dialog;
  try {
    BSetupWindowAndDisplay(argc == 0 ? 1 : 0);
    BInstallUpdaterHooks();
    // Once the updater's hooks stand: a package finished here is checked and recorded with them.
    TidyInstallFolder();
    if (makeDialog) dialog.reset(makeDialog());
    if (dialog) RunDialog(*dialog, argc, argv);
  } catch (BException* e) {
    BShowSystemMessage(INSTALLER_SHUTDOWN_CAPTION, e->GetMessage(), BMESSAGE_OK);
    delete e;
  } catch (const std::bad_alloc&) {
    BShowSystemMessage(INSTALLER_SHUTDOWN_CAPTION, "Not enough memory", BMESSAGE_OK);
  }
}
}  // namespace

int32_t BInstallerMain(int32_t argc, char** argv, TBMainDialogFactory makeDialog) {
  xStartStdDebug(0);
  xSetDebugLevel(0);
  SetLoadDataCallback(DefaultLoadDataCallback);
  xGetDebugOptions(INSTALLER_DEBUG_OPTIONS_FILE, nullptr);
  ShowVersions();
  bool anotherRuns = false;
  const std::unique_ptr<CMutex> instance = TakeInstance(anotherRuns);
  const CInstallFolderLock folder;
  if (anotherRuns || folder.HeldElsewhere()) {
    RaiseRunningInstaller();
    BShowSystemMessage("Error", INSTALLER_ALREADY_RUNNING, BMESSAGE_EXCLAMATION);
    return 1;
  }
  if (!xCommDllSetGlobals(glb, sglb)) return 0;
  BSetRestartFlag(INSTALLER_RESTART_NONE);
  RunGuarded(argc, argv, makeDialog);
  xHandler();
  BShutdown();
  if (BGetRestartFlag() == INSTALLER_RESTART_UPDATED) xExecuteFile(INSTALLER_UPDATE_PROGRAM, INSTALLER_UPDATE_ARGUMENTS);
  return 1;
}
