#include "install/uninstall/uninstaller.h"

#include <cstdio>
#include <set>
#include <string>

#include "common/updater/fvmodulehandler.h"
#include "common/updater/fvnames.h"
#include "install/log/installershortcut.h"
#include "install/log/installlog.h"
#include "ostrel/base/types.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/folders.h"
#include "ostrel/system/mutex.h"
#include "platform/files/resolver.h"
#include "platform/shell/desktopentry.h"

namespace {
constexpr const char* kGuards[] = {"Vorrin_Installer", "Vorrin_Casino"};

// Looks without opening: a program starting meanwhile still finds its name its own.
bool AnyHeld() {
  for (const char* name : kGuards)
    if (CMutex::Exists(name)) return true;
  return false;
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

void AddListedFiles(std::set<std::string>& files) {
  if (!xFileExists(UNINSTALL_FILE_LIST)) return;
  CFVModuleHandler list;
  if (!list.ReadModuleList(UNINSTALL_FILE_LIST, 1, 0)) return;
  // The current module's files.
  const auto addModule = [&] {
    for (list.NormalFile_First(); list.NormalFile_Exists(); list.NormalFile_Next())
      if (list.NormalFile_Fetch())
        if (const char* name = list.NormalFile_GetNormalName()) files.insert(name);
  };
  for (list.FirstNormalModule(); list.ExistsNormalModule(); list.NextNormalModule())
    if (list.FetchNormalModule()) addModule();
  for (list.FirstIndirectModule(); list.ExistsIndirectModule(); list.NextIndirectModule())
    if (list.FetchIndirectModule()) addModule();
}

// Only plain names below the folder, never through a link that leads out of it.
bool RemoveFile(const std::string& name) {
  if (!FVersion_IsSafeListName(name.c_str()) || !PlatformStaysInsideFolder(nullptr, name.c_str())) return false;
  if (xFileExists(name.c_str())) xFileDelete(name.c_str());
  return true;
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
  AddListedFiles(files);
  for (const std::string& name : files) (RemoveFile(name) ? done.m_Files : done.m_Refused)++;
  char forUser[XMAX_PATH] = {}, forAll[XMAX_PATH] = {};
  xGetStartMenuForUser(forUser);
  xGetStartMenuForAllUsers(forAll);
  for (const std::string& link : LoggedValues(log, INSTALL_LOG_SHELL_LINK))
    (RemoveShortcut(link, forUser, forAll) ? done.m_Shortcuts : done.m_Refused)++;
  xFileDelete(INSTALL_LOG_FILE);
  if (result) *result = done;
  return 0;
}
