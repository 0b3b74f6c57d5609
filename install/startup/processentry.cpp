/*
 * Runs the installer process around its main routine. It logs the start, makes both global blocks
 * and the process globals, then passes the command-line words and the dialog factory to
 * BInstallerMain. Afterwards it frees the globals and then the blocks.
 */
#include "install/startup/processentry.h"

#include <new>

#include "install/startup/commandwords.h"
#include "install/startup/installermain.h"
#include "install/startup/systemmessage.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/startuplog.h"

namespace {
// Deleting a null pointer does nothing, so this also works when only one of the two allocations
// succeeded.
void FreeGlobalBlocks() {
  delete sglb;
  delete glb;
  sglb = nullptr;
  glb = nullptr;
}

int32_t StartError(const char* text) {
  BShowSystemMessage("Error", text, BMESSAGE_SETFOREGROUND);
  return 0;
}
}  // namespace

int32_t BProcessEntry(const char* commandLine, TBMainDialogFactory makeDialog) {
  xLogStartupProcessStarted();
  glb = new (std::nothrow) SGlobals(1);
  sglb = new (std::nothrow) SSysGlobals;
  if (!glb || !sglb) {
    FreeGlobalBlocks();
    return StartError("Out of memory error\n\nUnable to allocate memory for glb or/and sglb");
  }
  ThisInstance = nullptr;
  if (!xCreateGlobals()) {
    FreeGlobalBlocks();
    return StartError("Failed to create globals");
  }
  int32_t result = 0;
  {
    BCommandWords words;
    if (words.Split(commandLine))
      result = BInstallerMain(words.Count(), words.Words(), makeDialog);
    else
      StartError("Out of memory");
    xLogStartupProcessExit();
  }
  xFreeGlobals();
  FreeGlobalBlocks();
  return result;
}
