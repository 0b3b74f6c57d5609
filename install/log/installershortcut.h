// The installer's own Start-menu shortcut, made beside the casino's the setup program made and
// recorded in "INSTALL.LOG". Shortcuts are the desktop's entries: a logged path may end in ".lnk"
// or ".desktop" and names the same entry; '\' and '/' separate alike.
#pragma once

#include <string>

inline constexpr char INSTALLER_SHORTCUT_NAME[] = "Installer.lnk";
inline constexpr char INSTALLER_SHORTCUT_PROGRAM[] = "install.exe";

// Walks the log's shortcuts in the two Start-menu folders: an installer shortcut ends a casino
// shortcut found before it; a shortcut that points at the installer already counts for nothing;
// the first other one is the casino's. When a casino shortcut stands last, "<its path up to its
// last dot> Installer.lnk" is made to start the working folder's installer and logged. Throws
// BException ("Can't get startmenu path", "Can't open install.log", "FixupOurShortCut Can't fixup
// ICON for NT 3.51", "Could not create shortcut for install.exe").
void BMakeInstallerShortcut();

// With the casino program in the working folder: every logged shortcut named "\<casino name>.lnk"
// (the log's "VorrinCasinoName: ") that lies in one of the two Start-menu folders is pointed at
// that program; logged paths elsewhere are left alone. Throws BException ("Can't open
// install.log", "Can't get VorrinCasinoName: key name in install.log", "FixupOurShortCut Can't
// fixup ICON for NT 3.51", "Error modifying shortcut").
void BFixupOurShortCut();

// 1 when path lies inside folder (either separator, the folder's own end optional); never for a
// path with a ".." component.
bool BPathInFolder(const std::string& path, const std::string& folder);
// 1 when path contains the link name, '\' and '/' alike, its ".lnk" standing for ".desktop" too.
bool BPathNamesLink(const std::string& path, const char* linkName);
