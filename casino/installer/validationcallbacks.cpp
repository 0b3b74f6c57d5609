/*
 * Supplies the two callback tables that the updater's file check runs with, and the process-wide
 * state those callbacks share. InstallValidationCallbacks registers handlers that download through
 * a dialog, unpack with a progress window and record restart and download notices in g_Marks.
 * InstallCheckOnlyCallbacks registers handlers that refuse every pack, unpack, erase, download and
 * copy and only note missing files. A table must be installed before each check runs.
 * SetValidationClickSound must be called first so the dialogs and the unpack window receive the
 * sound.
 */
#include "casino/installer/validationcallbacks.h"

#include <memory>

#include "casino/connection/downloadprogress.h"
#include "casino/connection/loginprogress.h"
#include "casino/connection/unpackprogress.h"
#include "common/updater/fversioncallbacks.h"
#include "common/updater/fversiondefaults.h"
#include "ostrel/containers/llist.h"
#include "ostrel/dialogs/messagebox.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"

namespace {
// The check runs the frame loop no more often than this, so the window stays alive without
// the check paying a frame per file.
constexpr uint32_t kCheckPassMs = 18;

// State of the running validation: the click sound, the unpack window (owned only while
// unpacking), the count of checked files and the time the last frame pass ended.
struct SValidationRun {
  CMilesSample* m_pClick = nullptr;
  std::unique_ptr<UnpackProgressWindow> m_pUnpack;
  int32_t m_CheckCounter = 0;
  uint32_t m_LastPass = 0;
};

SValidationMarks g_Marks;
SValidationRun g_Run;

// Counted from the end of the last pass: the pass waits out the rest of its frame, and counted
// from its start that wait alone would make every next file due, a frame per file.
void PassWhenDue() {
  // For example, if the last pass ended at 1000 ms, a file at 1010 ms skips the frame (10 ≤ 18),
  // while one at 1019 ms runs it.
  if (xTimeDiff(g_Run.m_LastPass, xGetTime()) <= kCheckPassMs) return;
  xHandler();
  g_Run.m_LastPass = xGetTime();
}

// ---- the validation set ----

int32_t Download(CLList* items, CLList* sites, int32_t*) {
  // A null item list fails and an empty one succeeds with nothing to fetch. Items with no sites to
  // fetch from fail.
  if (!items) return 0;
  if (items->GetNumNodes() == 0) return 1;
  if (!sites || sites->GetNumNodes() == 0) return 0;
  DownloadProgressDialog dialog;
  return dialog.Run(g_Run.m_pClick, sites, items, nullptr);
}

// Only the middle argument sets the bar's range. The counter is reset so that CheckProgress counts
// up from 1.
int32_t CheckStart(int32_t, int32_t normalFiles, int32_t) {
  SetLoginProgressRange(normalFiles);
  SetLoginProgressValue(0);
  g_Run.m_CheckCounter = 0;
  return 1;
}

int32_t CheckProgress() {
  SetLoginProgressValue(++g_Run.m_CheckCounter);
  PassWhenDue();
  return 1;
}

int32_t CheckEnd() {
  // Runs the frame loop twice, regardless of kCheckPassMs.
  xHandler();
  xHandler();
  return 1;
}

int32_t UnpackStart(int32_t items) {
  // Any window left from an earlier unpack is replaced, and the old one is destroyed.
  g_Run.m_pUnpack = std::make_unique<UnpackProgressWindow>();
  g_Run.m_pUnpack->Open(items, g_Run.m_pClick);
  return 1;
}

int32_t UnpackProgress(const char* packedFile) {
  // A notice with no open window lets the unpacking go on. Otherwise the window's Step result
  // decides whether it continues.
  if (!g_Run.m_pUnpack || !g_Run.m_pUnpack->IsOpen()) return 1;
  return g_Run.m_pUnpack->Step(packedFile);
}

int32_t UnpackEnd() {
  // The window is destroyed before the frames run.
  g_Run.m_pUnpack.reset();
  xHandler();
  xHandler();
  return 1;
}

void Restart(int32_t fullRestart) {
  // Any restart request sets the first mark, but only a fullRestart of exactly 1 sets
  // m_RestartNow. Nothing in this file clears either mark.
  g_Marks.m_RestartRequested = 1;
  if (fullRestart == 1) g_Marks.m_RestartNow = 1;
}

void DownloadComplete() {
  g_Marks.m_DownloadComplete = 1;
  g_Marks.m_DownloadCompleteSeen = 1;
}

void ShowMessageBox(const char* caption, const char* text) { xMessageBox(caption, text, 0); }

// ---- the check-only set ----

int32_t GoOn() { return 1; }
int32_t GoOnWith(int32_t) { return 1; }
int32_t GoOnWithText(const char*) { return 1; }
// The refusals return 0, so the check changes no file.
int32_t NoUnpack(const char*, const char*, const char*, char**) { return 0; }
int32_t NoPack(const char*, const char*, const char*, char**) { return 0; }
int32_t NoErase(const char*) { return 0; }
int32_t NoDownload(CLList*, CLList*, int32_t*) { return 0; }
int32_t NoCopy(const char*, const char*, const char*) { return 0; }
void NoteMissingFiles() { g_Marks.m_MissingFiles = 1; }
void NoteMissingFile(const char* name, int32_t present) {
  // Keeps only the first non-null name, and later notices are dropped. For example, present 5 is
  // stored as true.
  if (!g_Marks.m_MissingFile.empty() || !name) return;
  g_Marks.m_MissingFile = name;
  g_Marks.m_MissingFilePresent = present != 0;
}

void InstallFileDefaults() {
  FVersion_SetCallBack_FileExists(Callback_FileExists);
  FVersion_SetCallBack_FileCalcCRC(Callback_FileCalcCRC);
  FVersion_SetCallBack_FileFileSize(Callback_FileFileSize);
  FVersion_SetCallBack_FileShouldBeEncrypted(Callback_FileShouldBeEncrypted);
  FVersion_SetCallBack_LoadStart(Callback_LoadStart);
  FVersion_SetCallBack_LoadEnd(Callback_LoadEnd);
  FVersion_SetCallBack_SaveStart(Callback_SaveStart);
  FVersion_SetCallBack_SaveEnd(Callback_SaveEnd);
}
}  // namespace

