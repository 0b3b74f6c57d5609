/*
 * Repairs and adds Start-menu shortcuts listed in the install log. Both public routines load the
 * log and walk its shell-link entries. They keep only paths under the per-user or all-users start
 * menu that match a wanted link name; a ".lnk" name also matches its ".desktop" form.
 * BFixupOurShortCut points each matching casino link at the working folder and reapplies its look,
 * throwing once at the end if any update failed. BMakeInstallerShortcut creates an installer
 * shortcut beside the first other menu entry and records it in the log.
 */
#include "install/log/installershortcut.h"

#include <algorithm>
#include <cstring>

#include "install/engine/bexception.h"
#include "install/log/installlog.h"
#include "install/log/shortcutlook.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/system/folders.h"
#include "ostrel/system/shell.h"

namespace {
constexpr char kLinkExtension[] = ".lnk";
constexpr char kEntryExtension[] = ".desktop";
constexpr char kCasinoProgram[] = "casino.exe";

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string StartMenuOrNone(int32_t (*get)(char*)) {
  char path[XMAX_PATH] = {};
  // A failed lookup gives an empty path, which BPathInFolder never matches.
  return get(path) ? path : "";
}

std::string StartMenu(int32_t (*get)(char*)) {
  std::string path = StartMenuOrNone(get);
  if (path.empty()) BThrow("Can't get startmenu path");
  return path;
}

std::string WorkingFolder() {
  char* folder = xGetWorkingDirectory();
  std::string copy = folder ? folder : ".";
  xFree(folder);
  return copy;
}

std::string Value(const InstalLog& log, int32_t n) {
  char* value = log.sGetValue(INSTALL_LOG_SHELL_LINK, n);
  std::string copy = value ? value : "";
  xFree(value);
  return copy;
}
}  // namespace

bool BPathInFolder(const std::string& path, const std::string& folder) {
  std::string f = Slashed(folder);
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  const std::string p = Slashed(path);
  // "<folder>/../x" names no file of the folder.
  const std::string climbs = "/" + p + "/";
  // Wrapping in slashes also catches a leading or trailing "..": "a/../b" becomes "/a/../b/" and
  // is refused.
  if (climbs.find("/../") != std::string::npos) return false;
  // The folder must be a strict prefix ending at a separator, so "/menu2/x" is not in "/menu".
  return !f.empty() && p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

bool BPathNamesLink(const std::string& path, const char* linkName) {
  const std::string name = Slashed(linkName ? linkName : "");
  const std::string p = Slashed(path);
  if (name.empty()) return false;
  if (p.find(name) != std::string::npos) return true;
  // Only a name ending in ".lnk" gets the second try: "/Game.lnk" also matches a path containing
  // "/Game.desktop".
  const size_t ext = name.size() >= 4 ? name.size() - 4 : std::string::npos;
  if (ext == std::string::npos || name.compare(ext, 4, kLinkExtension) != 0) return false;
  return p.find(name.substr(0, ext) + kEntryExtension) != std::string::npos;
}

void BFixupOurShortCut() {
  if (!xProgramExists(kCasinoProgram)) return;
  InstalLog log;
  if (!log.Load()) BThrow("Can't open install.log");
  char* name = log.GetEntryCount(INSTALL_LOG_CASINO_NAME) > 0 ? log.sGetValue(INSTALL_LOG_CASINO_NAME, 0) : nullptr;
  if (!name) BThrow("Can't get VorrinCasinoName: key name in install.log");
  // The leading separator, slashed before matching, keeps the match to a whole file name: "/X.lnk"
  // does not match "MyX.lnk".
  const std::string link = std::string("\\") + name + kLinkExtension;
  xFree(name);
  const int32_t links = log.GetEntryCount(INSTALL_LOG_SHELL_LINK);
  if (links == 0) BThrow("FixupOurShortCut Can't fixup ICON for NT 3.51");
  const std::string folder = WorkingFolder();
  const std::string forUser = StartMenuOrNone(xGetStartMenuForUser);
  const std::string forAll = StartMenuOrNone(xGetStartMenuForAllUsers);
  bool failed = false;
  for (int32_t n = 0; n < links; ++n) {
    const std::string path = Value(log, n);
    // A log names what it likes: only the menus' entries are the casino's shortcuts.
    if (!BPathInFolder(path, forUser) && !BPathInFolder(path, forAll)) continue;
    if (!BPathNamesLink(path, link.c_str())) continue;
    // A failure does not stop the loop; the remaining links are still updated before the single
    // throw.
    if (xCreteOrUpdate_ShortCut(path.c_str(), folder.c_str(), kCasinoProgram, SHORTCUT_UPDATE) == SHORTCUT_FAILED)
      failed = true;
    else
      BGiveShortcutLook(path, folder);
  }
  if (failed) BThrow("Error modifying shortcut");
}

void BMakeInstallerShortcut() {
  const std::string forAll = StartMenu(xGetStartMenuForAllUsers);
  const std::string forUser = StartMenu(xGetStartMenuForUser);
  InstalLog log;
  if (!log.Load()) BThrow("Can't open install.log");
  const int32_t links = log.GetEntryCount(INSTALL_LOG_SHELL_LINK);
  if (links == 0) BThrow("FixupOurShortCut Can't fixup ICON for NT 3.51");
  const std::string folder = WorkingFolder();
  bool found = false;
  std::string casino;
  for (int32_t n = 0; n < links; ++n) {
    const std::string path = Value(log, n);
    if (!BPathInFolder(path, forUser) && !BPathInFolder(path, forAll)) continue;
    // found reflects only the last menu entry examined: an installer link, or a link the check
    // reports as already pointing, resets it. casino keeps the first other entry.
    if (BPathNamesLink(path, INSTALLER_SHORTCUT_NAME)) {
      found = false;
    } else if (xCreteOrUpdate_ShortCut(path.c_str(), folder.c_str(), INSTALLER_SHORTCUT_PROGRAM, SHORTCUT_CHECK) ==
               SHORTCUT_ALREADY_POINTS) {
      found = false;
    } else {
      if (casino.empty()) casino = path;
      found = true;
    }
  }
  if (!found) return;
  // The dot of the entry's own name, not of a folder above it.
  const size_t name = casino.find_last_of("/\\");
  size_t dot = casino.find_last_of('.');
  if (dot != std::string::npos && name != std::string::npos && dot < name) dot = std::string::npos;
  // "/menu/Game.lnk" becomes "/menu/Game" plus a blank and the installer name, while a dot only in
  // a folder, as in "/a.b/Game", keeps the whole path.
  const std::string made = (dot == std::string::npos ? casino : casino.substr(0, dot)) + " " + INSTALLER_SHORTCUT_NAME;
  if (xCreteOrUpdate_ShortCut(made.c_str(), folder.c_str(), INSTALLER_SHORTCUT_PROGRAM, SHORTCUT_CREATE_OR_UPDATE) ==
      SHORTCUT_FAILED)
    BThrow("Could not create shortcut for install.exe");
  BGiveShortcutLook(made, folder);
  // Recorded in the log, so later runs see it among the shell links.
  log.AddShellLink(made.c_str());
}
