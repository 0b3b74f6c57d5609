// The program `install`: the installer's process. It works in its own folder: every name it uses
// is relative, so a start from another folder must not download into, unpack into or delete from
// that folder.
#include <unistd.h>

#include <string>

#include "install/maindlg/maindlg.h"
#include "install/startup/processentry.h"
#include "install/startup/systemmessage.h"
#include "platform/display/display.h"
#include "platform/modules/modules.h"

int main(int argc, char** argv) {
  const std::string folder = PlatformProgramFolder();
  if (folder.empty() || chdir(folder.c_str()) != 0) {
    BShowSystemMessage("Error", "The program's folder cannot be entered", BMESSAGE_SETFOREGROUND);
    return 0;
  }
  // Nothing it shows could be seen, and its lock would keep the next start out.
  if (PlatformRefuseWithoutDisplay("install")) return PLATFORM_EXIT_NO_DISPLAY;
  // The command line the program would have been handed as one text.
  std::string line;
  for (int n = 1; n < argc; ++n) line += (n > 1 ? " " : "") + std::string(argv[n]);
  const int32_t result = BProcessEntry(line.c_str(), BMakeInstallerMainDlg);
  PlatformReleaseDisplay();
  return result;
}
