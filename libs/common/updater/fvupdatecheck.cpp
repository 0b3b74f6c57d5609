// The check of a pass: which modules and files are looked at, the installed record and the disk
// compared with the server's record, files registered or wanted.
#include <new>

#include "common/updater/fversioncallbacks.h"
#include "common/updater/fversiondownloaditem.h"
#include "common/updater/fvlistops.h"
#include "common/updater/fvnames.h"
#include "common/updater/fvreplace.h"
#include "common/updater/fvupdatepass.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/base/xstring.h"
#include "ostrel/system/debug.h"

namespace {
// Keys for the maps and sets below: an ASCII-lowercased copy, with null giving "". This makes
// lookups ignore case.
std::string Folded(const char* name) {
  std::string folded(name ? name : "");
  for (char& c : folded) c = xToLowerAscii(c);
  return folded;
}

// A server entry needs all six fields, with real names, both to be compared and to be queued for
// download.
bool AllSix(const CFVNormFile& f) {
  return f.HaveNormName() == 1 && f.GetNormName() && f.HaveNormCRC() == 1 && f.HaveNormFileSize() == 1 &&
         f.HavePackedName() == 1 && f.GetPackedName() && f.HavePackedCRC() == 1 && f.HavePackedFileSize() == 1;
}

// Only the normal half is required of an installed record, since Register clears the packed fields
// of files it takes from the disk.
bool Complete(const CFVNormFile& f) {
  return f.HaveNormName() == 1 && f.GetNormName() && f.HaveNormCRC() == 1 && f.HaveNormFileSize() == 1;
}

// The status an entry takes when one of its files is wanted: an update for an installed game,
// nothing installed for one that is not (or whose installation was only asked for).
int32_t WantedStatus(int32_t current) {
  return current != MODSTATUS_NOT_INSTALLED && current != MODSTATUS_INSTALL_ASKED ? MODSTATUS_UPDATE_NEEDED
                                                                                  : MODSTATUS_NOT_INSTALLED;
}
}  // namespace

// When the caller passes a server list it has already read, m_Server refers to it and ReadLists
// skips reading. Otherwise m_Server refers to this pass's own m_ServerRead.
CFVUpdatePass::CFVUpdatePass(const SFVPassSettings& settings, CGames& games)
    : m_Settings(settings),
      m_Games(games),
      m_C(FVersion_Callbacks()),
      m_Server(settings.m_pServerRead ? *settings.m_pServerRead : m_ServerRead) {}

// Frees the download items that Queue created.
CFVUpdatePass::~CFVUpdatePass() { FVDeleteRecords<SFVersionDownloadItem>(m_Items); }

int32_t CFVUpdatePass::Run() {
  if (!FVersion_RequiredCallbacksSet() || !m_Settings.m_pServerList || !m_Settings.m_pInstalledList) return 0;
  // The order matters. Statuses come from the games, modules are collected from the server before
  // the installed list gains its missing modules, and Check relies on every map filled before it.
  if (!MakeStatusRecords() || !ReadLists() || !TakeModules() || !AddMissingModules() || !Check()) return 0;
  return m_Settings.m_Download ? Download() : FinishWithoutDownload();
}

int32_t CFVUpdatePass::MakeStatusRecords() {
  m_Status.LoadFile();
  for (CNode* n = m_Games.HeadNode(); n; n = n->m_pNext) {
    auto* game = static_cast<GamestxtCFVModule*>(n->m_pData);
    if (!game || !game->GetModName()) continue;
    const size_t at = m_Statuses.size();
    // Each game starts as installed and unchanged, with its current flag taken from the status
    // file. Games are later reached by index, because push_back can move the vector's elements.
    m_Statuses.push_back({game, m_Status.GetFlagForThisModule(game->GetModName()), MODSTATUS_INSTALLED, false});
    m_GameByName.emplace(game->GetModName(), at);
    for (CNode* i = game->GetIndirectItems()->HeadNode(); i; i = i->m_pNext) {
      const auto* item = static_cast<const SFVersionDownloadItem*>(i->m_pData);
      // Maps each indirect file a game uses to the indices of all games using it. A file shared by
      // two games lists both.
      if (item->m_pNormName) m_UsersByFile[Folded(item->m_pNormName)].push_back(at);
    }
  }
  return 1;
}

