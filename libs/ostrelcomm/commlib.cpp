/*
 * Sets up and tears down the library's lists in the host's globals, runs a periodic keep-alive
 * over client links, and forwards node packets that arrive on one client link to the others.
 * Startup stores the globals, installs the allocator and callbacks, then builds each group of
 * lists from a member-pointer table. Exit deletes those same groups. Walks that call out to links
 * go over a CCommSnapshot and check again that each entry is still listed before calling it. The
 * routing entry points share NodeDataRoute, AloneAmongLinks and TakesRouted, so the predicting
 * calls agree with CommRouteNodeData.
 */
#include "ostrelcomm/commlib.h"

#include <openssl/crypto.h>

#include <cstdarg>
#include <cstdio>
#include <new>

#include "ostrel/containers/llist.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/memhooks.h"
#include "ostrelcomm/commbase.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/nodeindex.h"
#include "ostrelcomm/packet.h"
#include "ostrelcomm/packetcache.h"
#include "ostrelcomm/socketwait.h"

namespace {

// Measured with xTimeDiff on xGetTime values; the walk runs only when the gap is strictly greater.
constexpr uint32_t kKeepAliveInterval = 100;

// The one piece of state the library keeps itself: when the keep-alive last ran.
bool g_KeepAliveStarted = false;
uint32_t g_KeepAliveLast = 0;

// These adapters drop the file and line arguments the TLS library passes, so its memory goes
// through the runtime's allocation functions.
void* TlsAlloc(size_t size, const char*, int) { return xSysAllocMemFunc(size); }
void* TlsRealloc(void* block, size_t size, const char*, int) { return xSysReallocMemFunc(block, size); }
void TlsFree(void* block, const char*, int) { xSysFreeMemFunc(block); }

// Create and destroy iterate the same tables, so a list added to a table is both made and freed.
CLList* SGlobals::* const kLinkLists[] = {
    &SGlobals::m_pLocalClientCommList,  &SGlobals::m_pLocalServerCommList,
    &SGlobals::m_pRemoteClientCommList, &SGlobals::m_pRemoteServerCommList,
};
CLList* SGlobals::* const kStartedLists[] = {
    &SGlobals::m_pStartedLocalClientList,  &SGlobals::m_pStartedRemoteClientList,
    &SGlobals::m_pStartedLocalServerList,  &SGlobals::m_pStartedRemoteServerList,
};
CLList* SGlobals::* const kProxyLists[] = {
    &SGlobals::m_pProxyConnectionList,
    &SGlobals::m_pProxyServerList,
};

// Stops at the first failed allocation. Lists already made stay in the globals and are freed by
// the next CommBaseExit.
template <size_t N>
bool CreateGroup(CLList* SGlobals::* const (&group)[N]) {
  for (auto field : group) {
    glb->*field = new (std::nothrow) CLList;
    if (!(glb->*field)) return false;
  }
  return true;
}

// Deletes only the list objects, not the links or proxies they point to. Nulling each field makes
// a repeated exit harmless.
template <size_t N>
void DestroyGroup(CLList* SGlobals::* const (&group)[N]) {
  for (auto field : group) {
    delete (glb->*field);
    glb->*field = nullptr;
  }
}

// The client-link registries in the order every walk visits them: local, then remote.
struct SClientLists {
  CLList* m_pLocal;
  CLList* m_pRemote;
};

// Without globals both pointers are null, and the helpers here treat a null list as empty.
SClientLists ClientLists() {
  if (!glb) return {nullptr, nullptr};
  return {glb->m_pLocalClientCommList, glb->m_pRemoteClientCommList};
}

// Every client link, local first, as a snapshot.
CCommSnapshot ClientLinks() {
  const SClientLists lists = ClientLists();
  return CCommSnapshot(lists.m_pLocal, lists.m_pRemote);
}

// Used after callouts to skip a link that was removed from both client lists in the meantime.
bool StillClientLink(void* link) {
  const SClientLists lists = ClientLists();
  return xCommInList(lists.m_pLocal, link) || xCommInList(lists.m_pRemote, link);
}

bool IsLocalLink(void* link) { return xCommInList(ClientLists().m_pLocal, link); }

// Registers or unregisters every node of the registry on the link.
int32_t ForEachNodeOn(CCommBase* link, bool registering) {
  // Returns 0 for a null link or missing globals, and 1 when no node list exists yet, since there
  // is nothing to register.
  if (!link || !glb) return 0;
  CLList* nodes = xCommNodeList(0);
  if (!nodes) return 1;
  const CCommNodeIndex& index = CCommNodeIndex::Of(nodes);
  for (void* p : CCommSnapshot(nodes)) {
    auto* node = static_cast<CCommNode*>(p);
    // Skips any node that an earlier Register or Unregister callout dropped from the index.
    if (!index.Holds(node)) continue;
    if (registering) {
      // Stops at the first refusal; nodes registered before it stay on the link.
      if (!link->RegisterCommNode(node)) return 0;
    } else {
      link->UnregisterCommNode(node);
    }
  }
  return 1;
}

// The links that take routed packets from another link: every other client link that accepts
// nodes and routing.
bool TakesRouted(const CCommBase* from, void* p) {
  // The source link is excluded, so a packet is never sent back where it came from.
  if (p == from || !StillClientLink(p)) return false;
  const auto* link = static_cast<const CCommBase*>(p);
  return link->AcceptNodes() && link->AcceptNodeRoutingFromOtherComm();
}

// Sends a copy of the packet on every link that takes routed packets and that wants it; 1 when at
// least one copy went out.
template <class Wants>
int32_t RouteCopies(CCommBase* from, const SXPacket* packet, const char* toLocal, const char* toRemote,
                    Wants wants) {
  uint32_t size;
  // When the size cannot be read, nothing is sent and 0 is returned.
  if (!packet->GetPacketSize(size)) return 0;
  int32_t sent = 0;
  for (void* p : ClientLinks()) {
    if (!TakesRouted(from, p)) continue;
    auto* link = static_cast<CCommBase*>(p);
    if (!wants(link)) continue;
    SXPacket* copy;
    // Each target gets its own copy. A copy is freed here only when SendPacket refuses it.
    if (!packet->MakeNewPacket(copy)) continue;
    if (!link->SendPacket(copy)) {
      xFree(copy);
      continue;
    }
    // The log entry names the original packet and picks the local or remote label by the target's
    // list.
    link->LogRoute(from, IsLocalLink(p) ? toLocal : toRemote, packet, size);
    sent = 1;
  }
  return sent;
}

}  // namespace

