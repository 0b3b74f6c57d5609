#include "install/uninstall/uninstaller.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <set>
#include <string>

#include "common/updater/fvleftovers.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/fvnames.h"
#include "install/log/installershortcut.h"
#include "install/engine/resumenote.h"
#include "install/log/installlog.h"
#include "ostrel/base/types.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/folders.h"
#include "ostrel/system/mutex.h"
#include "platform/files/resolver.h"
#include "platform/os/folderlock.h"
#include "platform/shell/desktopentry.h"

namespace {
constexpr const char* kGuards[] = {"Vorrin_Installer", "Vorrin_Casino"};
// What the programs write into their folder, which no list names, and the folder could not go
// while they stay: the logs (the start-up log always, the others when a debug option asks), the
// casino's options, campaign code, practice money (with the database's side files), offline
// play and message log, the cashier's logs and deposit page, the printed agreement, the tracker's
// answer, the game tables' settings and the debug options an operator may leave there.
constexpr const char* kProgramFiles[] = {
    "startup.log",        "download.log",        "ftpfull.log",          "ftprecvlow.log",
    "ftpsendlow.log",     "comm.log",            "commnode.log",         "COMM.LOG",
    "COMM2.LOG",          "INFONODE.LOG",        "UserProc.LOG",         "messages.log",
    "options.cfg",        "cam.cas",             "inscam.cas",           "instcode.txt",
    "c2user.stova",       "c2user.stova-journal", "c2user.stova-wal",    "c2user.stova-shm",
    "offline.log",        "offline.pkt",         "cashier.log",          "cashiernode.log",
    "help/gcdepositinfo.html", "help/license.htm", "tracedebug.htm",     "games.cfg",
    "mainclient_debugoptions.cfg", "Install_debugoptions.cfg", "cashierclient_debugoptions.cfg"};

// Looks without opening: a program starting meanwhile still finds its name its own.
bool AnyHeld() {
  for (const char* name : kGuards)
    if (CMutex::Exists(name)) return true;
  // An installer of another runtime folder is known by its lock on the install folder.
  return PlatformFolderLocked(".") != 0;
}

std::set<std::string> LoggedValues(const InstalLog& log, const char* key) {
  std::set<std::string> values;
  const int32_t count = log.GetEntryCount(key);
  for (int32_t n = 0; n < count; ++n) {
    char* value = log.sGetValue(key, n);
    if (value && *value) values.insert(value);
    xFree(value);
  }
  return values;
}

// The files a module list names: every module's files and, since a download may have left them,
// the packages of the modules and of single files.
void AddListedFiles(const char* listName, std::set<std::string>& files) {
  if (!xFileExists(listName)) return;
  CFVModuleHandler list;
  if (!list.ReadModuleList(listName, 1, 0)) return;
  const auto add = [&](const char* name) {
    if (name && *name) files.insert(name);
  };
  // The current module's files.
  const auto addModule = [&] {
    add(list.CurrModule_GetPackedFileName());
    if (const char* packed = list.CurrModule_GetPackedFileName(); packed && *packed)
      files.insert(BResumeNoteName(packed));
    for (list.NormalFile_First(); list.NormalFile_Exists(); list.NormalFile_Next()) {
      if (!list.NormalFile_Fetch()) continue;
      add(list.NormalFile_GetNormalName());
      add(list.NormalFile_GetPackedName());
    }
  };
  for (list.FirstNormalModule(); list.ExistsNormalModule(); list.NextNormalModule())
    if (list.FetchNormalModule()) addModule();
  for (list.FirstIndirectModule(); list.ExistsIndirectModule(); list.NextIndirectModule())
    if (list.FetchIndirectModule()) addModule();
}

// The folders below the install folder that removing left empty, deepest first. Never through a
// link.
int32_t RemoveEmptyFoldersBelow() {
  namespace fs = std::filesystem;
  std::vector<fs::path> folders;
  std::error_code ec;
  fs::recursive_directory_iterator it(".", fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec)) folders.push_back(it->path());
  int32_t removed = 0;
  for (auto f = folders.rbegin(); f != folders.rend(); ++f)
    if (fs::is_empty(*f, ec) && fs::remove(*f, ec)) ++removed;
  return removed;
}

