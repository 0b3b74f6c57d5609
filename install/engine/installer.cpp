/*
 * Runs the work engine as a state machine that Handler steps once per call: state 1 merges work
 * collected mid-round and chooses the next state, then come the source copy, queueing in the
 * download set, downloading, unpacking and deletion, each ending back at state 1. The Add methods
 * copy entries into lists the engine owns, refusing anything any list already holds, and from
 * state 2 on they collect into the New lists. Any exception out of a step clears every list and
 * leaves state 1. The download set's error codes are also turned here into the texts the player
 * sees.
 */
#include "install/engine/installer.h"

#include <new>
#include <string>

#include "common/updater/fversiondownloaditem.h"
#include "common/updater/gamestxtmodule.h"
#include "install/engine/bexception.h"
#include "install/engine/localproblem.h"
#include "install/engine/unpackprogress.h"
#include "ostrel/base/xstring.h"

namespace {
// Set by the constructor and cleared only by the instance that set it; while it is non-null, a
// second construction throws.
BInstaller* g_pInstance = nullptr;

template <class TList, class TEntry>
bool Holds(const TList& list, const TEntry& entry) {
  // Compares the pointed-to entries with operator==, not the pointers, so an equal copy counts as
  // held.
  for (const auto& held : list)
    if (*held == entry) return true;
  return false;
}

bool SamePackedName(const SFVersionDownloadItem& a, const SFVersionDownloadItem& b) {
  // Compared ignoring case; an item with no packed name never matches by name.
  return a.m_pPackedName && b.m_pPackedName && xStricmp(a.m_pPackedName, b.m_pPackedName) == 0;
}

template <class TList>
void MoveInto(TList& to, TList& from) {
  // from is emptied so that the same entries are not merged a second time.
  for (auto& entry : from) to.push_back(std::move(entry));
  from.clear();
}
}  // namespace

const char* BDownloadErrorText(int32_t error) {
  switch (error) {
    case BDOWNLOAD_OK: return nullptr;
    // Codes 2 to 8 have fixed texts that take no name.
    case 2:
    case 4:
    case 7: return "Unable to connect to ftp server";
    case 3: return "Unable to logon to ftp server";
    case 5: return "Unable to set login on ftp server";
    case 6: return "Unable to set password on ftp server";
    case 8: return "Unable to get file.Downloading was aborted!";
    case BDOWNLOAD_ERR_TRANSFER: return "Error when downloading %s";
    case BDOWNLOAD_ERR_CHECKSUM: return "Incorrect checksum when downloading %s";
    case BDOWNLOAD_ERR_STALLED:
      return "%s has sent nothing for a minute: the download was stopped. What came is kept for the next try.";
    case BDOWNLOAD_ERR_LOCAL_WRITE: return "The game could not be downloaded";
    case BDOWNLOAD_ERR_LOCAL_FILE: return "Could not open local file %s";
    case BDOWNLOAD_ERR_ENTRY: return "Incomplete module list entry %s";
    case BDOWNLOAD_ERR_NO_SITE: return "%s cannot be downloaded: the casino's list of files names no server";
    // An unknown code still gets a text, so it counts as an error wherever a null text is tested.
    default: return "Wrong internal state";
  }
}

std::string BDownloadErrorMessage(const BDownLoadPackedModule& set, const char* localWhat) {
  const char* text = BDownloadErrorText(set.GetError());
  if (!text) return {};
  const std::string& server = set.GetErrorServer();
  std::string what = set.GetErrorName();
  // The player's own disk, not the server: the cause in his words, and where.
  if (set.GetError() == BDOWNLOAD_ERR_LOCAL_WRITE)
    return BLocalProblemText(localWhat ? localWhat : text, set.GetLocalErrno(), what);
  if (set.GetError() == BDOWNLOAD_ERR_STALLED) {
    // Here the %s is the server and not the file: "The server" alone when none is known.
    what = server.empty() ? "The server" : "The server " + server;
  } else if (set.GetError() == BDOWNLOAD_ERR_TRANSFER || set.GetError() == BDOWNLOAD_ERR_CHECKSUM) {
    // A file and a server both known give "Error when downloading a.pak from host".
    if (!what.empty() && !server.empty()) what += " from " + server;
  }
  std::string message = BFormatText(text, what.c_str());
  // "Error when downloading" with nothing known to name.
  if (what.empty() && (set.GetError() == BDOWNLOAD_ERR_TRANSFER || set.GetError() == BDOWNLOAD_ERR_CHECKSUM))
    message.pop_back();
  // What the server said of it, on a line of its own.
  if (!set.GetErrorCause().empty() && set.GetError() != BDOWNLOAD_ERR_STALLED) message += "\n" + set.GetErrorCause();
  return message;
}

