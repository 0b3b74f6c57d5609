#include "casino/startup/ownfilerepair.h"

#include "casino/installer/installerlink.h"
#include "ostrel/system/shell.h"

std::string RequestOwnFileRepair(const std::string& file) {
  const std::string damaged = "The casino cannot start: its file \"" + file + "\" is damaged or missing.";
  if (xProgramExists(INSTALLER_PROGRAM) && xExecuteFile(INSTALLER_PROGRAM, "") != -1)
    return damaged +
           "\nA repair is being fetched: the installer has started and brings the casino's files back. Start the "
           "casino again when it has finished.";
  return damaged + "\nThe installer that would fetch it again is missing too: please install the casino again.";
}
