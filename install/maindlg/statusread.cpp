/*
 * Reads module statuses out of the status file by walking its main chunk item by item, never
 * adding or changing an entry. Both functions keep only non-comment items of type 1 under the
 * status keyword, whose first value is the module name and whose second is the status number.
 */
#include "install/maindlg/statusread.h"

#include <cstring>

#include "common/updater/modstatus.h"
#include "ostrel/base/xstring.h"

int32_t BListedStatus(CKCBLModStatus& status, const char* name) {
  status.MainChunk();
  for (int32_t more = status.FirstItem(); more; more = status.NextItem(0)) {
    if (status.ItemType() != 1 || status.IsComment() || xStricmp(status.GetKeyword(), MODSTATUS_KEYWORD) != 0) continue;
    const char* itemName = status.GetString(0);
    if (!itemName || std::strcmp(itemName, name) != 0) continue;
    int32_t value = 0;
    // The first listing of the name decides, since the function returns here; a second entry for
    // the same name further down is never reached.
    return status.GetLong(1, &value) ? value : MODSTATUS_INVALID;
  }
  return MODSTATUS_NOT_INSTALLED;
}

std::vector<std::string> BAskedModules() {
  std::vector<std::string> asked;
  CKCBLModStatus status;
  // A file that cannot be loaded yields an empty list rather than an error.
  if (!status.LoadFile()) return asked;
  status.MainChunk();
  for (int32_t more = status.FirstItem(); more; more = status.NextItem(0)) {
    if (status.ItemType() != 1 || status.IsComment() || xStricmp(status.GetKeyword(), MODSTATUS_KEYWORD) != 0) continue;
    const char* name = status.GetString(0);
    int32_t value = 0;
    if (name && status.GetLong(1, &value) && value == MODSTATUS_INSTALL_ASKED) asked.emplace_back(name);
  }
  return asked;
}