int32_t CFVUpdatePass::ReadLists() {
  m_C.m_LoadStart();
  // A missing installed list is not an error. It starts empty and AddMissingModules fills it.
  const int32_t ok = (m_Settings.m_pServerRead ||
                      m_Server.ReadModuleList(m_Settings.m_pServerList, 1, m_Settings.m_PackageKind)) &&
                     (!m_C.m_FileExists(m_Settings.m_pInstalledList) ||
                      m_Installed.ReadModuleList(m_Settings.m_pInstalledList, 1, m_Settings.m_PackageKind));
  // LoadEnd runs even after a failed read, so the host always sees a matching end for LoadStart.
  m_C.m_LoadEnd();
  if (!ok) xprintf("FVersion_ValidateFiles: unable to read %s or %s", m_Settings.m_pServerList, m_Settings.m_pInstalledList);
  return ok;
}

int32_t CFVUpdatePass::TakeModules() {
  // Normal modules are taken first, then indirect ones, so m_Modules and Check keep that order.
  for (const bool normal : {true, false}) {
    for (normal ? m_Server.FirstNormalModule() : m_Server.FirstIndirectModule();
         normal ? m_Server.ExistsNormalModule() : m_Server.ExistsIndirectModule();
         normal ? m_Server.NextNormalModule() : m_Server.NextIndirectModule()) {
      normal ? m_Server.FetchNormalModule() : m_Server.FetchIndirectModule();
      SModuleFiles module{m_Server.CurrModule(), {}};
      module.m_Files.reserve(static_cast<size_t>(module.m_pModule->GetNumNormFiles()));
      for (m_Server.NormalFile_First(); m_Server.NormalFile_Exists(); m_Server.NormalFile_Next()) {
        m_Server.NormalFile_Fetch();
        module.m_Files.push_back(m_Server.CurrNormalFile());
      }
      for (m_Server.IndirectFile_First(); m_Server.IndirectFile_Exists(); m_Server.IndirectFile_Next()) {
        m_Server.IndirectFile_Fetch();
        // Records which normal modules list each indirect file. Register uses this to add the
        // IndFile line to each of them.
        m_ListedBy[Folded(m_Server.IndirectFile_GetName())].push_back(module.m_pModule->GetModName());
      }
      m_Modules.push_back(std::move(module));
    }
  }
  return 1;
}

int32_t CFVUpdatePass::AddMissingModules() {
  for (const SModuleFiles& module : m_Modules) {
    const CFVModule& m = *module.m_pModule;
    if (m_Installed.FindModule(m.GetModName())) continue;
    // Only a normal module that has a packed name brings its package. Every other module is added
    // with FVMODULE_NO_PACKAGE as size and 0 as CRC.
    const bool package = m.GetModMode() == FVMODULE_NORMAL && m.GetModPackedFileName();
    if (!m_Installed.AddModule(m.GetModName(), m.GetModDesc(), m.GetModClassName(),
                               package ? m.GetModPackedFileName() : nullptr,
                               package ? m.GetModPackedFileSize() : FVMODULE_NO_PACKAGE,
                               package ? m.GetModPackedFileCRC() : 0, m.GetModMode(), m.GetModForcedDownload()))
      return 0;
  }
  // Taken after the additions, so RemoveInstalled sees every installed normal module.
  for (m_Installed.FirstNormalModule(); m_Installed.ExistsNormalModule(); m_Installed.NextNormalModule()) {
    m_Installed.FetchNormalModule();
    m_InstalledNormal.push_back(m_Installed.CurrModule());
  }
  return 1;
}

int32_t CFVUpdatePass::Check() {
  if (!m_C.m_CheckStart(m_Server.GetNumModules(), m_Server.GetNumNormalFiles(), m_Server.GetNumIndirectFiles()))
    return 0;
  for (const SModuleFiles& module : m_Modules) {
    if (!CheckModule(module)) {
      // CheckEnd still runs to pair with CheckStart. Its result does not matter once a module has
      // failed.
      m_C.m_CheckEnd();
      return 0;
    }
  }
  return m_C.m_CheckEnd() ? 1 : 0;
}

int32_t CFVUpdatePass::CheckModule(const SModuleFiles& files) {
  CFVModule& module = *files.m_pModule;
  const bool normal = module.GetModMode() == FVMODULE_NORMAL;
  // A normal module that no game asks for is marked valid without looking at its files. The
  // exception is a forced module when the pass is not limited to listed games.
  if (normal && !m_Games.Find(module.GetModName()) && !(module.GetModForcedDownload() && !m_Settings.m_ListedOnly)) {
    module.SetModValidState(1);
    return 1;
  }
  CFVModule* installed = m_Installed.FindModule(module.GetModName()) ? m_Installed.CurrModule() : nullptr;
  // AddMissingModules gave every server module an installed entry, so a missing one fails the
  // pass.
  if (!installed) return 0;
  bool wanted = false;
  for (const CFVNormFile* file : files.m_Files)
    if (!CheckFile(module, *installed, *file, wanted)) return 0;
  // The module is invalid (0) as soon as any one of its files is wanted.
  module.SetModValidState(wanted ? 0 : 1);
  if (normal && wanted) MarkGame(module.GetModName());
  return 1;
}

