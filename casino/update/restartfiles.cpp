/*
 * Moves the installer's restart files from their unpack names to their own names. The folder's
 * "srvmap.lst" is read with CFVModuleHandler and its restart entries are walked in list order.
 * Each entry whose unpacked copy exists is moved over its target, and a failure is reported to
 * stderr.
 */
#include "casino/update/restartfiles.h"

#include <cstdio>

#include "common/updater/fversioncallbacks.h"
#include "common/updater/fversiondefaults.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/fvnames.h"
#include "common/updater/fvreplace.h"
#include "ostrel/files/filehelpers.h"

int32_t MoveRestartFilesIntoPlace(const std::string& folder) {
  // The list reader needs the updater's callbacks; the updater program registers no others.
  if (!FVersion_RequiredCallbacksSet()) FVersion_SetDefaultCallbacks();
  const std::string list = FVJoin(folder.c_str(), UPDATE_SERVER_LIST);
  if (!xFileExists(list.c_str())) return 0;
  CFVModuleHandler handler;
  if (!handler.ReadModuleList(list.c_str(), 1, 0)) {
    std::fprintf(stderr, "update: %s could not be read; no file was moved\n", list.c_str());
    return 0;
  }
  int32_t moved = 0;
  for (handler.FirstRestartFile(); handler.ExistsRestartFile(); handler.NextRestartFile()) {
    // An entry that cannot be fetched is passed over, and the walk goes on.
    if (!handler.FetchRestartFile()) continue;
    const char* name = handler.RestartFile_GetFileName();
    const char* unpacked = handler.RestartFile_GetUnpackName();
    // Both names are checked, because each one is joined to the folder.
    if (!FVersion_IsSafeListName(name) || !FVersion_IsSafeListName(unpacked)) continue;
    const std::string from = FVJoin(folder.c_str(), unpacked);
    if (!xFileExists(from.c_str())) continue;
    const std::string to = FVJoin(folder.c_str(), name);
    // Only successful moves are counted; after a failed one, the remaining entries are still
    // tried.
    if (FVMoveOver(from.c_str(), to.c_str()))
      ++moved;
    else
      std::fprintf(stderr, "update: %s could not replace %s\n", from.c_str(), to.c_str());
  }
  return moved;
}