// ---- entry points ----

int32_t xCommDllSetGlobals(SGlobals* g, SSysGlobals* s) {
  glb = g;
  sglb = s;
  return 1;
}

int32_t xCommStartup(SGlobals* g, SSysGlobals* s) {
  glb = g;
  sglb = s;
  // Refused once the TLS library has allocated; it then keeps its own allocator, consistently.
  CRYPTO_set_mem_functions(TlsAlloc, TlsRealloc, TlsFree);
  SetLoadDataCallback(CommDefaultLoadDataCallback);
  SetWaitTimeOrSocketsCallback(xWaitTimeOrSockets);
  xCommKeepFreedMemory();
  return CommBaseStartup();
}

int32_t xCommClosedown() {
  CommBaseExit();
  return 1;
}

// Exit runs first, so calling startup again frees the previous lists before making new ones.
// Resetting the started flag makes the next callback only record the time.
int32_t CommBaseStartup() {
  CommBaseExit();
  if (!glb) return 0;
  g_KeepAliveStarted = false;
  if (!CreateGroup(kLinkLists)) return 0;
  if (!CreateGroup(kStartedLists)) return 0;
  return CreateGroup(kProxyLists) ? 1 : 0;
}

void CommBaseExit() {
  if (!glb) return;
  DestroyGroup(kLinkLists);
  DestroyGroup(kStartedLists);
  DestroyGroup(kProxyLists);
  xFreeSockWaitPool();
  xCommFreePacketBlocks();
}

