// What a cashier server's records make the cashier's script interpreter do: each input, as a KCBL
// record, is run as a server's script against the fixture cashier script on the headless display,
// on a hand-driven clock, with every message box answered at once and no browser started.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "fuzzfolder.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/shell/launchrecorder.h"

namespace {
uint32_t g_Now = 1000;
uint32_t FuzzNow() { return g_Now; }
void FuzzSleep(uint32_t ms) { g_Now += ms; }
int32_t AnswerBox(const char*, const char*) { return 1; }

CCashierWindow* Window() {
  static CCashierWindow* window = [] {
    PlatformSetClock(FuzzNow);
    PlatformSetSleep(FuzzSleep);
    PlatformSetDisplay(PlatformHeadlessDisplay());
    glb = new SGlobals(1);
    sglb = new SSysGlobals;
    FuzzCheck(xCreateGlobals() == 1 && xInit() == 1);
    FuzzEnterTempFolder("/tmp/fuzz_cashierscriptXXXXXX");
    std::filesystem::create_directories("xrs");
    std::filesystem::copy_file(std::string(VORRIN_TEST_DATA_DIR) + "/cashier/cashier.xrs", "xrs/cashier.xrs");
    SetCashierMessageBoxFunc(AnswerBox);
    static CLaunchRecorder launcher;
    return new CCashierWindow;
  }();
  return window;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CCashierWindow* window = Window();
  FuzzCheck(window->Setup(CASHIER_WINDOW_SCRIPT, nullptr, 4711, "VOR") == 1);
  CKCBL record;
  if (!record.Import(reinterpret_cast<const char*>(data), static_cast<int32_t>(size))) return 0;
  record.MainChunk();
  window->RunScript(nullptr, &record);
  // And each "CashierScript" chunk, as the main handler runs them.
  record.MainChunk();
  for (record.FirstItem(); record.ItemExists(); record.NextItem(0)) {
    if (record.ItemType() != 2) continue;
    record.PushChunk();
    if (record.EnterChunk()) window->RunScript(nullptr, &record);
    record.PopChunk();
  }
  window->MainHandler();
  xHandler();
  return 0;
}
