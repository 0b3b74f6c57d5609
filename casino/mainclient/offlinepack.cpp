/*
 * Packs the session's files into an archive written under a temporary name and renamed into place,
 * then deletes the offline log.
 */
#include "casino/mainclient/offlinepack.h"

#include <cstdio>
#include <string>

#include "casino/mainclient/moduleids.h"
#include "ostrel/files/archive.h"
#include "ostrel/files/filehelpers.h"

namespace {
constexpr const char* kPackedFiles[] = {"c2user.stova", "games.xrs", OFFLINE_LOG_FILE};
// Same coder as the pack's own name: the extension is not "zpk".
const std::string kPartialPack = std::string(OFFLINE_PACK_FILE) + ".part";

bool AddAll(CArchive& archive) {
  for (const char* file : kPackedFiles)
    if (!archive.AddFile(file, nullptr, 1)) return false;
  return true;
}
}  // namespace

int32_t PackOfflineFiles() {
  uint32_t logSize = 0;
  if (!xFileSize(OFFLINE_LOG_FILE, &logSize) || logSize == 0) return 0;
  CArchive archive;
  if (!archive.OpenNew(kPartialPack.c_str())) return 0;
  const bool added = AddAll(archive);
  const bool closed = archive.Close() != 0;
  // Any failure removes the partial archive, leaving the log and any earlier pack untouched.
  if (!added || !closed || std::rename(kPartialPack.c_str(), OFFLINE_PACK_FILE) != 0) {
    std::remove(kPartialPack.c_str());
    return 0;
  }
  // The log goes only once the pack is in place; a failed delete still returns 0.
  return xFileDelete(OFFLINE_LOG_FILE) ? 1 : 0;
}
