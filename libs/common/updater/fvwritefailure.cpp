/*
 * Builds the sentence a player sees after a failed write from the platform's record of it. It is
 * empty when no error is recorded; otherwise the lead depends on whether the file was one of the
 * check's lists, and the problem text follows from the errno and the file's normalized full name.
 */
#include "common/updater/fvwritefailure.h"

#include <strings.h>

#include <filesystem>

#include "common/updater/modstatus.h"
#include "platform/files/fileproblem.h"
#include "platform/files/writefailures.h"

namespace {
// The lists the check writes, as against the files it puts into place.
bool IsList(const std::string& file) {
  // Only the final name part is compared, case-insensitively, so any folder holding "FILEMAP.LST"
  // still counts as a list.
  const std::string name = std::filesystem::path(file).filename().string();
  for (const char* list : {FV_SERVER_LIST, FV_INSTALLED_LIST, MODSTATUS_FILE})
    if (strcasecmp(name.c_str(), list) == 0) return true;
  return false;
}
}  // namespace

std::string FVWriteFailureText(const CPlatformWriteFailures& failures) {
  if (!failures.Error()) return {};
  const std::string full = std::filesystem::path(PlatformFileFullName(failures.File().c_str())).lexically_normal();
  return PlatformFileProblemText(IsList(failures.File()) ? "The list of installed games could not be saved"
                                                         : "The casino's files could not be updated",
                                 PlatformFileProblemFromErrno(failures.Error()), full);
}
