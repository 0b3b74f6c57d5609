// What the installation medium's program `setup` does: it lays out an install folder for the
// current user from the medium's own folder (the built install folder), as the installer then
// finds it. The files of the forced modules and of the chosen games, with the files they share,
// are copied; the module lists as the build staged them; "modstatus.lst" marking what was copied;
// "INSTALL.LOG" recording the medium, the casino's name, the shortcut made and every file; and
// the casino's desktop entry in the user's applications menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char SETUP_FILE_KEY[] = "File: ";
inline constexpr char SETUP_PROGRAM[] = "setup";
// A casino name beyond this, or with a folder separator, makes no shortcut name.
inline constexpr size_t SETUP_MAX_CASINO_NAME = 100;

struct SSetupResult {
  int32_t m_Files = 0;          // files copied or written
  std::string m_Shortcut;       // the desktop entry made
  std::string m_Error;          // why it stopped; empty on success
};

// medium: the folder "filemap.lst" and the files are read from; target: the install folder
// (made when missing; it becomes the working folder); games: module names to install besides
// the forced ones. 1 on success.
int32_t BSetupInstall(const std::string& medium, const std::string& target, const std::vector<std::string>& games,
                      SSetupResult& result);