BInstaller::BInstaller(CFVModuleHandler* handler, int32_t options) : m_Options(options) {
  // Checked before anything is allocated, so a refused second instance leaves the registered one
  // untouched.
  if (g_pInstance) BThrow("BInstaller::BInstaller Only one instance of this class is allowed!");
  // With nothrow a failed allocation gives null, which becomes the BException below instead of
  // std::bad_alloc.
  m_pDownload.reset(new (std::nothrow) BDownLoadPackedModule(handler));
  if (!m_pDownload) BThrow("BInstaller::SetupDownLoad Not enough memory BDownLoadPackedModule");
  g_pInstance = this;
}

BInstaller::~BInstaller() {
  if (g_pInstance == this) g_pInstance = nullptr;
}

// ---- adding work ----

bool BInstaller::Listed(const GamestxtCFVModule& module) const {
  // A module to be deleted, downloaded or already collected is not added to any list again.
  return Holds(m_DeleteModules, module) || Holds(m_DownloadModules, module) || Holds(m_NewModules, module);
}

bool BInstaller::Listed(const SFVersionDownloadItem& item) const {
  for (const TItems* list : {&m_DownloadItems, &m_NewItems})
    for (const auto& held : *list)
      if (*held == item || SamePackedName(*held, item)) return true;
  return false;
}

int32_t BInstaller::AddDownloadItem(const SFVersionDownloadItem* item) {
  if (!item || Listed(*item)) return 0;
  try {
    auto copy = std::make_unique<SFVersionDownloadItem>(*item);
    // A failed Copied check is treated like a failed allocation and ends in the same BThrow; the
    // partial copy is freed by its unique_ptr.
    if (!copy->Copied(*item)) throw std::bad_alloc();
    (Collecting() ? m_NewItems : m_DownloadItems).push_back(std::move(copy));
  } catch (const std::bad_alloc&) {
    BThrow("BInstaller::AddDownloadItem Not enough memory to add item");
  }
  return 1;
}

int32_t BInstaller::AddDownloadModule(const GamestxtCFVModule* module) {
  if (!module || Listed(*module)) return 0;
  try {
    (Collecting() ? m_NewModules : m_DownloadModules).push_back(std::make_unique<GamestxtCFVModule>(*module));
  } catch (const std::bad_alloc&) {
    BThrow("BInstaller::AddDownloadModule Not enough memory to add item");
  }
  return 1;
}

int32_t BInstaller::AddDeleteModule(const GamestxtCFVModule* module) {
  if (!module || Listed(*module)) return 0;
  try {
    // Deletions always go straight to the delete list, even mid-round; Sort turns to them once no
    // downloads are left.
    m_DeleteModules.push_back(std::make_unique<GamestxtCFVModule>(*module));
  } catch (const std::bad_alloc&) {
    BThrow("BInstaller::AddDeleteModule Not enough memory to add item");
  }
  return 1;
}

void BInstaller::ClearAll() {
  m_DeleteModules.clear();
  m_DownloadModules.clear();
  m_DownloadItems.clear();
  m_NewModules.clear();
  m_NewItems.clear();
}

void BInstaller::Cancel() {
  // Queue gave the set raw pointers into the item list, so the set is stopped before ClearAll
  // frees them.
  m_pDownload->Cancel();
  ClearAll();
  // State 1 rather than 0: the next step sorts, finds nothing and goes idle.
  m_State = BINSTALLER_SORT;
}

