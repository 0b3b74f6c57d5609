/*
 * Sets up the runtime's debug state and reads the client's debug options file at start-up.
 * ReadClientDebugOptions hands ClientDebugOption to the file reader as its callback, and that
 * callback silently accepts the kept keys and prints every other key.
 */
#include "casino/startup/debugoptions.h"

#include "ostrel/base/xstring.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/startuplog.h"

namespace {
// Matched with xStricmp, so a key in any case counts as kept.
constexpr const char* kKeptKeys[] = {
    "site",           "ftplog",          "stopconnect",        "stopfileconnect",   "stoplogin",
    "stoppassword",   "stopport",        "stoprecv",           "stopfilesize",      "downloadmode",
    "downloadfilelocal", "downloadfileremote", "alwaysstopfilesize", "alwaysstoppassive", "alwaysstopnormal",
    "alwaysstopsite",
};
}  // namespace

int32_t IsKeptDebugOption(const char* key) {
  if (!key) return 0;
  for (const char* kept : kKeptKeys)
    if (xStricmp(key, kept) == 0) return 1;
  return 0;
}

void ClientDebugOption(const char* key, const char* value) {
  if (IsKeptDebugOption(key)) return;
  xprintf("mainclient debug options: unknown key %s = %s\n", key ? key : "", value ? value : "");
}

int32_t ReadClientDebugOptions() {
  xStartStdDebug(0);
  xSetDebugLevel(DBGL_NONE);
  SetLoadDataCallback(DefaultLoadDataCallback);
  xGetDebugOptions(CLIENT_DEBUG_OPTIONS, ClientDebugOption);
  xLogStartupDelete();
  // With glb null the debug flag reads as 0.
  return glb && glb->m_StdDebugMode ? 1 : 0;
}
