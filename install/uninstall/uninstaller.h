// `uninstall`, the installation's uninstaller (the installer starts it by the Windows name
// "UNWISE.EXE" once the player removed every game): once neither the installer nor the client
// runs, it removes what "INSTALL.LOG" records and the module lists name (the files, and the
// packages a download left), what the programs wrote there (logs, options, the campaign code, the
// practice money), what an interrupted run left half written, the logged shortcuts,
// the log, and then every folder left empty, the install folder too when nothing is left in it.
// Nothing outside the install folder (the working folder) is touched.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr uint32_t UNINSTALL_WAIT_MS = 30000;
inline constexpr uint32_t UNINSTALL_POLL_MS = 100;
inline constexpr char UNINSTALL_FILE_KEY[] = "File: ";
inline constexpr char UNINSTALL_FILE_LIST[] = "filemap.lst";
inline constexpr char UNINSTALL_SERVER_LIST[] = "srvmap.lst";

struct SUninstallResult {
  int32_t m_Files = 0;      // files removed
  int32_t m_Shortcuts = 0;  // desktop entries removed
  int32_t m_Refused = 0;    // names that would leave the folder or its menus
  int32_t m_Leftovers = 0;  // files an interrupted run left half written
  int32_t m_Folders = 0;    // folders left empty, removed
};

// sleep waits (tests give their clock). 0 when removed; 1 when the installer or the client still
// held its name after UNINSTALL_WAIT_MS, or the log cannot be read: then nothing is removed.
int32_t BUninstall(const std::function<void(uint32_t ms)>& sleep, SUninstallResult* result = nullptr);