uint64_t BInstaller::GetBytesDone() const {
  // While unpacking, the count comes from the extraction's progress and not from the download set.
  return m_State == BINSTALLER_UNPACK ? BUnpackedBytes() : m_pDownload->GetBytesDone();
}

// ---- the steps ----

void BInstaller::Handler() {
  try {
    Step();
  } catch (BException*) {
    ClearAll();
    m_State = BINSTALLER_SORT;
    // The BException pointer is rethrown unchanged, after the reset.
    throw;
  } catch (const std::bad_alloc&) {
    ClearAll();
    m_State = BINSTALLER_SORT;
    // Running out of memory becomes a BException too, so callers catch a single kind.
    BThrow("Not enough memory");
  }
}

bool BInstaller::HasPendingWork() const {
  return !m_DeleteModules.empty() || !m_DownloadModules.empty() || !m_DownloadItems.empty() || !m_NewModules.empty() ||
         !m_NewItems.empty();
}

void BInstaller::Step() {
  switch (m_State) {
    case BINSTALLER_IDLE:
      // Idle only looks for work; the sorting waits for the next call.
      if (HasPendingWork()) m_State = BINSTALLER_SORT;
      break;
    case BINSTALLER_SORT:
      Sort();
      break;
    case BINSTALLER_SOURCE:
      TrySource();
      break;
    case BINSTALLER_QUEUE:
      Queue();
      break;
    case BINSTALLER_DOWNLOAD:
      Download();
      break;
    case BINSTALLER_UNPACK:
      Unpack();
      break;
    case BINSTALLER_DELETE:
      Delete();
      break;
    case BINSTALLER_CANCELLED:
      // Reached when extraction saw the player quit; throwing here brings Handler's reset to state
      // 1.
      BThrow("User canceled");
    default:
      BThrow("Wrong internal state");
  }
}

void BInstaller::Sort() {
  MoveInto(m_DownloadModules, m_NewModules);
  MoveInto(m_DownloadItems, m_NewItems);
  // Downloads come before deletions: a deletion waits until the round's downloads are unpacked and
  // a later sort finds no download left.
  if (!m_DownloadItems.empty() || !m_DownloadModules.empty())
    m_State = BINSTALLER_SOURCE;
  else if (!m_DeleteModules.empty())
    m_State = BINSTALLER_DELETE;
  else
    m_State = BINSTALLER_IDLE;
}

void BInstaller::TrySource() {
  // Straight to unpacking only when every package came from the source and no file is wanted.
  const bool sourced = !(m_Options & BINSTALLER_NO_SOURCE) && !m_DownloadModules.empty() && CopyFromSource();
  // With option 0x40 set, or with no modules, CopyFromSource is not called and the round goes to
  // queueing.
  m_State = sourced && m_DownloadItems.empty() ? BINSTALLER_UNPACK : BINSTALLER_QUEUE;
}

void BInstaller::Queue() {
  // The set gets module names and raw item pointers; the items stay owned by m_DownloadItems.
  for (const auto& module : m_DownloadModules) m_pDownload->AddModule(module->GetModName());
  for (const auto& item : m_DownloadItems) m_pDownload->AddItem(item.get());
  m_State = BINSTALLER_DOWNLOAD;
}

void BInstaller::Download() {
  BDownLoadPackedModule& set = *m_pDownload;
  set.Step();
  set.Step();
  if (set.IsRunning()) return;
  // An error is judged by its text, so an unknown code stops the round too; the message is built
  // while the set still holds the error.
  if (BDownloadErrorText(set.GetError())) {
    const std::string message = BDownloadErrorMessage(set);
    m_State = BINSTALLER_CANCELLED;
    set.Cancel();
    BThrow(message.c_str());
  }
  m_State = BINSTALLER_UNPACK;
}

void BInstaller::Delete() {
  DeleteModuleFiles();
  m_DeleteModules.clear();
  m_State = BINSTALLER_SORT;
  // The sort runs in this same step, so work collected meanwhile starts without waiting for
  // another call.
  Step();
}
