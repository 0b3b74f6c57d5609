// A stand-in for the cashier module: keeps the module contract, records how the client starts,
// ticks and ends it, and runs for as many ticks as the test scripted, or refuses to start. Built
// whole and without "CashierExit" (CASHIER_STUB_NO_EXIT).
#include <string>
#include <type_traits>

#include "common/tables/moduleentries.h"
#include "ostrel/system/dynlib.h"

namespace {
std::string g_Log;
int32_t g_Passes = 1;
int32_t g_FailInit = 0;
int32_t g_Ticks = 0;
}  // namespace

extern "C" {

int DynamicInheritOstrel(SGlobals* g, SSysGlobals* s) { return xInheritOstrel(g, s); }

// "Init log=L argc=N [word]...;" with the words as they came.
int32_t CashierInit(void* clientPair, int32_t logFlag, int argc, char** argv) {
  g_Log += "Init pair=" + std::string(clientPair ? "set" : "none") + " log=" + std::to_string(logFlag) +
           " argc=" + std::to_string(argc);
  for (int i = 0; i < argc; ++i) g_Log += " [" + std::string(argv && argv[i] ? argv[i] : "<null>") + "]";
  g_Log += argv && argv[argc] == nullptr ? " end;" : " unended;";
  g_Ticks = 0;
  return g_FailInit ? 0 : 1;
}

// The scripted pass answers 0: the cashier has ended.
int32_t CashierTicker() {
  g_Log += "Ticker;";
  return ++g_Ticks < g_Passes ? 1 : 0;
}

#ifndef CASHIER_STUB_NO_EXIT
int32_t CashierExit() {
  g_Log += "Exit;";
  return 1;
}
#endif

void CashierStubScript(int32_t passes, int32_t failInit) {
  g_Passes = passes;
  g_FailInit = failInit;
}

const char* CashierStubLog() { return g_Log.c_str(); }

}  // extern "C"

static_assert(std::is_same_v<decltype(&CashierInit), TCashierInit>);
static_assert(std::is_same_v<decltype(&CashierTicker), TCashierTicker>);
#ifndef CASHIER_STUB_NO_EXIT
static_assert(std::is_same_v<decltype(&CashierExit), TCashierExit>);
#endif
