// The display timer: progress and rate every 400 ms, the buttons every 600 ms, the game list's
// texts every 15 s.
#include <algorithm>

#include "install/engine/bexception.h"
#include "install/engine/downloadpackedmodule.h"
#include "install/engine/installer.h"
#include "install/engine/installerstate.h"
#include "install/gamelist/gamelistdlg.h"
#include "install/maindlg/controltext.h"
#include "install/maindlg/maindlg.h"
#include "install/maindlg/progresstext.h"
#include "ostrel/controls/progress.h"

namespace {
// The bar's range is 32-bit: large totals are shown in larger units.
int32_t Shift(uint64_t total) {
  int32_t shift = 0;
  while ((total >> shift) > 0x7FFFFFFF) ++shift;
  return shift;
}
}  // namespace

void BInstallerMainDlg::CDisplayTimer::TimerHandler(uint32_t period) { m_Owner.OnTimer(period); }

void BInstallerMainDlg::OnTimer(uint32_t period) {
  if (m_pModal) return;
  if (!m_MainOpen) BThrow("Could not get valid control");
  if (period == 600) {
    if (!m_pInstaller->IsBusy()) RefreshButtons(0);
  } else if (period == 400) {
    OnDisplayTimer();
  } else if (period == 15000 && m_State > MAIN_STATE_LIST) {
    if (m_pDownload && !m_pDownload->IsRunning()) m_pDownload.reset();
    GameListWindow(1);
    if (m_pGameList) m_pGameList->RefreshTexts();
  }
}

void BInstallerMainDlg::OnDisplayTimer() {
  TGuiCtrl* record = m_pProgress ? m_pProgress->GetGuiCtrl(PROGRESS_BAR) : nullptr;
  CControlBase* bar = record && record->m_Type == GUICTRL_PROGRESS ? record->m_pCntrl : nullptr;
  if (!bar || !m_MainOpen) BThrow("Could not get valid control for progress");
  if (m_State < MAIN_STATE_REQUEST_WORK || m_State > MAIN_STATE_WAIT) return;
  BInstaller& installer = *m_pInstaller;
  const bool working = installer.IsBusy();
  // The packages fetched in the background while the player chooses are shown as any download.
  const BDownLoadPackedModule* background = !working && m_pDownload && m_pDownload->IsRunning() ? m_pDownload.get() : nullptr;
  const BDownLoadPackedModule* set = working ? &installer.GetDownload() : background;
  const int32_t rate = working ? installer.GetRate() : m_pDownload ? m_pDownload->GetRate() : 0;
  if (rate > 0) SetLastRate(rate);
  // The status and the progress share one line: "Ready" only while nothing runs, and again once
  // the work, or an error, is over.
  BShowControlText(*this, MAIN_STATUS, working || background ? "" : String(10104, "").c_str());
  const bool extracting = working && installer.GetState() == BINSTALLER_UNPACK;
  const bool downloading = (working && installer.GetState() == BINSTALLER_DOWNLOAD) || background;
  const uint64_t total = working ? installer.GetTotalBytes() : background ? background->GetTotalBytes() : 0;
  const uint64_t done = working ? installer.GetBytesDone() : background ? background->GetBytesDone() : 0;
  CResData* res = BGetInstallerResources();
  std::string first;
  if (extracting)
    first = res ? res->GetResString(PROGRESS_STRING_EXTRACTING, "Installing...") : "";
  const bool waiting = downloading && set && set->GetStalledMs() >= PROGRESS_STALL_SHOWN_MS;
  if (waiting)
    first = BWaitingText(res, set->GetStalledMs(), set->GetTries());
  else if (downloading)
    first = BRemainingText(res, done, total, GetLastRate());
  BShowControlText(*this, MAIN_TEXT_1, first.c_str());
  // While the server sends nothing there is no rate to show, least of all the last one.
  const bool rateShown = ((working && !extracting) || background) && !waiting && GetLastRate() > 0;
  BShowControlText(*this, MAIN_TEXT_2, rateShown ? BRateText(res, GetLastRate()).c_str() : "");
  BShowControlText(*this, MAIN_TEXT_3, downloading || extracting ? BPercentText(res, done, total).c_str() : "");
  auto* progress = static_cast<CProgress*>(bar);
  const int32_t shift = Shift(total);
  progress->SetRange(0, static_cast<int32_t>(total >> shift));
  progress->SetValue(static_cast<int32_t>(std::min(done, total) >> shift));
  BShowControl(*m_pProgress, PROGRESS_BAR, working || background);
  bar->Validate();
}
