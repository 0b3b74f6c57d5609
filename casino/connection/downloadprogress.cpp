/*
 * Drives the updater's download dialog as a phase machine. Run makes the dialog, TakeRequest turns
 * the module list's items into wanted files, and each frame Update runs the start, fetch or check
 * phase until one returns something other than kGoingOn. Fetch pumps the download manager, Check
 * verifies each file's CRC, and either falls back to the next site through NextSiteOrFail. Display
 * drains the manager's finished-file notes, tracks idleness, and at most once per update period
 * rewrites the speed, file line, status and bar. The dialog callback only sets m_Cancelled, which
 * Update reads on its next pass.
 */
#include "casino/connection/downloadprogress.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>

#include "casino/connection/clientdownloadmanager.h"
#include "casino/mainclient/checkedformat.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/progressbar.h"
#include "casino/startup/clientresources.h"
#include "common/updater/fversiondownloaditem.h"
#include "common/updater/fvmodule.h"
#include "ostrel/base/types.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/controls/progress.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/input/keyboard.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/milessample.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"

namespace {
// Generator given to xCalcFileCrc for the CRC-32 compared with each item's packed CRC.
constexpr uint32_t kCrcPolynomial = 0x04C11DB7;
// A remote name this long or longer is not shown.
constexpr size_t kLongestShownName = 511;

// False for null or empty text; keeps a blank or punctuation-only name off the status line.
bool HoldsLetterOrDigit(const char* text) {
  for (const char* p = text; p && *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) return true;
  return false;
}

// Polled every frame; false while the globals or the keyboard are absent.
bool DownloadAbortKeyHeld() {
  return glb && glb->m_pKeyboard && glb->m_pKeyboard->IsPressed(DOWNLOADDIALOG_ABORT_KEY);
}

// The result is formatted into a fixed 768-byte buffer before being copied into the string.
std::string ResourceFormat(int32_t stringId, const std::string& name) {
  CResData* res = GetMainResources();
  char text[768];
  xCheckedFormatText(text, res ? res->GetResString(stringId) : nullptr, name.c_str());
  return text;
}

std::string SpeedText(int32_t bytesPerSecond) {
  char text[64];
  // Hundredths of a kilobyte are computed from the remainder: 1536 bytes/s gives 1536/1024 = 1 and
  // 512*100/1024 = 50, shown as "1.50 Kb/s".
  std::snprintf(text, sizeof text, "%ld.%02ld Kb/s", static_cast<long>(bytesPerSecond / 1024),
                static_cast<long>(bytesPerSecond % 1024 * 100 / 1024));
  return text;
}
}  // namespace

DownloadProgressDialog::DownloadProgressDialog() = default;

DownloadProgressDialog::~DownloadProgressDialog() { delete m_pDialog; }

int32_t DownloadProgressDialog::Run(CMilesSample* clickSound, CLList* sites, CLList* files, const char* target) {
  // Run may be called again on the same object, so any earlier dialog and manager are dropped and
  // every progress field is reset first.
  delete m_pDialog;
  m_pDialog = new (std::nothrow) CDialog;
  m_pClick = clickSound;
  m_pManager.reset();
  m_Phase = kPhaseStart;
  m_Cancelled = false;
  m_BytesDone = 0;
  m_ShownSpeed = 0;
  m_Idle = true;
  m_Status.clear();
  // The object goes in as the callback's user pointer, which is how Callback reaches m_Cancelled.
  if (!m_pDialog || !m_pDialog->Create(GetMainResources(), DOWNLOADDIALOG, Callback, 0, this)) {
    xprintf("DownloadProgressDialog::Run: dialog %d could not be made", DOWNLOADDIALOG);
    delete m_pDialog;
    m_pDialog = nullptr;
    return 0;
  }
  if (CProgress* bar = xProgressBar(m_pDialog, DOWNLOADDIALOG_BAR)) bar->SetRange(0, DOWNLOADDIALOG_BAR_RANGE);
  // A refused request ends at once with 0; otherwise each frame runs the handler and the quit
  // checks first, then one Update.
  int32_t result = TakeRequest(sites, files, target) ? kGoingOn : 0;
  while (result == kGoingOn) {
    if (xHandler() != 0 || xDoUserWantToQuit() || DownloadAbortKeyHeld()) {
      result = 0;
      break;
    }
    result = Update();
  }
  // The manager goes before the dialog it writes to.
  m_pManager.reset();
  delete m_pDialog;
  m_pDialog = nullptr;
  return result;
}