// ---- keep-alive ----

void CommDefaultLoadDataCallback() {
  // On the first call the last time is set to now, so the gap is 0 and the call returns without
  // walking.
  const uint32_t now = xGetTime();
  if (!g_KeepAliveStarted) {
    g_KeepAliveStarted = true;
    g_KeepAliveLast = now;
  }
  // For example, if xTimeDiff gives 100 the walk is skipped, and from 101 onward it runs.
  if (xTimeDiff(g_KeepAliveLast, now) <= kKeepAliveInterval) return;
  const SClientLists lists = ClientLists();
  // A handler that fails disconnects its link, which leaves the registry during the walk.
  for (CLList* list : {lists.m_pLocal, lists.m_pRemote}) {
    const bool local = list == lists.m_pLocal;
    for (void* p : CCommSnapshot(list)) {
      // A Disconnect earlier in the walk may have removed this link.
      if (!xCommInList(list, p)) continue;
      auto* link = static_cast<CCommBase*>(p);
      // Only a connected link whose handler returns 0 is disconnected. The cast follows the list
      // the entry came from.
      if (!link->IsConnected() || link->NonBlockedHandler()) continue;
      if (local)
        static_cast<CCommLocalClientBase*>(link)->Disconnect();
      else
        static_cast<CCommRemoteClientBase*>(link)->Disconnect();
    }
  }
  // The new mark is the time read before the walk, so time spent in handlers counts toward the
  // next interval.
  g_KeepAliveLast = now;
}

// ---- nodes on links ----

// Like the remote variant, a loopback link that takes no nodes is passed over rather than failed.
int32_t AddLocalCommToCommNode(CCommBase* link) {
  if (!link) return 0;
  return link->AcceptNodes() ? ForEachNodeOn(link, true) : 1;
}

int32_t AddRemoteCommToCommNode(CCommBase* link) {
  if (!link) return 0;
  return link->AcceptNodes() ? ForEachNodeOn(link, true) : 1;
}

// This variant does not check AcceptNodes. ForEachNodeOn still returns 0 for a null link.
int32_t RemoveLocalCommFromCommNode(CCommBase* link) { return ForEachNodeOn(link, false); }

int32_t RemoveRemoteCommFromCommNode(CCommBase* link) {
  if (!link) return 0;
  return link->AcceptNodes() ? ForEachNodeOn(link, false) : 1;
}

// Stops at the first link that refuses the node, and links visited earlier keep it. InitCommNode
// relies on this returning 0 in order to undo the registration.
int32_t CommRegisterNodeOnComms(CCommNode* node) {
  if (!glb) return 0;
  for (void* p : ClientLinks()) {
    if (!StillClientLink(p)) continue;
    auto* link = static_cast<CCommBase*>(p);
    if (link->AcceptNodes() && !link->RegisterCommNode(node)) return 0;
  }
  return 1;
}

void CommUnregisterNodeFromComms(CCommNode* node) {
  for (void* p : ClientLinks()) {
    if (!StillClientLink(p)) continue;
    auto* link = static_cast<CCommBase*>(p);
    if (link->AcceptNodes()) link->UnregisterCommNode(node);
  }
}

// ---- routing ----

int32_t CommAnnounceOtherSideNodes(CCommBase* link) {
  const SClientLists lists = ClientLists();
  // Returns 0 only for a null link or a missing registry. A new link that takes no nodes or
  // routing gets nothing and still returns 1.
  if (!link || !lists.m_pLocal || !lists.m_pRemote) return 0;
  if (!link->AcceptNodes() || !link->AcceptNodeRoutingFromOtherComm()) return 1;
  for (void* p : ClientLinks()) {
    if (p == link || !StillClientLink(p)) continue;
    auto* other = static_cast<CCommBase*>(p);
    if (other->AcceptNodes()) other->SendOtherSideNodes(link);
  }
  return 1;
}

