// A stand-in for the play-history viewer module: keeps the module contract and records how the
// host calls its three entry points. Built three ways: whole, without "Handler"
// (QUILLET_STUB_NO_HANDLER), and refusing the contract (QUILLET_STUB_REFUSE_CONTRACT).
//
// Scripted (QuilletStubScript): its window closes at the Handler call of the pass the test names
// (Handler answers 0 there), and on order Init asks the node it was given for the player's
// sessions ("PlayerHistory" "GetSessions") as the viewer does; Handler takes the reply off the
// node and keeps its text (QuilletStubReply).
#include <cstdint>
#include <cstdio>
#include <string>

#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/base/types.h"
#include "ostrel/system/dynlib.h"
#include "ostrelcomm/commnode.h"

namespace {
std::string g_Log;
int32_t g_ClosingPass = 0;  // 0: the window stays open
int32_t g_AskRows = 0;      // 0: no request
int32_t g_Passes = 0;
CCommNode* g_pNode = nullptr;
std::string g_Reply;

void AskSessions(CCommNode* node, int32_t playerId) {
  if (!node || !node->SendInit()) return;
  // game filter 0 (every game), selection 0, from the first row
  node->NewItem("PlayerHistory", KSTRING, "GetSessions", KLONG, playerId, KLONG, 0, KLONG, 0, KLONG, 0, KLONG,
                g_AskRows, KEND);
  g_Log += node->SendKCBLPacket() ? "asked;" : "ask failed;";
}

#ifndef QUILLET_STUB_NO_HANDLER
void TakeReply() {
  while (g_pNode && g_Reply.empty() && g_pNode->IsDataAvailable()) {
    void* data = nullptr;
    uint32_t size = 0;
    if (!g_pNode->RecvPacket(data, size)) return;
    g_Reply.assign(static_cast<const char*>(data), size);
    xFree(data);
    g_pNode->RecvFree();
  }
}
#endif
}  // namespace

extern "C" {

int DynamicInheritOstrel(SGlobals* g, SSysGlobals* s) {
#ifdef QUILLET_STUB_REFUSE_CONTRACT
  (void)g;
  (void)s;
  return 0;
#else
  g_Log += "contract;";
  return xInheritOstrel(g, s);
#endif
}

int32_t Init(CCommNode* node, int32_t playerId, int32_t gameId) {
  char line[96];
  snprintf(line, sizeof line, "Init %p %d %d;", static_cast<void*>(node), playerId, gameId);
  g_Log += line;
  g_Passes = 0;
  g_pNode = node;
  g_Reply.clear();
  if (g_AskRows > 0) AskSessions(node, playerId);
  return 3;
}

#ifndef QUILLET_STUB_NO_HANDLER
int32_t Handler() {
  g_Log += "Handler;";
  if (g_AskRows > 0) TakeReply();
  ++g_Passes;
  return g_ClosingPass > 0 && g_Passes >= g_ClosingPass ? 0 : 4;
}
#endif

int32_t Exit() {
  g_Log += "Exit;";
  g_pNode = nullptr;
  return 5;
}

// What the module was asked, in order.
const char* QuilletStubLog() { return g_Log.c_str(); }

void QuilletStubScript(int32_t closingPass, int32_t askRows) {
  g_ClosingPass = closingPass;
  g_AskRows = askRows;
}

// The reply to the sessions request as it arrived (KCBL text); empty while none came.
const char* QuilletStubReply() { return g_Reply.c_str(); }
}