bool DownloadProgressDialog::TakeRequest(CLList* sites, CLList* files, const char* target) {
  m_Files.clear();
  m_pSites = sites;
  // Target "upd" and name "a.pak" give the local path "upd/a.pak"; without a target the name is
  // used as it is.
  const std::string folder = target && *target ? std::string(target) + "/" : std::string();
  for (CNode* n = files ? files->HeadNode() : nullptr; n; n = n->m_pNext) {
    const auto* item = static_cast<const SFVersionDownloadItem*>(n->m_pData);
    const char* name = item ? item->m_pPackedName : nullptr;
    // Names come from the server's list: one that would land outside the folder writes nothing.
    if (!xIsSafeRelativePath(name)) {
      xprintf("DownloadProgressDialog::Run: refused file name '%.200s'", name ? name : "");
      // The failure is written while the dialog exists, so StatusText holds the refused name after
      // Run.
      Fail(name ? name : "");
      return false;
    }
    m_Files.push_back({folder + name, name, item->m_PackedCRC, item->m_PackedSize});
  }
  // An empty file list passes even without sites; StartManager then returns 1 at once.
  if (!m_Files.empty() && (!sites || !sites->HeadNode())) {
    Fail(m_Files.front().m_Remote);
    return false;
  }
  return true;
}

int32_t DownloadProgressDialog::Update() {
  // Cancellation is seen here, one pass after the callback, and ends with 0.
  if (m_Cancelled) {
    m_pManager.reset();
    return 0;
  }
  switch (m_Phase) {
    case kPhaseStart:
      return StartManager();
    case kPhaseFetch:
      return Fetch();
    case kPhaseCheck:
      return Check();
    // kPhaseDone is set only together with a returned result, so Run's loop has already ended by
    // then.
    default:
      return 1;
  }
}

int32_t DownloadProgressDialog::StartManager() {
  // Nothing to fetch counts as success.
  if (m_Files.empty()) return 1;
  m_pManager = std::make_unique<CClientDownloadManager>();
  // m_pSites is non-null here: TakeRequest refuses a non-empty file list without sites.
  for (CNode* n = m_pSites->HeadNode(); n; n = n->m_pNext) {
    const auto* s = static_cast<const SFVFtpSite*>(n->m_pData);
    if (s)
      m_pManager->AddSite(s->m_pSiteName, s->m_pLoginName, s->m_pPassword, s->m_pSubDir, s->m_ConnectTimeout,
                          s->m_DataTimeout);
  }
  for (const SWanted& file : m_Files) m_pManager->AddExpectedFile(file.m_Local.c_str(), file.m_Remote.c_str(), file.m_Size);
  const uint32_t now = xGetTime();
  m_LastTransfer = now;
  // Backdated by one period so the first Display while downloading rewrites at once.
  m_LastUpdate = now - DOWNLOADDIALOG_UPDATE_MS;
  m_LastBytes = 0;
  m_Phase = kPhaseFetch;
  return kGoingOn;
}

int32_t DownloadProgressDialog::Fetch() {
  // A manager update that fails ends this site; the failure names the file in transfer, or the
  // first wanted file when the name is empty.
  if (!m_pManager->Update()) {
    const char* current = m_pManager->GetDownloadRemoteFileName();
    return NextSiteOrFail(*current ? current : m_Files.front().m_Remote);
  }
  SetText(DOWNLOADDIALOG_SITE, m_pManager->GetCurrentSiteShown());
  Display();
  // Files are checked on the next pass, after this Display has shown the last state.
  if (m_pManager->IsDone()) m_Phase = kPhaseCheck;
  return kGoingOn;
}

int32_t DownloadProgressDialog::Check() {
  Display();
  // Every file must exist and match its CRC; the first that does not sends the whole request to
  // the next site.
  for (const SWanted& file : m_Files) {
    uint32_t crc = 0;
    if (!xFileExists(file.m_Local.c_str()) || !xCalcFileCrc(file.m_Local.c_str(), &crc, kCrcPolynomial) ||
        crc != file.m_Crc) {
      xprintf("DownloadProgressDialog::Run: %s is missing or damaged", file.m_Local.c_str());
      return NextSiteOrFail(file.m_Remote);
    }
  }
  m_Phase = kPhaseDone;
  return 1;
}

int32_t DownloadProgressDialog::NextSiteOrFail(const std::string& name) {
  if (!m_pManager->GotoNextSite()) return Fail(name);
  // The byte counters are reset for the next site's transfer, so the bar does not count this
  // site's bytes twice.
  m_BytesDone = 0;
  m_LastBytes = 0;
  m_Phase = kPhaseFetch;
  return kGoingOn;
}

int32_t DownloadProgressDialog::Fail(const std::string& name) {
  // Ends with 0 and names the file in the status line and in m_Status.
  SetText(DOWNLOADDIALOG_STATUS, ResourceFormat(STR_DOWNLOAD_FAILED, name));
  m_Phase = kPhaseDone;
  return 0;
}