int32_t CFVUpdatePass::CheckFile(CFVModule& module, CFVModule& installed, const CFVNormFile& file, bool& wanted) {
  if (!m_C.m_CheckProgress()) return 0;
  if (!AllSix(file)) {
    xprintf("FVersion_ValidateFiles: a file of module %s lacks a name, size or CRC", module.GetModName());
    return 0;
  }
  const char* name = file.GetNormName();
  bool forced = module.GetModForcedDownload() != 0;
  const std::vector<size_t>* users = nullptr;
  if (module.GetModMode() == FVMODULE_INDIRECT) {
    // An indirect file that no game uses is skipped. It counts as forced when any game that uses
    // it is forced.
    if (!(users = UsersOf(name))) return 1;
    forced = false;
    for (size_t at : *users) forced = forced || m_Statuses[at].m_pGame->GetModForcedDownload();
  }
  bool changed = false;
  SDiskFile disk;
  if (!CompareWithInstalled(installed, file, changed, disk)) return 0;
  if (!changed) return 1;
  m_Changes = 1;
  if (m_C.m_FileExists(name)) {
    // The size is needed for the comparison, and a size that cannot be read fails the pass. An
    // unreadable CRC only makes the file wanted.
    if (!disk.m_HaveSize && !(disk.m_HaveSize = m_C.m_FileFileSize(name, &disk.m_Size) != 0)) return 0;
    if (!disk.m_HaveCRC) disk.m_HaveCRC = m_C.m_FileCalcCRC(name, &disk.m_CRC) != 0;
    // The disk already matches the server, so the file is recorded as installed instead of being
    // fetched.
    if (disk.m_HaveCRC && disk.m_CRC == file.GetNormCRC() && disk.m_Size == file.GetNormFileSize())
      return Register(module, installed, file, disk);
  }
  wanted = true;
  if (users)
    for (size_t at : *users) MarkChanged(m_Statuses[at]);
  // Without downloads nothing will mend it here: the host learns which file it lacks.
  if (!m_Settings.m_Download && forced) m_CriticalMissing.push_back({name, m_C.m_FileExists(name) != 0});
  // A file is queued only while downloading, and only when it is forced or every file is to be
  // downloaded.
  if (m_Settings.m_Download && (forced || m_Settings.m_DownloadAll)) return Queue(file);
  return 1;
}

int32_t CFVUpdatePass::CompareWithInstalled(CFVModule& installed, const CFVNormFile& file, bool& changed,
                                            SDiskFile& disk) {
  const char* name = file.GetNormName();
  CFVNormFile* record = installed.FindNormFile(name);
  // With no record the file is new to the installed list and counts as changed.
  changed = true;
  if (!record) return 1;
  // A record that lacks a field, or whose name differs from the one looked up other than in case,
  // stops the pass.
  if (!Complete(*record) || xStricmp(record->GetNormName(), name) != 0) {
    xprintf("FVersion_ValidateFiles: the installed record of %s is incomplete", name);
    return 0;
  }
  changed = record->GetNormCRC() != file.GetNormCRC() || record->GetNormFileSize() != file.GetNormFileSize();
  // A file whose CRC can be computed exists: programs and scripts are read once, not opened
  // twice. The size is asked for only when the CRC tells the file apart from its record.
  const bool checked = FVIsCheckedOnDisk(name);
  // Example: record CRC A, server CRC A, disk CRC B. The record is updated to B and the disk size,
  // and changed becomes true because B differs from A. When the disk matches the record, the
  // verdict from the records stands.
  disk.m_HaveCRC = checked && m_C.m_FileCalcCRC(name, &disk.m_CRC);
  // The file is gone from disk, so its record is dropped and the file is wanted again.
  if (!disk.m_HaveCRC && !m_C.m_FileExists(name)) {
    changed = true;
    return RemoveInstalled(installed, *record);
  }
  // Files outside the checked kinds are taken at their record's word.
  if (!checked) return 1;
  if (!disk.m_HaveCRC) return 0;  // there, but it cannot be read
  if (disk.m_CRC == record->GetNormCRC()) return 1;
  if (!(disk.m_HaveSize = m_C.m_FileFileSize(name, &disk.m_Size) != 0)) return 0;
  record->SetNormCRC(disk.m_CRC);
  record->SetNormFileSize(disk.m_Size);
  changed = disk.m_CRC != file.GetNormCRC() || disk.m_Size != file.GetNormFileSize();
  return 1;
}

