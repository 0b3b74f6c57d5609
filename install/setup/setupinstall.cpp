/*
 * Lays out an install folder from a medium. BSetupInstall resolves both folders and makes the
 * target the working folder, so every later step can use relative names. Choose then picks the
 * forced and the named modules from the medium's module list, and CopyIn copies each chosen file.
 * After that come the status file, the desktop entry and, last, the log. The first failing step
 * stops the run with result.m_Error set, and files already copied stay.
 */
#include "install/setup/setupinstall.h"

#include <unistd.h>

#include <filesystem>
#include <set>

#include "common/info/registrypath.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/fvnames.h"
#include "common/updater/modstatus.h"
#include "install/engine/installer.h"
#include "install/log/installlog.h"
#include "install/log/shortcutlook.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/folders.h"
#include "ostrel/system/shell.h"
#include "platform/files/resolver.h"
#include "platform/files/xdgfolders.h"

namespace {
namespace fs = std::filesystem;

// The log's lines end in CR LF, unlike the status file's plain LF.
constexpr char kLineEnd[] = "\r\n";

// Because m_Files is a set, a file that two modules share is copied and logged once, in sorted
// order.
struct SChoice {
  std::set<std::string> m_Files;  // relative names, in order
  std::vector<std::pair<std::string, int32_t>> m_Status;  // every NORMAL module, 1 when chosen
};

// The current module's normal files and the indirect files it names.
void AddModuleFiles(CFVModuleHandler& list, std::set<std::string>& files) {
  // An entry that cannot be fetched or has no name is skipped, and the walk goes on.
  for (list.NormalFile_First(); list.NormalFile_Exists(); list.NormalFile_Next())
    if (list.NormalFile_Fetch())
      if (const char* name = list.NormalFile_GetNormalName()) files.insert(name);
  for (list.IndirectFile_First(); list.IndirectFile_Exists(); list.IndirectFile_Next())
    if (list.IndirectFile_Fetch())
      if (const char* name = list.IndirectFile_GetName()) files.insert(name);
}

bool Choose(const std::string& medium, const std::vector<std::string>& games, SChoice& choice, std::string& error) {
  CFVModuleHandler list;
  if (!list.ReadModuleList((medium + "/" + BINSTALLER_FILEMAP).c_str(), 1, 0)) {
    error = "the medium's module list cannot be read";
    return false;
  }
  std::set<std::string> wanted(games.begin(), games.end());
  for (list.FirstNormalModule(); list.ExistsNormalModule(); list.NextNormalModule()) {
    if (!list.FetchNormalModule() || !list.CurrModule_GetName()) continue;
    const std::string name = list.CurrModule_GetName();
    // erase both tests whether the game was named and removes it, so the names left in wanted
    // after the loop are reported below.
    const bool chosen = list.CurrModule_GetForceDownload() || wanted.erase(name);
    // Every normal module gets a status line, chosen or not.
    choice.m_Status.emplace_back(name, chosen ? MODSTATUS_INSTALLED : MODSTATUS_NOT_INSTALLED);
    if (chosen) AddModuleFiles(list, choice.m_Files);
  }
  if (!wanted.empty()) {
    // Only the first leftover name, in sorted order, is reported.
    error = "no game module is called " + *wanted.begin();
    return false;
  }
  return true;
}

// Copies a file of the medium into the working folder under the same name: a name that would
// leave the folder is refused, and whatever lies under the name (a link above all) is replaced,
// never written through.
bool CopyIn(const std::string& medium, const std::string& name, std::string& error) {
  const fs::path to(name);
  const std::string folder = to.parent_path().string();
  if (!FVersion_IsSafeListName(name.c_str()) ||
      (!folder.empty() && !PlatformStaysInsideFolder(nullptr, folder.c_str()))) {
    error = "the name " + name + " leaves the install folder";
    return false;
  }
  std::error_code ec;
  // A folder that cannot be made is not reported here; copy_file then fails and reports it.
  if (to.has_parent_path()) fs::create_directories(to.parent_path(), ec);
  // Removing first makes a link under the name get replaced rather than written through; a missing
  // name only sets ec, which is ignored.
  fs::remove(to, ec);
  if (!fs::copy_file(fs::path(medium) / name, to, ec)) {
    error = "cannot copy " + name + ": " + ec.message();
    return false;
  }
  return true;
}

bool WriteText(const char* name, const std::string& text, std::string& error) {
  if (PlatformWriteFileReplacing(name, text.data(), static_cast<uint32_t>(text.size()))) return true;
  error = std::string("cannot write ") + name;
  return false;
}

std::string StatusText(const SChoice& choice) {
  std::string text;
  // Each module becomes one line of the form keyword = "name", status.
  for (const auto& [module, status] : choice.m_Status)
    text += std::string(MODSTATUS_KEYWORD) + " = \"" + module + "\", " + std::to_string(status) + "\n";
  return text;
}

bool CasinoName(std::string& name, std::string& error) {
  CResData common;
  // A script that fails to load leaves the name empty, and the check below refuses it.
  const char* text = common.Load(COMMON_SCRIPT_FILE) ? common.GetResString(COMMON_STRING_APPLICATION_NAME) : nullptr;
  name = text ? text : "";
  // The name becomes a file name in the menu folder, so separators and the names . and .. are
  // refused.
  if (name.empty() || name.size() > SETUP_MAX_CASINO_NAME || name.find_first_of("/\\") != std::string::npos ||
      name == "." || name == "..") {
    error = "the casino's name (string 10001 of xrs/common.xrs) makes no shortcut name";
    return false;
  }
  return true;
}

// The folders from path up that do not exist yet, the deepest first.
std::vector<std::string> MissingFolders(const fs::path& path) {
  std::vector<std::string> missing;
  std::error_code ec;
  // Stops at the first folder that exists, at the root, or at an empty path. With only /home/u
  // existing, /home/u/.local/share/applications gives applications, then share, then .local.
  for (fs::path p = path; !p.empty() && p != p.root_path() && !fs::exists(p, ec); p = p.parent_path())
    missing.push_back(p.string());
  return missing;
}

bool MakeShortcut(const std::string& casino, const std::string& folder, std::string& path,
                  std::vector<std::string>& made, std::string& error) {
  // Looked at before the folder is asked for: asking makes it.
  made = MissingFolders(PlatformXdgDataHome() + "/applications");
  char menu[XMAX_PATH] = {};
  if (!xGetStartMenuForUser(menu) || !*menu) {
    error = "the user's applications folder cannot be had";
    return false;
  }
  std::error_code ec;
  fs::create_directories(menu, ec);
  // The shortcut's Windows name stands for the desktop entry, which the log records.
  const std::string link = std::string(menu) + "/" + casino + ".lnk";
  path = std::string(menu) + "/" + casino + ".desktop";
  // Both the shortcut call and the desktop entry's look must succeed.
  if (xCreteOrUpdate_ShortCut(link.c_str(), folder.c_str(), "casino.exe", SHORTCUT_CREATE_OR_UPDATE) == SHORTCUT_DONE &&
      BGiveShortcutLook(path, folder))
    return true;
  error = "cannot make the shortcut " + path;
  return false;
}
}  // namespace

