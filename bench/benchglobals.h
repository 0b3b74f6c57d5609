// The runtime's process globals as a program makes and frees them, for a benchmark's stage.
#pragma once

#include <cstdint>

#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"

// 1 when the runtime's globals stand.
inline int32_t MakeBenchGlobals(int32_t flags = 1) {
  glb = new SGlobals(flags);
  sglb = new SSysGlobals;
  return xCreateGlobals();
}

inline void FreeBenchGlobals() {
  xFreeGlobals();
  delete sglb;
  delete glb;
  sglb = nullptr;
  glb = nullptr;
}
