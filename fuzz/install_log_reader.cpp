// "INSTALL.LOG" lies on the player's disk, written by a setup program or by anybody. Input: the
// file. Checks: for each key, every value up to the count is read, each within the log and
// without a line end, the count's value is null and the one beyond it throws.
#include <cstdint>
#include <cstring>

#include "fuzzfolder.h"
#include "install/engine/bexception.h"
#include "install/log/installlog.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/files/filehelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 262144) return 0;
  static bool entered = false;
  if (!entered) {
    FuzzEnterTempFolder("/tmp/fuzz_installlog_XXXXXX");
    entered = true;
  }
  FuzzCheck(xWriteFile(INSTALL_LOG_FILE, data, static_cast<uint32_t>(size)) == 1);
  InstalLog log;
  FuzzCheck(log.Load() == 1);
  for (const char* key : {INSTALL_LOG_SOURCE, INSTALL_LOG_CASINO_NAME, INSTALL_LOG_SHELL_LINK}) {
    const int32_t count = log.GetEntryCount(key);
    FuzzCheck(count >= 0 && static_cast<size_t>(count) <= size / std::strlen(key));
    for (int32_t n = 0; n < count; ++n) {
      char* value = log.sGetValue(key, n);
      FuzzCheck(value && std::strlen(value) < size && !std::strpbrk(value, "\r\n"));
      xFree(value);
    }
    FuzzCheck(log.sGetValue(key, count) == nullptr);
    bool thrown = false;
    try {
      log.sGetValue(key, count + 1);
    } catch (BException* e) {
      delete e;
      thrown = true;
    }
    FuzzCheck(thrown);
  }
  return 0;
}
