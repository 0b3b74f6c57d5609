/*
 * Reports whether the client is running by probing its single-instance name, and otherwise starts
 * its program. It then polls for the client's window, whose title is the application name in the
 * common resource script, and brings that window to the front.
 */
#include "install/client/clientstart.h"

#include <string>

#include "common/info/registrypath.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/mutex.h"
#include "ostrel/system/otherwindows.h"
#include "ostrel/system/shell.h"

namespace {
std::string ClientWindowName() {
  CResData common;
  if (!common.Load(COMMON_SCRIPT_FILE)) return {};
  const char* name = common.GetResString(COMMON_STRING_APPLICATION_NAME);
  std::string copy = name ? name : "";
  // The name is copied before Free, so the returned string does not depend on the resource data
  // after it is released.
  common.Free();
  return copy;
}
}  // namespace

int32_t BClientRunning() { return CMutex::Exists(CLIENT_INSTANCE_NAME_FOR_INSTALLER); }

int32_t BStartClient() {
  const std::string window = ClientWindowName();
  // Without a title there is nothing to wait for, so the client is not even started.
  if (window.empty()) {
    xprintf("BStartClient: no window name in %s", COMMON_SCRIPT_FILE);
    return 0;
  }
  if (!BClientRunning()) xExecuteFile(CLIENT_PROGRAM_FOR_INSTALLER, "");
  xSleep(CLIENT_START_PAUSE_MS);
  // With a 200 ms poll and a 10000 ms limit, the window is looked for at 0, 200, … 10000 ms, which
  // makes 51 checks after the first pause.
  for (uint32_t waited = 0;; waited += CLIENT_START_POLL_MS) {
    if (xFindWindow(window.c_str())) {
      xSetForegroundWindow(window.c_str());
      return 1;
    }
    if (waited >= CLIENT_START_WAIT_MS) return 0;
    xSleep(CLIENT_START_POLL_MS);
  }
}