int32_t BSetupInstall(const std::string& medium, const std::string& target, const std::vector<std::string>& games,
                      SSetupResult& result) {
  std::error_code ec;
  // canonical fails on a missing medium and leaves from empty, which the check below refuses.
  const fs::path from = fs::canonical(medium, ec);
  // The target is made first because canonical cannot resolve a folder that does not exist.
  fs::create_directories(target, ec);
  const fs::path to = fs::canonical(target, ec);
  // Equal folders would copy the medium onto itself.
  if (from.empty() || to.empty() || from == to || chdir(to.c_str()) != 0) {
    result.m_Error = "the install folder must be a folder of its own, apart from the medium";
    return 0;
  }
  SChoice choice;
  if (!Choose(from.string(), games, choice, result.m_Error)) return 0;
  // The module lists are copied as the medium holds them, beside the modules' files.
  choice.m_Files.insert(BINSTALLER_FILEMAP);
  choice.m_Files.insert(BINSTALLER_SRVMAP);
  std::string log = std::string(INSTALL_LOG_SOURCE) + (from / SETUP_PROGRAM).string() + kLineEnd;
  std::string fileLines;
  for (const std::string& name : choice.m_Files) {
    if (!CopyIn(from.string(), name, result.m_Error)) return 0;
    fileLines += std::string(SETUP_FILE_KEY) + name + kLineEnd;
    ++result.m_Files;
  }
  if (!WriteText(MODSTATUS_FILE, StatusText(choice), result.m_Error)) return 0;
  // The status file is logged as one of the installation's files, although it is written, not
  // copied.
  fileLines += std::string(SETUP_FILE_KEY) + MODSTATUS_FILE + kLineEnd;
  ++result.m_Files;
  std::string casino;
  std::vector<std::string> made;
  if (!CasinoName(casino, result.m_Error) ||
      !MakeShortcut(casino, to.string(), result.m_Shortcut, made, result.m_Error))
    return 0;
  log += std::string(INSTALL_LOG_CASINO_NAME) + casino + kLineEnd;
  log += std::string(INSTALL_LOG_SHELL_LINK) + result.m_Shortcut + kLineEnd;
  for (const std::string& folder : made) log += std::string(INSTALL_LOG_FOLDER) + folder + kLineEnd;
  // The log is written last, so it exists only when every earlier step succeeded; its header lines
  // come before the file lines.
  return WriteText(INSTALL_LOG_FILE, log + fileLines, result.m_Error) ? 1 : 0;
}