SValidationMarks& ValidationMarks() { return g_Marks; }

int32_t AllRestartMarksSet() {
  // Returns 1 only when Restart was called with 1 and DownloadComplete has run. A Restart(0) alone
  // leaves this at 0.
  return g_Marks.m_RestartRequested && g_Marks.m_RestartNow && g_Marks.m_DownloadComplete &&
                 g_Marks.m_DownloadCompleteSeen
             ? 1
             : 0;
}

void SetValidationClickSound(CMilesSample* click) { g_Run.m_pClick = click; }

void InstallValidationCallbacks() {
  FVersion_SetQuietCallbacks();
  InstallFileDefaults();
  FVersion_SetCallBack_PackFile(Callback_PackFile);
  FVersion_SetCallBack_UnpackFile(Callback_UnpackFile);
  FVersion_SetCallBack_EraseFile(Callback_EraseFile);
  FVersion_SetCallBack_CopyFile(Callback_CopyFile);
  FVersion_SetCallBack_MissingCriticalFiles(CallBack_MissingCriticalFiles);
  FVersion_SetCallBack_Download(Download);
  FVersion_SetCallBack_CheckStart(CheckStart);
  FVersion_SetCallBack_CheckProgress(CheckProgress);
  FVersion_SetCallBack_CheckEnd(CheckEnd);
  FVersion_SetCallBack_UnpackStart(UnpackStart);
  FVersion_SetCallBack_UnpackProgress(UnpackProgress);
  FVersion_SetCallBack_UnpackEnd(UnpackEnd);
  FVersion_SetCallBack_Restart(Restart);
  FVersion_SetCallBack_DownloadComplete(DownloadComplete);
  FVersion_SetCallback_MessageBox(ShowMessageBox);
  // Clears the per-file notice, so this set reports missing files only through the set-wide
  // handler.
  FVersion_SetCallBack_MissingCriticalFile(nullptr);
}

void InstallCheckOnlyCallbacks() {
  FVersion_SetQuietCallbacks();
  InstallFileDefaults();
  // The check's window shows the bar moving as in a validation.
  FVersion_SetCallBack_CheckStart(CheckStart);
  // Ends with the default check-end callback rather than this file's CheckEnd.
  FVersion_SetCallBack_CheckEnd(Callback_CheckEnd);
  FVersion_SetCallBack_CheckProgress(CheckProgress);
  FVersion_SetCallBack_UnpackStart(GoOnWith);
  FVersion_SetCallBack_UnpackProgress(GoOnWithText);
  FVersion_SetCallBack_UnpackEnd(GoOn);
  FVersion_SetCallBack_PackFile(NoPack);
  FVersion_SetCallBack_UnpackFile(NoUnpack);
  FVersion_SetCallBack_EraseFile(NoErase);
  FVersion_SetCallBack_Download(NoDownload);
  FVersion_SetCallBack_CopyFile(NoCopy);
  FVersion_SetCallBack_MissingCriticalFiles(NoteMissingFiles);
  FVersion_SetCallBack_MissingCriticalFile(NoteMissingFile);
}