int32_t CommRouteRegisterPacket(CCommBase* from, const SXPacket* packet) {
  if (!from || !packet) return 0;
  // A register packet is read through its node header to get the node type, which decides the
  // never-route checks.
  const auto* node = static_cast<const SXPacketCNode*>(packet);
  uint32_t type, size;
  if (!node->GetNodeType(type) || !node->GetPacketSize(size)) return 0;
  // A source link flagged never to route this type counts as handled (1) although nothing is sent.
  if (type == CNODE_SERVER && from->GetNeverRouteNode_From_Server() == 1) return 1;
  if (type == CNODE_CLIENT && from->GetNeverRouteNode_From_Client() == 1) return 1;
  return RouteCopies(from, packet, ">Register Route (to local)<", ">Register Route (to remote)<",
                     [type](CCommBase* link) {
                       if (type == CNODE_CLIENT && link->GetNeverRouteNode_To_Client() == 1) return false;
                       if (type == CNODE_SERVER && link->GetNeverRouteNode_To_Server() == 1) return false;
                       return true;
                     });
}

namespace {

// Where a node-data packet that came in on `from` is routed: to each link whose far side knows a
// node of its id and name and whose never-route flags let its type through.
struct SNodeDataRoute {
  bool m_Readable = false;
  // A packet held back returns 1 from CommRouteNodeData and CommRouteWithoutCopies but 0 from
  // CommNodeDataGoesOn.
  bool m_HeldBack = false;  // from's never-route flag for the type keeps it on this side
  uint32_t m_Type = 0, m_Id = 0, m_NameSize = 0;
  const char* m_pName = nullptr;

  bool Wants(CCommBase* link) const {
    if (m_Type == CNODE_CLIENT && link->GetNeverRouteNode_To_Client() == 1) return false;
    if (m_Type == CNODE_SERVER && link->GetNeverRouteNode_To_Server() == 1) return false;
    return link->HasOtherSideNode(m_pName, m_NameSize, m_Id, m_Type) != 0;
  }
};

SNodeDataRoute NodeDataRoute(const CCommBase* from, const SPacketView& view) {
  SNodeDataRoute route;
  route.m_Type = view.m_NodeType;
  route.m_Id = view.m_NodeId;
  route.m_NameSize = view.m_NameSize;
  route.m_pName = view.m_pName;
  // A view without a name cannot be matched against far-side nodes, so routing gives 0.
  route.m_Readable = view.m_pName != nullptr;
  route.m_HeldBack = (route.m_Type == CNODE_SERVER && from->GetNeverRouteNode_From_Server() == 1) ||
                     (route.m_Type == CNODE_CLIENT && from->GetNeverRouteNode_From_Client() == 1);
  return route;
}

// 1 when no client link but from is registered: nothing can be routed anywhere.
bool AloneAmongLinks(const CCommBase* from) {
  const SClientLists lists = ClientLists();
  const int32_t local = lists.m_pLocal ? lists.m_pLocal->GetNumNodes() : 0;
  const int32_t remote = lists.m_pRemote ? lists.m_pRemote->GetNumNodes() : 0;
  if (local + remote == 0) return true;
  if (local + remote > 1) return false;
  const CNode* only = local ? lists.m_pLocal->HeadNode() : lists.m_pRemote->HeadNode();
  return only->m_pData == from;
}

bool ViewNode(const SXPacket* packet, SPacketView& view) {
  // Raw-data packets are refused, so they are never routed as node data.
  return ViewPacket(packet, view) && view.m_Type != PACKET_RAWDATA;
}

}  // namespace

int32_t CommRouteNodeData(CCommBase* from, const SXPacket* packet) {
  SPacketView view;
  if (!from || !packet || !ViewNode(packet, view)) return 0;
  return CommRouteNodeData(from, packet, view);
}

int32_t CommRouteNodeData(CCommBase* from, const SXPacket* packet, const SPacketView& view) {
  if (!from || !packet) return 0;
  const SNodeDataRoute route = NodeDataRoute(from, view);
  if (!route.m_Readable) return 0;
  if (route.m_HeldBack) return 1;
  // With no other client link registered, 0 is returned before any copy is attempted.
  if (AloneAmongLinks(from)) return 0;
  return RouteCopies(from, packet, ">Route (to local)<", ">Route (to remote)<",
                     [&](CCommBase* link) { return route.Wants(link); });
}

