#include "install/engine/localproblem.h"

#include <strings.h>

#include <filesystem>

#include "common/updater/fvmodulehandler.h"
#include "common/updater/modstatus.h"
#include "install/engine/bexception.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/debug.h"
#include "platform/files/fileproblem.h"
#include "platform/files/resolver.h"
#include "platform/files/writefailures.h"

namespace {
// The lists the check writes, as against the files it puts into place.
bool IsList(const std::string& file) {
  const std::string name = std::filesystem::path(file).filename().string();
  for (const char* list : {BCHECK_SERVER_LIST, BCHECK_INSTALLED_LIST, MODSTATUS_FILE})
    if (strcasecmp(name.c_str(), list) == 0) return true;
  return false;
}
}  // namespace

std::string BFullPath(const std::string& name) {
  if (name.empty()) return {};
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(PlatformResolvePath(name.c_str()), ec);
  return ec ? name : full.lexically_normal().string();
}

std::string BLocalProblemText(const char* what, int error, const std::string& file) {
  return PlatformFileProblemText(what ? what : "", PlatformFileProblemFromErrno(error), BFullPath(file));
}

void BThrowCheckFailure(const char* internalText, const CPlatformWriteFailures& failures) {
  xprintf("BInstallerMainDlg: %s", internalText ? internalText : "");
  if (const int error = failures.Error())
    BThrow(BLocalProblemText(IsList(failures.File()) ? "The list of installed games could not be saved"
                                                     : "The casino's files could not be updated",
                             error, failures.File())
               .c_str());
  for (const char* list : {BCHECK_SERVER_LIST, BCHECK_INSTALLED_LIST}) {
    CFVModuleHandler read;
    if (xFileExists(list) && !read.ReadModuleList(list, 1, 1))
      BThrow(PlatformFileProblemText("The installed games could not be checked", EFileProblem::Damaged, BFullPath(list))
                 .c_str());
  }
  BThrow("The installed games could not be checked against the server's list. Please try again later.");
}
