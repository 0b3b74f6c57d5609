// Start-up: the info server, the installer's own files and the scrolling description.
#include <string>

#include "common/updater/fversionvalidate.h"
#include "install/engine/bexception.h"
#include "install/engine/downloadhook.h"
#include "install/engine/installer.h"
#include "install/engine/localproblem.h"
#include "install/engine/installerstate.h"
#include "install/maindlg/maindlg.h"
#include "install/startup/installersetup.h"
#include "ostrel/controls/scrolltext.h"
#include "ostrel/input/keyboard.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/mutex.h"
#include "platform/files/writefailures.h"

namespace {
constexpr int32_t kDescriptionLength = 250;
constexpr uint32_t kScrollPeriodMs = 40;
constexpr char kSelfUpdateFailed[] = "Failed to update the installer.";
}  // namespace

void BInstallerMainDlg::ConnectInfoServer() {
  if (glb && glb->m_pKeyboard && glb->m_pKeyboard->IsPressed(INFO_ABORT_KEY)) BThrow("Aborted");
  CInfoConnection connection;
  while (connection.SetNextserver()) {
    ShowStep(10120, "Please wait...  Step 1(7).");
    if (!connection.RequestCasinoConnection(this)) continue;
    ShowStep(10122, "Please wait...  Step 3(7).");
    if (!connection.RequestCasinoConnectInfo(nullptr)) continue;
    ShowStep(10096, "Please wait...  Step 4(7).");
    if (connection.RequestCasinoFilemap(nullptr)) return;
  }
  const char* error = connection.GetErrorMessage();
  BThrow(error && *error ? error : "Error when connecting casino");
}

// The client validates under the same lock: the installer rewrites the lists and the statuses only
// while it holds it, and leaves its own files for the next run when the client keeps it.
void BInstallerMainDlg::ValidateSelf() {
  CMutex lock;
  uint32_t status = MUTEX_FAILED;
  // The lock counts as held only if it was created and taken at once. While status still reads
  // MUTEX_FAILED the wait loop below is skipped and validation is not run.
  bool held = lock.Create(MAIN_VALIDATE_MUTEX, status) && lock.Wait(0);
  // Tries the lock once a frame, running the frame handler between tries, until it is taken or
  // MAIN_VALIDATE_WAIT_MS of frame time has passed. A lock never taken leaves the installer's
  // files as they are for this run.
  for (int32_t waited = 0; !held && status != MUTEX_FAILED && waited < static_cast<int32_t>(MAIN_VALIDATE_WAIT_MS);
       waited += INSTALLER_FRAME_TIME_MS) {
    xHandler();
    held = lock.Wait(0);
  }
  if (!held) return;
  // Validation runs with a one-millisecond frame time. The normal frame time comes back, and the
  // lock is released, before a failure throws.
  SetMinimumFrameTime(1);
  CPlatformWriteFailures failures;
  const int32_t ok = FVersion_ValidateFiles(BINSTALLER_SRVMAP, BINSTALLER_FILEMAP, 1, 1, 0, nullptr, 1);
  SetMinimumFrameTime(INSTALLER_FRAME_TIME_MS);
  lock.Release();
  if (!ok) BThrowCheckFailure("Process Filemap failed!", failures);
  SendToClient(MAINMSG_CHANGED, 0);
  // A completed self-update ends the machine, which StartUp checks right after this call. A failed
  // one throws, with the hook's last failure on a second line when it has one.
  if (BGetRestartFlag() == INSTALLER_RESTART_UPDATED) m_State = MAIN_STATE_END;
  if (BGetRestartFlag() == INSTALLER_RESTART_FAILED)
    BThrow((BLastHookFailure().empty() ? std::string(kSelfUpdateFailed)
                                       : std::string(kSelfUpdateFailed) + "\n" + BLastHookFailure())
               .c_str());
}

void BInstallerMainDlg::FillDescription() {
  std::string description = String(10000, "");
  CKCBL file;
  const std::string name = String(10064, "install.par");
  if (file.Load(name.c_str())) {
    file.MainChunk();
    for (int32_t more = file.FirstItem(); more; more = file.NextItem(0)) {
      // Only string items reading Scroll are entered. A later Description overrides an earlier
      // one, and the text is cut at kDescriptionLength characters. Without the file or the item,
      // the resource text stays.
      if (file.ItemType() != 2 || !file.GetString(0) || std::string(file.GetString(0)) != "Scroll") continue;
      file.PushChunk();
      if (file.EnterChunk()) {
        char text[kDescriptionLength + 1] = {};
        if (file.GetItem("Description", KSTRING, kDescriptionLength, text, KEND)) description = text;
      }
      file.PopChunk();
    }
  }
  if (!m_pScroll) return;
  auto* scroll = dynamic_cast<CScrollText*>(m_pScroll->GetCtrl(SCROLL_TEXT));
  if (!scroll) return;
  // The scroller is stopped before its text changes, then restarted with one scroll step every
  // kScrollPeriodMs.
  scroll->Stop();
  scroll->SetText(description.c_str());
  scroll->Start(kScrollPeriodMs);
}
