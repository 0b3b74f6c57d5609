#include "install/engine/downloadpackedmodule.h"

#include "install/engine/resumenote.h"

#include <new>

#include "common/updater/fvmodulehandler.h"
#include "common/updater/fvnames.h"
#include "common/updater/fversiondefaults.h"
#include "common/updater/fversiondownloaditem.h"
#include "common/updater/fvreplace.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/files/crcrecord.h"
#include "ostrel/files/file.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/folders.h"
#include "ostrelcomm/download/downloadmanager.h"
#include "platform/files/resolver.h"

namespace {
bool SameName(const char* a, const char* b) {
  if (!a || !b) return !a && !b;
  return xStricmp(a, b) == 0;
}

// A text the manager hands over, freed with it.
struct SOwnedText {
  char* m_pText = nullptr;
  ~SOwnedText() { xFree(m_pText); }
};

// Bounds the manager's steps in one frame (new, sites, connect: a server list and a few dead
// sites fit).
constexpr int kManagerStepsPerFrame = 16;
// A pause between two steps longer than this was not spent waiting for the server.
constexpr uint32_t kLongestFrameMs = 2000;
}  // namespace

int32_t BIsKnownPackedSize(uint32_t size) { return size != 0 && size != 0xFFFFFFFFu ? 1 : 0; }

BDownLoadPackedModule::BDownLoadPackedModule(CFVModuleHandler* handler) : m_pHandler(handler) {}

BDownLoadPackedModule::~BDownLoadPackedModule() = default;

// ---- the list ----

BDownLoadPackedModule::SEntry* BDownLoadPackedModule::FindEntry(const char* packedName) {
  for (SEntry& entry : m_Items)
    if (SameName(entry.m_pItem->m_pPackedName, packedName)) return &entry;
  return nullptr;
}

void BDownLoadPackedModule::Count(SEntry& entry, uint64_t bytes) {
  Uncount(entry);
  entry.m_Counted = bytes;
  m_CompleteBytes += bytes;
}

void BDownLoadPackedModule::Uncount(SEntry& entry) {
  m_CompleteBytes -= entry.m_Counted < m_CompleteBytes ? entry.m_Counted : m_CompleteBytes;
  entry.m_Counted = 0;
  // Bytes the set gave up itself are fetched again: coming again, they are progress.
  m_ProgressBytes = GetBytesDone();
}

int32_t BDownLoadPackedModule::Append(std::unique_ptr<SFVersionDownloadItem> item) {
  // A finished round's files have been taken over (unpacked and deleted): the next round is of
  // the new work only, or it would fetch them all again.
  if (m_State == BDOWNLOAD_FINISHED) Tidy();
  if (m_Items.empty()) m_TotalBytes = 0;
  if (BIsKnownPackedSize(item->m_PackedSize)) m_TotalBytes += item->m_PackedSize;
  m_Items.push_back({std::move(item), 0, std::string()});
  return Start();
}

int32_t BDownLoadPackedModule::Start() {
  if (m_State != BDOWNLOAD_IDLE && m_State != BDOWNLOAD_FINISHED) return 0;
  m_State = BDOWNLOAD_START;
  m_Error = BDOWNLOAD_OK;
  m_ErrorName.clear();
  m_ErrorCause.clear();
  m_ErrorServer.clear();
  m_LocalErrno = 0;
  m_ManagerTries = 0;
  m_Retries = 0;
  // The wait for bytes counts from the set's start, over every round and site.
  m_ProgressTime = m_SteppedTime = xGetTime();
  return 1;
}

int32_t BDownLoadPackedModule::AddItem(const SFVersionDownloadItem* item) {
  if (!item || FindEntry(item->m_pPackedName)) return 0;
  auto copy = std::make_unique<SFVersionDownloadItem>(*item);
  if (!copy->Copied(*item)) throw std::bad_alloc();
  return Append(std::move(copy));
}

int32_t BDownLoadPackedModule::AddModule(const char* name) {
  if (!m_pHandler || !name || !m_pHandler->FindModule(name)) return 0;
  const char* packed = m_pHandler->CurrModule_GetPackedFileName();
  if (!xHasText(packed) || FindEntry(packed)) return 0;
  auto item = std::make_unique<SFVersionDownloadItem>();
  if (!item->SetPackedName(packed)) throw std::bad_alloc();
  item->m_PackedCRC = m_pHandler->CurrModule_GetPackedFileCRC();
  item->m_PackedSize = static_cast<uint32_t>(m_pHandler->CurrModule_GetPackedFileSize());
  return Append(std::move(item));
}