void DownloadProgressDialog::Display() {
  const uint32_t now = xGetTime();
  // Notes are taken first, so m_BytesDone already includes finished files when the bar is
  // computed.
  TakeNotes(now);
  const uint32_t transferred = m_pManager->GetDownloadBytesTransfered();
  // Any change in the byte count counts as activity, ending an idle spell.
  if (transferred != m_LastBytes) {
    m_LastBytes = transferred;
    m_LastTransfer = now;
    m_Idle = false;
  }
  // xTimeDiff is used rather than plain subtraction of the clock values.
  if (m_pManager->IsDownloading() && xTimeDiff(m_LastUpdate, now) >= DOWNLOADDIALOG_UPDATE_MS) {
    m_LastUpdate = now;
    ShowTransfer();
  }
  // After the idle period the speed and status are cleared once; m_Idle stops this repeating until
  // bytes move again.
  if (!m_Idle && xTimeDiff(m_LastTransfer, now) > DOWNLOADDIALOG_IDLE_MS) {
    SetText(DOWNLOADDIALOG_SPEED, "");
    SetText(DOWNLOADDIALOG_STATUS, "");
    m_Idle = true;
  }
}

void DownloadProgressDialog::TakeNotes(uint32_t now) {
  // Every waiting note is drained; a note that cannot be read ends the loop instead of spinning on
  // it.
  while (m_pManager->IsDownloadedNote()) {
    uint32_t time = 0, size = 0;
    int32_t hasSize = 0;
    char* local = nullptr;
    char* remote = nullptr;
    if (!m_pManager->GetDownloadedNote(time, hasSize, size, local, remote)) break;
    SetText(DOWNLOADDIALOG_FETCHED, std::string("Downloaded file ") + (remote ? remote : ""));
    m_BytesDone += size;
    m_LastTransfer = now;
    // The note's strings are freed here with xFree once shown.
    xFree(local);
    xFree(remote);
  }
}

void DownloadProgressDialog::ShowTransfer() {
  // A speed that drops is eased down, so the figure does not jump with every slow read.
  int64_t speed = m_pManager->GetDownloadSpeed();
  // A fall is averaged: shown 1000 and new 600 gives 800, then 700 next time; a rise is shown at
  // once.
  if (speed <= m_ShownSpeed) speed = (speed + m_ShownSpeed) / 2;
  m_ShownSpeed = static_cast<int32_t>(speed);
  SetText(DOWNLOADDIALOG_SPEED, SpeedText(m_ShownSpeed));

  const uint32_t transferred = m_pManager->GetDownloadBytesTransfered();
  const char* name = m_pManager->GetDownloadRemoteFileName();
  // A name of 511 or more characters leaves the file line as it was.
  if (std::string(name).size() < kLongestShownName) {
    std::string line = name;
    // Size 0 means unknown, and the line then shows only the name.
    if (const uint32_t size = m_pManager->CurrentFileSize()) {
      char sizes[64];
      std::snprintf(sizes, sizeof sizes, "   (%lu/%lu bytes)", static_cast<unsigned long>(transferred),
                    static_cast<unsigned long>(size));
      line += sizes;
    }
    SetText(DOWNLOADDIALOG_FILE, line);
  }
  if (HoldsLetterOrDigit(name)) SetText(DOWNLOADDIALOG_STATUS, ResourceFormat(STR_DOWNLOADING, name));

  if (const uint32_t total = m_pManager->ExpectedTotal()) {
    // The product is taken in 64 bits. Total 4000, 1000 done and 500 in transfer give
    // 1500*1000/4000 = 375; the cap holds the bar at 1000 when more bytes come than were expected.
    const uint64_t share = (m_BytesDone + transferred) * DOWNLOADDIALOG_BAR_RANGE / total;
    m_pDialog->SetValue(DOWNLOADDIALOG_BAR, static_cast<int32_t>(std::min<uint64_t>(share, DOWNLOADDIALOG_BAR_RANGE)));
  }
}

void DownloadProgressDialog::SetText(int32_t control, const std::string& text) {
  // The status is mirrored in m_Status so StatusText still reads it after the dialog is deleted.
  if (control == DOWNLOADDIALOG_STATUS) m_Status = text;
  xSetControlText(m_pDialog, control, text.c_str());
}

void DownloadProgressDialog::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<DownloadProgressDialog*>(user);
  // Only commands from the cancel button or the close box count.
  if (!self || event != GUIMSG_COMMAND || (controlId != DOWNLOADDIALOG_CANCEL && controlId != XCNTRL_CLOSE)) return;
  if (self->m_pClick) self->m_pClick->Start(0, 0);
  // Nothing is torn down here; Update drops the manager on its next pass.
  self->m_Cancelled = true;
}
