/*
 * Builds what the player reads when his own disk stops the work: BFullPath resolves a name from
 * the working folder, BLocalProblemText joins what failed, the platform's words for the errno and
 * that path, and BThrowCheckFailure throws the most specific text for a failed check.
 */
#include "install/engine/localproblem.h"

#include <filesystem>

#include "common/updater/fvmodulehandler.h"
#include "install/engine/bexception.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/debug.h"
#include "platform/files/fileproblem.h"
#include "platform/files/resolver.h"

std::string BFullPath(const std::string& name) {
  // An empty name stays empty instead of becoming the working folder.
  if (name.empty()) return {};
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(PlatformResolvePath(name.c_str()), ec);
  // When the path cannot be made absolute, the name is shown as it was given.
  return ec ? name : full.lexically_normal().string();
}

std::string BLocalProblemText(const char* what, int error, const std::string& file) {
  return PlatformFileProblemText(what ? what : "", PlatformFileProblemFromErrno(error), BFullPath(file));
}

void BThrowCheckFailure(const char* internalText, const CPlatformWriteFailures& failures) {
  xprintf("BInstallerMainDlg: %s", internalText ? internalText : "");
  const std::string written = FVWriteFailureText(failures);
  if (!written.empty()) BThrow(written.c_str());
  // Write failures come first; then a list that exists but cannot be read is named as damaged, and
  // a missing list is passed over.
  for (const char* list : {BCHECK_SERVER_LIST, BCHECK_INSTALLED_LIST}) {
    CFVModuleHandler read;
    if (xFileExists(list) && !read.ReadModuleList(list, 1, 1))
      BThrow(PlatformFileProblemText("The installed games could not be checked", EFileProblem::Damaged, BFullPath(list))
                 .c_str());
  }
  BThrow("The installed games could not be checked against the server's list. Please try again later.");
}