// Returns the same 0 or 1 as CommRouteNodeData's early exits, -1 as soon as some link would want a
// copy, and otherwise 0.
int32_t CommRouteWithoutCopies(const CCommBase* from, const SPacketView& view) {
  const SNodeDataRoute route = NodeDataRoute(from, view);
  if (!route.m_Readable) return 0;
  if (route.m_HeldBack) return 1;
  if (AloneAmongLinks(from)) return 0;
  for (void* p : ClientLinks())
    if (TakesRouted(from, p) && route.Wants(static_cast<CCommBase*>(p))) return -1;
  return 0;
}

int32_t CommNodeDataGoesOn(CCommBase* from, const SXPacket* packet) {
  SPacketView view;
  if (!from || !packet || !ViewNode(packet, view)) return 0;
  return CommNodeDataGoesOn(from, packet, view);
}

int32_t CommNodeDataGoesOn(CCommBase* from, const SXPacket* packet, const SPacketView& view) {
  if (!from || !packet) return 0;
  const SNodeDataRoute route = NodeDataRoute(from, view);
  // A packet held back counts as not going on.
  if (!route.m_Readable || route.m_HeldBack || AloneAmongLinks(from)) return 0;
  for (void* p : ClientLinks())
    if (TakesRouted(from, p) && route.Wants(static_cast<CCommBase*>(p))) return 1;
  return 0;
}

// ---- helpers ----

int32_t xCommError(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // Text longer than the 1024-byte buffer is cut short by vsnprintf. The returned 0 is what
  // callers pass on with "return xCommError(...)".
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  xprintf("%s\n", text);
  return 0;
}

CLList* xCommNodeList(int32_t create) {
  if (!glb) return nullptr;
  // If the nothrow allocation fails, the field stays null and a later call with create set tries
  // again.
  if (!glb->m_pNodeList && create) glb->m_pNodeList = new (std::nothrow) CLList;
  return glb->m_pNodeList;
}

CCommSnapshot::CCommSnapshot(const CLList* list, const CLList* more) {
  // Both counts are added up first, so Reserve chooses once. For example, lists of 10 and 9
  // entries give 19, which is more than 16, so the heap vector is used.
  const size_t total = static_cast<size_t>((list ? list->GetNumNodes() : 0) + (more ? more->GetNumNodes() : 0));
  Reserve(total);
  for (const CLList* l : {list, more}) {
    if (!l) continue;
    // The count bound keeps the copy inside the reserved room.
    for (CNode* n = l->HeadNode(); n && m_Count < total; n = n->m_pNext) m_pItems[m_Count++] = n->m_pData;
  }
}

void CCommSnapshot::Reserve(size_t total) {
  if (total <= kInline) return;
  // m_pItems is pointed into the vector. Copying is deleted, so this pointer never refers into
  // another object's storage.
  m_Heap.resize(total);
  m_pItems = m_Heap.data();
}

int32_t xCommInList(const CLList* list, const void* data) {
  if (!list) return 0;
  // Walks from the head through m_pNext without using the list's cursor.
  for (CNode* n = list->HeadNode(); n; n = n->m_pNext)
    if (n->m_pData == data) return 1;
  return 0;
}

namespace {
// Unsigned, so it wraps on overflow. Readers compare two readings for inequality.
uint32_t g_StartedClientRemovals = 0;
}

int32_t xCommRemoveFromList(CLList* list, void* data) {
  if (!xCommInList(list, data)) return 0;
  list->DeleteItem(data);
  // Only removals from the two started-client lists count. A call that finds nothing to remove
  // does not count.
  if (glb && (list == glb->m_pStartedLocalClientList || list == glb->m_pStartedRemoteClientList))
    ++g_StartedClientRemovals;
  return 1;
}

uint32_t xCommStartedClientRemovals() { return g_StartedClientRemovals; }
