// The play-history module quillet.so: the host loads it, hands it the runtime's process blocks,
// and then drives the one window through Init, Handler once a frame, and Exit.
#include <cstdint>
#include <new>

#include "ostrel/system/dynlib.h"
#include "playerhistory.h"
#include "viewfactory.h"

class CCommNode;

namespace {
CPlayerHistory* g_pPlayerHistory = nullptr;
}  // namespace

extern "C" {

int DynamicInheritOstrel(SGlobals* g, SSysGlobals* s) { return xInheritOstrel(g, s); }

int32_t Init(CCommNode* node, int32_t playerId, int32_t gameId) {
  // One window at a time: a second Init replaces the first.
  delete g_pPlayerHistory;
  g_pPlayerHistory = new (std::nothrow) CPlayerHistory;
  if (!g_pPlayerHistory) return 0;
  if (!g_pPlayerHistory->Create(node, playerId, gameId)) {
    delete g_pPlayerHistory;
    g_pPlayerHistory = nullptr;
    return 0;
  }
  return 1;
}

int32_t Handler() { return g_pPlayerHistory && !g_pPlayerHistory->Handler() ? 1 : 0; }

int32_t Exit() {
  delete g_pPlayerHistory;
  g_pPlayerHistory = nullptr;
  return 1;
}

// For the host's tests: the window (null when none), and the maker of a round view in the
// module's own table of views (the module keeps its own copy of it).
CPlayerHistory* QuilletWindow() { return g_pPlayerHistory; }
THistoryViewMaker QuilletSetViewMaker(const char* viewName, THistoryViewMaker maker) {
  return xSetHistoryViewMaker(viewName, maker);
}
}