int32_t CFVUpdatePass::RemoveInstalled(CFVModule& installed, const CFVNormFile& record) {
  const std::string name = record.GetNormName();
  if (!m_Installed.RemoveNormalFile(installed.GetModName(), 1, name.c_str(), 0, nullptr)) return 0;
  // For an indirect file, each installed normal module also loses the IndFile line that names it.
  if (installed.GetModMode() != FVMODULE_INDIRECT) return 1;
  for (CFVModule* normal : m_InstalledNormal)
    if (normal->FindIndFile(name.c_str()) && !m_Installed.RemoveIndirectFile(normal->GetModName(), name.c_str()))
      return 0;
  return 1;
}

int32_t CFVUpdatePass::Register(CFVModule& module, CFVModule& installed, const CFVNormFile& file,
                                const SDiskFile& disk) {
  const char* name = file.GetNormName();
  // The record takes the disk's values. Its packed fields are cleared because the file did not
  // come from a package.
  if (CFVNormFile* record = installed.FindNormFile(name)) {
    record->SetNormCRCState(1);
    record->SetNormCRC(disk.m_CRC);
    record->SetNormFileSizeState(1);
    record->SetNormFileSize(disk.m_Size);
    record->SetPackedNameState(0);
    record->SetPackedCRCState(0);
    record->SetPackedCRC(0);
    record->SetPackedFileSizeState(0);
    record->SetPackedFileSize(0);
  } else if (!m_Installed.AddNormalFile(installed.GetModName(), 1, name, 1, disk.m_CRC, 1, disk.m_Size, 0, nullptr,
                                        0, 0, 0, 0)) {
    return 0;
  }
  if (module.GetModMode() != FVMODULE_INDIRECT) return 1;
  const auto listed = m_ListedBy.find(Folded(name));
  if (listed == m_ListedBy.end()) return 1;
  for (const char* user : listed->second) {
    CFVModule* normal = m_Installed.FindModule(user) ? m_Installed.CurrModule() : nullptr;
    // Each listing module that is installed and lacks the line gets it, so no duplicate IndFile
    // line is added.
    if (normal && !normal->FindIndFile(name) && !m_Installed.AddIndirectFile(user, name)) return 0;
  }
  return 1;
}

int32_t CFVUpdatePass::Queue(const CFVNormFile& file) {
  // Both names are checked before anything is created.
  if (!FVersion_IsSafeListName(file.GetNormName()) || !FVersion_IsSafeListName(file.GetPackedName())) {
    xprintf("FVersion_ValidateFiles: refused the file name %s (%s)", file.GetNormName(), file.GetPackedName());
    return 0;
  }
  // A package shared by several files is queued once. The later files return 1 without a new item.
  if (!m_QueuedPackages.insert(Folded(file.GetPackedName())).second) return 1;
  auto* item = new (std::nothrow) SFVersionDownloadItem;
  if (!item) return 0;
  item->m_NormCRC = file.GetNormCRC();
  item->m_NormSize = file.GetNormFileSize();
  item->m_PackedCRC = file.GetPackedCRC();
  item->m_PackedSize = file.GetPackedFileSize();
  if (!item->SetNormName(file.GetNormName()) || !item->SetPackedName(file.GetPackedName()) ||
      !m_Items.InsertLast(item)) {
    // The item is owned here until InsertLast accepts it, and is deleted on any failure before
    // that.
    delete item;
    return 0;
  }
  return 1;
}

const std::vector<size_t>* CFVUpdatePass::UsersOf(const char* file) const {
  const auto users = m_UsersByFile.find(Folded(file));
  return users == m_UsersByFile.end() ? nullptr : &users->second;
}

void CFVUpdatePass::MarkChanged(SGameStatus& game) {
  // Example: a game currently installed becomes MODSTATUS_UPDATE_NEEDED. A game that is not
  // installed, or whose installation was only asked for, becomes MODSTATUS_NOT_INSTALLED.
  game.m_New = WantedStatus(game.m_Current);
  game.m_UsesChanged = true;
}

void CFVUpdatePass::MarkGame(const char* module) {
  const auto game = m_GameByName.find(module);
  // A module with no game entry is left alone.
  if (game != m_GameByName.end()) MarkChanged(m_Statuses[game->second]);
}
