/*
 * Finds a keyword's item from the main chunk under restart mode 1, restoring the caller's mode.
 */
#include "casino/mainclient/findreply.h"

#include "ostrel/kcbl/kcbl.h"

bool FindReply(CKCBL& record, const char* keyword) {
  const int32_t restart = record.RestartMode(1);
  record.MainChunk();
  const bool found = record.FindItem(keyword) != 0;
  record.RestartMode(restart);
  return found;
}
