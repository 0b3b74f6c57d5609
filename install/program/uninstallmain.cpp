// The program `uninstall`: removes the installation of its own folder (see uninstaller.h).
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/updater/fversioncallbacks.h"
#include "common/updater/fversiondefaults.h"
#include "install/uninstall/uninstaller.h"
#include "platform/modules/modules.h"

int main() {
  const std::string folder = PlatformProgramFolder();
  if (folder.empty() || chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "uninstall: the program's folder cannot be entered\n");
    return 1;
  }
  // The module list is read through the updater's callbacks.
  FVersion_SetDefaultCallbacks();
  return BUninstall([](uint32_t ms) {
    timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
  });
}
