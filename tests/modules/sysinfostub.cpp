// A stand-in for the optional system-information module: keeps the module contract and records
// what its xMain was given.
#include <cstdio>
#include <string>
#include <type_traits>

#include "common/tables/moduleentries.h"
#include "ostrel/system/dynlib.h"

namespace {
std::string g_Log;
}  // namespace

extern "C" {

int DynamicInheritOstrel(SGlobals* g, SSysGlobals* s) { return xInheritOstrel(g, s); }

int32_t xMain(CCommNode* infoNode, int32_t what) {
  char line[64];
  std::snprintf(line, sizeof line, "xMain %p %d;", static_cast<void*>(infoNode), what);
  g_Log += line;
  return 1;
}

const char* SysInfoStubLog() { return g_Log.c_str(); }

}  // extern "C"

static_assert(std::is_same_v<decltype(&xMain), TSysInfoXMain>);