// The folders the setup made for the shortcut (the applications folder and those above it), once
// empty, the deepest first. Only the applications folder and the folders above it are taken.
int32_t RemoveSetupFolders(const std::set<std::string>& logged, const std::string& menu) {
  namespace fs = std::filesystem;
  std::vector<std::string> folders;
  for (const std::string& folder : logged)
    if (!menu.empty() && (folder == menu || menu.compare(0, folder.size() + 1, folder + "/") == 0))
      folders.push_back(folder);
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  int32_t removed = 0;
  for (const std::string& folder : folders) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_empty(folder, ec) && fs::remove(folder, ec)) ++removed;
  }
  return removed;
}

int32_t RemoveInstallFolderIfEmpty() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  return !ec && fs::is_empty(here, ec) && fs::remove(here, ec) ? 1 : 0;
}

enum class ERemoved { Removed, Absent, Refused };

// Only plain names below the folder, never through a link that leads out of it.
ERemoved RemoveFile(const std::string& name) {
  if (!FVersion_IsSafeListName(name.c_str())) return ERemoved::Refused;
  if (!PlatformPathExists(name.c_str())) return ERemoved::Absent;
  if (!PlatformStaysInsideFolder(nullptr, name.c_str())) return ERemoved::Refused;
  return xFileExists(name.c_str()) && xFileDelete(name.c_str()) ? ERemoved::Removed : ERemoved::Absent;
}

void Count(SUninstallResult& done, ERemoved removed) {
  if (removed == ERemoved::Removed) ++done.m_Files;
  if (removed == ERemoved::Refused) ++done.m_Refused;
}

// A logged shortcut is a desktop entry of one of the two application menus.
bool RemoveShortcut(std::string path, const std::string& forUser, const std::string& forAll) {
  if (!BPathInFolder(path, forUser) && !BPathInFolder(path, forAll)) return false;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".lnk") == 0) path.replace(path.size() - 4, 4, ".desktop");
  CDesktopEntry entry;
  if (!entry.Load(path)) return false;
  return xFileDelete(path.c_str()) == 1;
}
}  // namespace

int32_t BUninstall(const std::function<void(uint32_t ms)>& sleep, SUninstallResult* result) {
  SUninstallResult done;
  for (uint32_t waited = 0; AnyHeld(); waited += UNINSTALL_POLL_MS) {
    if (waited >= UNINSTALL_WAIT_MS) {
      std::fprintf(stderr, "uninstall: the installer or the casino still runs; nothing was removed\n");
      return 1;
    }
    sleep(UNINSTALL_POLL_MS);
  }
  InstalLog log;
  if (!log.Load()) {
    std::fprintf(stderr, "uninstall: %s cannot be read; nothing was removed\n", INSTALL_LOG_FILE);
    return 1;
  }
  std::set<std::string> files = LoggedValues(log, UNINSTALL_FILE_KEY);
  AddListedFiles(UNINSTALL_FILE_LIST, files);
  AddListedFiles(UNINSTALL_SERVER_LIST, files);
  // The lists go last: they name what the rest is.
  for (const std::string& name : files)
    if (name != UNINSTALL_FILE_LIST && name != UNINSTALL_SERVER_LIST) Count(done, RemoveFile(name));
  for (const char* list : {UNINSTALL_FILE_LIST, UNINSTALL_SERVER_LIST})
    if (files.count(list)) Count(done, RemoveFile(list));
  done.m_Leftovers = FVRemoveLeftovers(".");
  for (const char* name : kProgramFiles) Count(done, RemoveFile(name));
  char forUser[XMAX_PATH] = {}, forAll[XMAX_PATH] = {};
  xGetStartMenuForUser(forUser);
  xGetStartMenuForAllUsers(forAll);
  for (const std::string& link : LoggedValues(log, INSTALL_LOG_SHELL_LINK))
    (RemoveShortcut(link, forUser, forAll) ? done.m_Shortcuts : done.m_Refused)++;
  done.m_Folders = RemoveEmptyFoldersBelow();
  // The log goes once everything it leads to is gone: an uninstall cut off before can run again.
  xFileDelete(INSTALL_LOG_FILE);
  done.m_Folders += RemoveInstallFolderIfEmpty();
  done.m_Folders += RemoveSetupFolders(LoggedValues(log, INSTALL_LOG_FOLDER), forUser);
  if (result) *result = done;
  return 0;
}
