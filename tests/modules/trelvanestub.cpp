// A stand-in for the optional 3-D library "trelvane": keeps the module contract, does nothing, and
// lets a test see how the client called it. Built whole (Init 1, Handler 1, Exit) and without its
// "Init" (TRELVANE_STUB_NO_INIT).
#include <cstdint>
#include <cstdio>
#include <string>

#include "ostrel/system/dynlib.h"

class CResData;

namespace {
std::string g_Log;
}  // namespace

extern "C" {

int DynamicInheritOstrel(SGlobals* g, SSysGlobals* s) { return xInheritOstrel(g, s); }

#ifndef TRELVANE_STUB_NO_INIT
int32_t Init(CResData* res, int32_t lobbyValue, int32_t reserved) {
  char line[96];
  snprintf(line, sizeof line, "Init %p %d %d;", static_cast<void*>(res), lobbyValue, reserved);
  g_Log += line;
  return 1;
}
#endif

int32_t Handler() {
  g_Log += "Handler;";
  return 1;
}

int32_t Exit() {
  g_Log += "Exit;";
  return 0;
}

// What the library was asked, in order; the record survives an unload only while the library
// stays mapped, so a test reads it through a handle of its own.
const char* TrelvaneStubLog() { return g_Log.c_str(); }
}