int32_t BDownLoadPackedModule::Cancel() {
  const int32_t hadManager = m_pManager ? 1 : 0;
  // Work that was queued but never stepped goes too, so that it does not come back with the next.
  if (hadManager || !m_Items.empty()) {
    Tidy();
    m_State = BDOWNLOAD_IDLE;
  }
  return hadManager;
}

void BDownLoadPackedModule::DropManager() {
  if (m_pManager) m_ManagerTries += m_pManager->GetRetries();
  m_pManager.reset();
}

void BDownLoadPackedModule::DropBesideFiles() {
  // A file fetched beside its target and not taken in is of no use.
  for (SEntry& entry : m_Items) {
    if (!entry.m_Local.empty() && entry.m_Local != entry.m_pItem->m_pPackedName) xFileDelete(entry.m_Local.c_str());
    entry.m_Local.clear();
  }
}

void BDownLoadPackedModule::Tidy() {
  DropBesideFiles();
  DropManager();
  m_Items.clear();
  m_CurrentBytes = m_CompleteBytes = m_TotalBytes = 0;
  m_CurrentRate = 0;
  m_Queued = 0;
}

// ---- queries ----

uint64_t BDownLoadPackedModule::GetBytesDone() const {
  const uint64_t done = m_CompleteBytes + m_CurrentBytes;
  return m_TotalBytes && done > m_TotalBytes ? m_TotalBytes : done;
}

uint32_t BDownLoadPackedModule::GetStalledMs() const {
  return IsRunning() && m_State == BDOWNLOAD_DOWNLOADING ? xTimeDiff(m_ProgressTime, xGetTime()) : 0;
}

int32_t BDownLoadPackedModule::GetTries() const {
  return m_Retries + m_ManagerTries + (m_pManager ? m_pManager->GetRetries() : 0);
}

const char* BDownLoadPackedModule::GetCurrentSite() const { return m_pManager ? m_pManager->GetCurrentSite() : ""; }

std::string BDownLoadPackedModule::GetCurrentServer() const {
  return m_pManager ? m_pManager->GetCurrentSiteShown() : std::string();
}

const char* BDownLoadPackedModule::GetCurrentFile() const {
  return m_pManager ? m_pManager->GetDownloadRemoteFileName() : "";
}

// ---- the rounds ----

void BDownLoadPackedModule::Step() {
  switch (m_State) {
    case BDOWNLOAD_IDLE:
      Tidy();
      break;
    case BDOWNLOAD_START:
      // The round's first transfer step in the same frame: a frame spent idle is 20 ms lost.
      StartRound();
      if (m_State == BDOWNLOAD_DOWNLOADING) StepDownloading();
      break;
    case 2:
    case 3:
    case BDOWNLOAD_DOWNLOADING:
      StepDownloading();
      break;
    case BDOWNLOAD_FAILED:
      Retry();
      break;
    case BDOWNLOAD_FINISHED:
      break;
    default:
      m_Error = BDOWNLOAD_ERR_STATE;
      break;
  }
}

void BDownLoadPackedModule::Fail(int32_t state, int32_t error, const char* name) {
  m_State = state;
  m_Error = error;
  m_ErrorName = name ? name : "";
  if (m_pManager && !m_pManager->GetFailureCause().empty()) m_ErrorCause = m_pManager->GetFailureCause();
  m_ErrorServer = GetCurrentServer().empty() ? m_LastServer : GetCurrentServer();
  xprintf("BDownLoadPackedModule: error %d (%s) %s", static_cast<int>(error), m_ErrorName.c_str(),
          m_ErrorCause.c_str());
  if (state == BDOWNLOAD_IDLE) Tidy();
}

