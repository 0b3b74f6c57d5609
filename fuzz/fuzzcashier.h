// What the cashier's fuzz targets share: the runtime on the headless display and a hand-driven
// clock, a fresh working folder holding the tests' fixture cashier script as xrs/cashier.xrs and
// an empty help/ folder, every message box answered at once and no browser started. Once per
// process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "cashiermessagebox.h"
#include "fuzzfolder.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/shell/launchrecorder.h"

namespace fuzzcashier {
inline uint32_t g_Now = 1000;
inline uint32_t Now() { return g_Now; }
inline void Sleep(uint32_t ms) { g_Now += ms; }
inline int32_t AnswerBox(const char*, const char*) { return 1; }
}  // namespace fuzzcashier

inline void FuzzCashierSetup(const char* folderPattern) {
  static const bool done = [folderPattern] {
    PlatformSetClock(fuzzcashier::Now);
    PlatformSetSleep(fuzzcashier::Sleep);
    PlatformSetDisplay(PlatformHeadlessDisplay());
    glb = new SGlobals(1);
    sglb = new SSysGlobals;
    FuzzCheck(xCreateGlobals() == 1 && xInit() == 1);
    FuzzEnterTempFolder(folderPattern);
    std::filesystem::create_directories("xrs");
    std::filesystem::create_directories("help");
    std::filesystem::copy_file(std::string(VORRIN_TEST_DATA_DIR) + "/cashier/cashier.xrs", "xrs/cashier.xrs");
    SetCashierMessageBoxFunc(fuzzcashier::AnswerBox);
    static CLaunchRecorder launcher;
    return true;
  }();
  (void)done;
}
