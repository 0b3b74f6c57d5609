// The program `setup`, the installation medium's: "setup <install folder> [game module...]" lays
// out the install folder from the program's own folder (see install/setup/setupinstall.h).
#include <cstdio>
#include <string>
#include <vector>

#include "common/updater/fversiondefaults.h"
#include "install/setup/setupinstall.h"
#include "platform/modules/modules.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: setup <install folder> [game module...]\n");
    return 2;
  }
  const std::string medium = PlatformProgramFolder();
  // The module list is read through the updater's callbacks.
  FVersion_SetDefaultCallbacks();
  SSetupResult result;
  if (!BSetupInstall(medium, argv[1], std::vector<std::string>(argv + 2, argv + argc), result)) {
    std::fprintf(stderr, "setup: %s\n", result.m_Error.c_str());
    return 1;
  }
  std::printf("setup: %d files in %s, shortcut %s\n", result.m_Files, argv[1], result.m_Shortcut.c_str());
  return 0;
}