void BDownLoadPackedModule::StartRound() {
  m_CurrentBytes = m_CompleteBytes = 0;
  m_Queued = 0;
  for (SEntry& entry : m_Items) {
    entry.m_Counted = 0;
    const SFVersionDownloadItem* item = entry.m_pItem.get();
    const char* name = item->m_pPackedName;
    // Every CRC value counts (-1: not checked); a size is needed unless the file is not checked,
    // and then it is fetched whole.
    const bool complete = xHasText(name) && (BIsKnownPackedSize(item->m_PackedSize) ||
                                            item->m_PackedCRC == BDOWNLOAD_UNCHECKED);
    if (!complete || !FVersion_IsSafeListName(name)) return Fail(BDOWNLOAD_IDLE, BDOWNLOAD_ERR_ENTRY, name);
  }
  DropManager();
  m_pManager.reset(new (std::nothrow) DownloadManager::CDownloadManager);
  if (!m_pManager) return Fail(BDOWNLOAD_IDLE, BDOWNLOAD_ERR_NO_MANAGER, nullptr);
  if (m_pHandler) {
    for (CNode* n = m_pHandler->GetFtpSiteList()->HeadNode(); n; n = n->m_pNext) {
      const auto* site = static_cast<const SFVFtpSite*>(n->m_pData);
      m_pManager->AddSite(site->m_pSiteName, site->m_pLoginName, site->m_pPassword, site->m_pSubDir,
                          site->m_ConnectTimeout, site->m_DataTimeout);
    }
  }
  for (SEntry& entry : m_Items)
    if (!Prepare(entry)) return Fail(BDOWNLOAD_IDLE, BDOWNLOAD_ERR_LOCAL_FILE, entry.m_pItem->m_pPackedName);
  // With no server to ask, a file that must come never will: said at once, naming it.
  if (m_Queued && m_pManager->GetSiteCount() == 0)
    for (const SEntry& entry : m_Items)
      if (!entry.m_Counted) return Fail(BDOWNLOAD_IDLE, BDOWNLOAD_ERR_NO_SITE, entry.m_pItem->m_pPackedName);
  m_Rate.Clear(GetBytesDone(), xGetTime());
  m_ProgressBytes = GetBytesDone();
  m_State = BDOWNLOAD_DOWNLOADING;
}

bool BDownLoadPackedModule::Prepare(SEntry& entry) {
  const SFVersionDownloadItem& item = *entry.m_pItem;
  const char* name = item.m_pPackedName;
  // What an earlier round fetched beside the file is not resumed.
  if (!entry.m_Local.empty() && entry.m_Local != name) xFileDelete(entry.m_Local.c_str());
  entry.m_Local = name;
  // A folder in the file's place is never written over.
  if (!xStaysInFolder(nullptr, name) || xFolderExists(name)) return false;
  if (!xFileExists(name)) {
    Queue(entry, name, 0);
    return true;
  }
  xRemoveReadOnly(name);
  uint32_t present = 0;
  {
    CFile file;
    if (!file.Open(name, XFILE_UPDATE) || !file.GetSize(&present)) return false;
  }
  const uint32_t size = item.m_PackedSize;
  if (!BIsKnownPackedSize(size) || present > size) {
    // A file of unknown size, or longer than it should be, cannot be resumed: it is fetched whole
    // beside itself, and stays until its replacement has come.
    const std::string beside = FVMakeBeside(name);
    if (beside.empty()) return false;
    Queue(entry, beside, 0);
  } else if (present < size && (!BHasResumeNote(name) || BResumeNoteMatches(name, item.m_PackedCRC, size))) {
    Queue(entry, name, present);
    m_CurrentBytes = present;
  } else if (present < size) {
    // Noted as the start of another package than the list names now: the server's package changed.
    xFileDelete(name);
    Queue(entry, name, 0);
  } else if (item.m_PackedCRC != BDOWNLOAD_UNCHECKED) {
    uint32_t crc = 0;
    if (PackageCrc(name, crc) && crc == item.m_PackedCRC) {
      Count(entry, size);
    } else {
      // A package of the right size but the wrong bytes is worth nothing.
      xFileDelete(name);
      Queue(entry, name, 0);
    }
  }
  return true;
}

