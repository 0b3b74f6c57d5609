// What a cashier server's records make the cashier's script interpreter do: each input, as a KCBL
// record, is run as a server's script against the fixture cashier script on the headless display,
// on a hand-driven clock, with every message box answered at once and no browser started.
#include <cstdint>

#include "cashierwindow.h"
#include "fuzzcashier.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
CCashierWindow* Window() {
  static CCashierWindow* window = [] {
    FuzzCashierSetup("/tmp/fuzz_cashierscriptXXXXXX");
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
