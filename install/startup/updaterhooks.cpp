/*
 * Registers the updater's callbacks: the library's default file callbacks, the installer's
 * download hook and the installer's own hooks. Most of the installer's hooks run one pass of
 * xHandler and return 1, so the frame loop keeps turning while the updater checks, unpacks or
 * restarts. The callbacks take effect only from BInstallUpdaterHooks on.
 */
#include "install/startup/updaterhooks.h"

#include "common/updater/fversioncallbacks.h"
#include "common/updater/fversiondefaults.h"
#include "install/engine/downloadhook.h"
#include "install/engine/installerstate.h"
#include "ostrel/dialogs/messagebox.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/frameloop.h"

// Every progress hook comes through here: one xHandler pass, then 1, which the hooks below pass on
// unchanged.
int32_t BHookStep() {
  xHandler();
  return 1;
}

int32_t BHookUnpackStart(int32_t) { return BHookStep(); }

int32_t BHookUnpackProgress(const char*) { return BHookStep(); }

// The extra xHandler makes two frame passes at the end of unpacking.
int32_t BHookUnpackEnd() {
  xHandler();
  return BHookStep();
}

// Any non-zero value sets INSTALLER_RESTART_UPDATED, and 0 sets INSTALLER_RESTART_NONE.
void BHookRestart(int32_t fullRestart) {
  BSetRestartFlag(fullRestart ? INSTALLER_RESTART_UPDATED : INSTALLER_RESTART_NONE);
}

void BHookDownloadComplete() {}

void BHookMessageBox(const char* caption, const char* text) { xMessageBox(caption, text, 0); }

void BInstallUpdaterHooks() {
  FVersion_SetCallBack_FileFileSize(Callback_FileFileSize);
  FVersion_SetCallBack_FileExists(xFileExists);
  FVersion_SetCallBack_FileCalcCRC(Callback_FileCalcCRC);
  FVersion_SetCallBack_PackFile(Callback_PackFile);
  FVersion_SetCallBack_EraseFile(Callback_EraseFile);
  FVersion_SetCallBack_CopyFile(Callback_CopyFile);
  FVersion_SetCallBack_FileShouldBeEncrypted(Callback_FileShouldBeEncrypted);
  FVersion_SetCallBack_LoadStart(Callback_LoadStart);
  FVersion_SetCallBack_LoadEnd(Callback_LoadEnd);
  FVersion_SetCallBack_SaveStart(Callback_SaveStart);
  FVersion_SetCallBack_SaveEnd(Callback_SaveEnd);
  FVersion_SetCallBack_MissingCriticalFiles(CallBack_MissingCriticalFiles);
  FVersion_SetCallBack_Download(BInstallerDownloadHook);
  FVersion_SetCallBack_CheckStart(Callback_CheckStart);
  // Check progress uses the plain step; unpack start and progress ignore their arguments.
  FVersion_SetCallBack_CheckProgress(BHookStep);
  FVersion_SetCallBack_UnpackStart(BHookUnpackStart);
  FVersion_SetCallBack_UnpackProgress(BHookUnpackProgress);
  FVersion_SetCallBack_CheckEnd(Callback_CheckEnd);
  FVersion_SetCallBack_UnpackEnd(BHookUnpackEnd);
  FVersion_SetCallBack_UnpackFile(Callback_UnpackFile);
  FVersion_SetCallBack_Restart(BHookRestart);
  FVersion_SetCallBack_DownloadComplete(BHookDownloadComplete);
  FVersion_SetCallback_MessageBox(BHookMessageBox);
}
