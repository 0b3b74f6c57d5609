/*
 * Reads and writes the options record through the kept-file layer. A read first takes a copy held
 * in memory from a failed write earlier this run, else loads the resolved file. A file that is
 * oversized, fails to load or ends inside a chunk is set aside. The reset handler and whether it
 * has fired share one static, so the player is told at most once until OptionsStoreReset clears
 * it. Writing and the unsaved handler pass straight to the kept layer.
 */
#include "common/options/optionsstore.h"

#include <sys/stat.h>

#include <cstdio>

#include "common/options/options.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcblkept.h"
#include "ostrel/system/debug.h"
#include "platform/files/resolver.h"

namespace {
struct SReset {
  TOptionsResetHandler m_Handler = nullptr;
  bool m_Told = false;
};

SReset& Reset() {
  static SReset reset;
  return reset;
}

// The file goes aside whole, under the name beside it; its new full name, or "" when it stays.
std::string SetAside(const std::string& resolved, const char* why) {
  // Keeps everything up to and including the last '/'. Example: "/games/options.cfg" gives
  // "/games/options.damaged". With no '/', npos + 1 wraps to 0 and the bare name is used.
  const std::string aside = resolved.substr(0, resolved.find_last_of('/') + 1) + OPTIONS_SET_ASIDE_NAME;
  if (std::rename(resolved.c_str(), aside.c_str()) != 0) {
    xprintf("Options: %s %s and could not be set aside", resolved.c_str(), why);
    return "";
  }
  xprintf("Options: %s %s, set aside as %s", resolved.c_str(), why, aside.c_str());
  return PlatformFileFullName(aside.c_str());
}

void TellReset(const char* fileName, const std::string& aside) {
  SReset& reset = Reset();
  if (reset.m_Told || !reset.m_Handler) return;
  // Marked before the call, so only the first reset of the run reaches the handler.
  reset.m_Told = true;
  reset.m_Handler(PlatformFileFullName(fileName), aside);
}

bool Oversized(const std::string& resolved) {
  struct stat st;
  // A failed stat does not count as oversized, so Load gets to report the problem.
  return stat(resolved.c_str(), &st) == 0 && st.st_size > static_cast<off_t>(OPTIONS_MAX_FILE_SIZE);
}
}  // namespace

int32_t OptionsStoreRead(CKCBL& options, const char* fileName) {
  options.Free();
  if (!fileName) return 0;
  std::string kept;
  // The in-memory copy comes first, so settings changed this run are not replaced by the older
  // file.
  if (xKCBLKeptText(fileName, kept)) return xKCBLLoadKept(options, fileName);
  const std::string resolved = PlatformResolvePath(fileName);
  if (!PlatformFileExists(resolved.c_str())) return 0;
  // Reading a file far over the size would cost seconds and give nothing.
  if (!Oversized(resolved) && options.Load(fileName) && !options.EndedInsideChunk()) return 1;
  options.Free();
  // Oversized is asked again only to choose the reason text.
  TellReset(fileName, SetAside(resolved, Oversized(resolved) ? "is far larger than options are" : "does not read"));
  return 0;
}

int32_t OptionsStoreWrite(CKCBL& options, const char* fileName) {
  // Only an actual write gives 1; a record kept in memory instead gives 0.
  return xKCBLSaveOrKeep(options, fileName) == KCBL_KEPT_WRITTEN ? 1 : 0;
}

void OptionsStoreSetUnsavedHandler(TOptionsUnsavedHandler handler) { xKCBLKeptSetHandler(handler); }

void OptionsStoreSetResetHandler(TOptionsResetHandler handler) { Reset().m_Handler = handler; }

bool OptionsStoreInMemory() { return xKCBLIsKept(OPTIONS_FILE_NAME); }

void OptionsStoreReset() {
  xKCBLKeptReset();
  Reset().m_Told = false;
}
