// The program `casino`: the process around the client's run. It works in its own folder, so every
// file it names is the installation's and nothing of the folder it was started from is touched.
#include <unistd.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "casino/startup/clientmain.h"
#include "casino/startup/commandline.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/startuplog.h"
#include "platform/display/display.h"
#include "platform/modules/modules.h"

namespace {
void FreeGlobals() {
  delete sglb;
  delete glb;
  sglb = nullptr;
  glb = nullptr;
}
}  // namespace

int main(int argc, char** argv) {
  const std::string folder = PlatformProgramFolder();
  if (folder.empty() || chdir(folder.c_str()) != 0) {
    ShowEarlyMessage("Error", "The program's folder cannot be entered");
    return 0;
  }
  // Started where nothing can be seen (a terminal without a display), it would run on hidden and
  // keep every later start out with its lock.
  if (PlatformRefuseWithoutDisplay("casino")) return PLATFORM_EXIT_NO_DISPLAY;
  xLogStartupProcessStarted();
  glb = new (std::nothrow) SGlobals(1);
  sglb = new (std::nothrow) SSysGlobals;
  if (!glb || !sglb) {
    ShowEarlyMessage("Error", "Out of memory error\n\nUnable to allocate memory for glb or/and sglb");
    FreeGlobals();
    return 0;
  }
  ThisInstance = nullptr;
  if (!xCreateGlobals()) {
    ShowEarlyMessage("Error", "Failed to create globals");
    FreeGlobals();
    return 0;
  }
  // The command line the program would have been handed as one text, split at blanks.
  std::vector<std::string> words = SplitAtBlanks(JoinArguments(argc - 1, argv + 1));
  std::vector<char*> array;
  array.reserve(words.size() + 1);
  for (std::string& w : words) array.push_back(w.data());
  array.push_back(nullptr);
  const int32_t result = ClientMain(static_cast<int32_t>(words.size()), array.data());
  xLogStartupProcessExit();
  xFreeGlobals();
  FreeGlobals();
  PlatformReleaseDisplay();
  return result;
}
