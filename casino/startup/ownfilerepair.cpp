#include "casino/startup/ownfilerepair.h"

#include <unistd.h>

#include "casino/installer/installerlink.h"
#include "ostrel/system/shell.h"
#include "platform/files/fileproblem.h"
#include "platform/files/resolver.h"

namespace {
// Damaged when the file is there, else missing: the disk, not the loader that failed, says which.
EFileProblem ProblemOnDisk(const std::string& file) {
  return access(PlatformResolvePath(file.c_str()).c_str(), F_OK) == 0 ? EFileProblem::Damaged : EFileProblem::Missing;
}
}  // namespace

std::string RequestOwnFileRepair(const std::string& file) {
  const std::string told =
      PlatformFileProblemText(OWN_FILE_UNUSABLE, ProblemOnDisk(file), PlatformFileFullName(file.c_str()));
  const bool started = xProgramExists(INSTALLER_PROGRAM) && xExecuteFile(INSTALLER_PROGRAM, "") != -1;
  return told + "\n" + (started ? OWN_FILE_REPAIR_STARTED : OWN_FILE_NO_INSTALLER);
}