void BDownLoadPackedModule::Queue(SEntry& entry, const std::string& local, uint32_t offset) {
  const SFVersionDownloadItem& item = *entry.m_pItem;
  entry.m_Local = local;
  // The size the file should have, when it is known and its CRC tells whether the bytes are the
  // right ones: a reply that claims more ends there, and the check judges what came.
  const bool judged = BIsKnownPackedSize(item.m_PackedSize) && item.m_PackedCRC != BDOWNLOAD_UNCHECKED;
  const uint32_t size = judged || offset ? item.m_PackedSize : 0;
  // What comes may be taken up again later, while the list still names this package.
  if (judged && local == item.m_pPackedName) BWriteResumeNote(item.m_pPackedName, item.m_PackedCRC, item.m_PackedSize);
  m_pManager->AddFile(local.c_str(), item.m_pPackedName, offset, size);
  ++m_Queued;
}

void BDownLoadPackedModule::Requeue(SEntry& entry) {
  m_pManager->RemoveFinishedFile(entry.m_Local.c_str());
  uint32_t present = 0;
  const bool resumable = BIsKnownPackedSize(entry.m_pItem->m_PackedSize) &&
                         entry.m_Local == entry.m_pItem->m_pPackedName && xFileSize(entry.m_Local.c_str(), &present) &&
                         present < entry.m_pItem->m_PackedSize;
  Queue(entry, entry.m_Local, resumable ? present : 0);
}

BDownLoadPackedModule::SEntry* BDownLoadPackedModule::FindLocal(const char* local) {
  for (SEntry& entry : m_Items)
    if (SameName(entry.m_Local.c_str(), local)) return &entry;
  return nullptr;
}

bool BDownLoadPackedModule::PackageCrc(const char* name, uint32_t& crc) {
  return xRecalledOrReadFileCrc(name, &crc, Callback_FileCalcCRC) != 0;
}

bool BDownLoadPackedModule::TakeIn(SEntry& entry) {
  const char* name = entry.m_pItem->m_pPackedName;
  if (entry.m_Local == name) return true;
  if (!FVMoveOver(entry.m_Local.c_str(), name)) return false;
  entry.m_Local = name;
  return true;
}

void BDownLoadPackedModule::StepDownloading() {
  if (!m_pManager) return Fail(BDOWNLOAD_FAILED, BDOWNLOAD_ERR_NO_MANAGER, nullptr);
  // Only the time the set was stepped in counts as waiting for the server: a frame held up by a
  // dialog asked nothing of it.
  const uint32_t gap = xTimeDiff(m_SteppedTime, xGetTime());
  if (gap > kLongestFrameMs) m_ProgressTime += gap;
  m_SteppedTime = xGetTime();
  if (m_Queued) {
    // The manager's own steps up to a connection wait for nothing: they run within one frame,
    // which then waits on the sockets.
    for (int steps = 0; steps < kManagerStepsPerFrame; ++steps) {
      const int ok = m_pManager->Update();
      if (m_pManager->GetLocalErrno()) return FailLocally();
      if (!ok) return Fail(BDOWNLOAD_FAILED, BDOWNLOAD_ERR_TRANSFER, nullptr);
      if (m_pManager->GetState() >= DownloadManager::DM_CONNECTED) break;
    }
    if (!TakeNotes()) return;
  }
  if (!m_Queued || m_pManager->IsDone()) {
    CheckAll();
    if (m_State != BDOWNLOAD_DOWNLOADING) return;
  }
  // Between two transfers the bytes stay as they were: those of a resumed file present, or none
  // once a file was counted complete.
  if (m_pManager->IsDownloading()) m_CurrentBytes = m_pManager->GetDownloadBytesTransfered();
  m_CurrentRate = m_pManager->GetDownloadSpeed();
  const uint32_t now = xGetTime();
  m_Rate.Sample(GetBytesDone(), now);
  if (!GetCurrentServer().empty()) m_LastServer = GetCurrentServer();
  // Progress is bytes beyond the most the set has held: a server that sends the same few bytes
  // again on every new connection makes none.
  if (GetBytesDone() > m_ProgressBytes) {
    m_ProgressBytes = GetBytesDone();
    m_ProgressTime = now;
  } else if (xTimeDiff(m_ProgressTime, now) >= BDOWNLOAD_STALL_LIMIT_MS) {
    // Tries and rounds go on for as long as bytes come; a server that sends none is given up.
    Fail(BDOWNLOAD_IDLE, BDOWNLOAD_ERR_STALLED, nullptr);
  }
}

bool BDownLoadPackedModule::TakeNotes() {
  while (m_pManager->IsDownloadedNote()) {
    uint32_t time = 0, size = 0;
    int32_t hasSize = 0;
    SOwnedText local, remote;
    if (!m_pManager->GetDownloadedNote(time, hasSize, size, local.m_pText, remote.m_pText)) break;
    const char* name = local.m_pText;
    m_CurrentBytes = size;
    SEntry* entry = FindLocal(name);
    if (!entry) {
      m_pManager->RemoveFinishedFile(name);
      continue;
    }
    const SFVersionDownloadItem* item = entry->m_pItem.get();
    uint32_t crc = 0;
    if ((item->m_PackedCRC == BDOWNLOAD_UNCHECKED || (PackageCrc(name, crc) && crc == item->m_PackedCRC)) &&
        TakeIn(*entry)) {
      Count(*entry, BIsKnownPackedSize(item->m_PackedSize) ? item->m_PackedSize : size);
      BDropResumeNote(item->m_pPackedName);
      m_CurrentBytes = 0;
      m_pManager->RemoveFinishedFile(name);
      continue;
    }
    // Another site may have it right; a resumed file is fetched whole there, not resumed again.
    xFileDelete(name);
    Requeue(*entry);
    m_CurrentBytes = 0;
    m_ProgressBytes = GetBytesDone();
    if (!m_pManager->GotoNextSite()) {
      Fail(BDOWNLOAD_FAILED, BDOWNLOAD_ERR_CHECKSUM, item->m_pPackedName);
      return false;
    }
  }
  return true;
}

void BDownLoadPackedModule::FailLocally() {
  m_LocalErrno = m_pManager->GetLocalErrno();
  const std::string file = m_pManager->GetLocalFile();
  for (SEntry& entry : m_Items) {
    if (!entry.m_Local.empty() && xFileExists(entry.m_Local.c_str())) xFileDelete(entry.m_Local.c_str());
    BDropResumeNote(entry.m_pItem->m_pPackedName);
    entry.m_Local.clear();
  }
  Fail(BDOWNLOAD_IDLE, BDOWNLOAD_ERR_LOCAL_WRITE, file.c_str());
}

void BDownLoadPackedModule::CheckAll() {
  const char* checksumFailed = nullptr;
  const char* missing = nullptr;
  for (SEntry& entry : m_Items) {
    const SFVersionDownloadItem* item = entry.m_pItem.get();
    const char* name = item->m_pPackedName;
    const uint32_t size = item->m_PackedSize;
    // A file still beside its target has not come.
    const bool arrived = entry.m_Local == name;
    uint32_t present = 0, crc = 0;
    const bool there = arrived && xFileExists(name) && xFileSize(name, &present);
    const bool sized = there && (!BIsKnownPackedSize(size) || present == size);
    const bool checked =
        item->m_PackedCRC == BDOWNLOAD_UNCHECKED || (PackageCrc(name, crc) && crc == item->m_PackedCRC);
    if (sized && checked) continue;
    // A round never ends well with a file missing, cut or wrong. What came of a cut file stays:
    // the next try takes it up from there.
    const bool cut = there && BIsKnownPackedSize(size) && present < size;
    if (there && !cut) xFileDelete(name);
    Uncount(entry);
    Requeue(entry);
    if (sized) {
      if (!checksumFailed) checksumFailed = name;
    } else if (!missing) {
      missing = name;
    }
  }
  if (!checksumFailed && !missing) {
    for (SEntry& entry : m_Items) BDropResumeNote(entry.m_pItem->m_pPackedName);
    m_CurrentBytes = 0;
    m_State = BDOWNLOAD_FINISHED;
    return;
  }
  if (m_pManager->GotoNextSite()) return;
  if (checksumFailed) return Fail(BDOWNLOAD_FAILED, BDOWNLOAD_ERR_CHECKSUM, checksumFailed);
  Fail(BDOWNLOAD_FAILED, BDOWNLOAD_ERR_TRANSFER, missing);
}

void BDownLoadPackedModule::Retry() {
  // Three failed rounds end the set with the last round's error.
  if (++m_Retries < BDOWNLOAD_ROUNDS) {
    m_State = BDOWNLOAD_START;
    m_Error = BDOWNLOAD_OK;
    m_ErrorName.clear();
  } else {
    m_State = BDOWNLOAD_IDLE;
    DropBesideFiles();
  }
}
