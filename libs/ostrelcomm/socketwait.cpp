#include "ostrelcomm/socketwait.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "ostrel/containers/llist.h"
#include "ostrel/containers/objpool.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commtcp.h"
#include "ostrelcomm/proxyserver/proxyserver.h"
#include "ostrelcomm/socket.h"

namespace {

uint32_t Interest(bool read, bool write) {
  return (read ? uint32_t{EPOLLIN} : 0u) | (write ? uint32_t{EPOLLOUT} : 0u);
}

constexpr int32_t kPoolBlock = 1024;
constexpr int32_t kHandlerPasses = 4;
constexpr int kMaxEvents = 256;

using CLocalTcp = CCommTcpClient<CCommLocalClientBase>;
using CRemoteTcp = CCommTcpClient<CCommRemoteClientBase>;

void* NewEntry() { return new (std::nothrow) CSockWait; }
void DeleteEntry(void* entry) { delete static_cast<CSockWait*>(entry); }

CObjPool* Pool() {
  if (!glb || !glb->m_PoolFlag) return nullptr;
  if (!glb->m_pSockWaitPool)
    glb->m_pSockWaitPool = xNewObjPool(0, XNONE32, kPoolBlock, NewEntry, DeleteEntry, nullptr, nullptr);
  return glb->m_pSockWaitPool;
}

// One socket of the set, found by its number. A client link's slot is kept up to date by the
// link itself as its state changes (xSockWaitKeepLink), so that a wait need not read every link;
// the servers, proxies and watched sockets are few and are brought up to date at each wait.
struct SSlot {
  CSockWait* m_pEntry = nullptr;  // held while the kernel holds the socket
  void* m_pOwner = nullptr;
  int32_t m_Kind = 0;
  uint32_t m_Serial = 0;   // the owner's socket serial; 0 for owners without one (checked each call)
  uint32_t m_Want = 0;     // the events wanted while kept
  uint32_t m_Applied = 0;  // the events the kernel holds while registered
  uint32_t m_Seen = 0;     // the call that last found a server's, proxy's or watched socket in use
  uint32_t m_Ready = 0;    // the call whose wait found it ready
  bool m_Keep = false;      // wanted in the set; false: it leaves
  bool m_InKernel = false;  // registered with the kernel
  bool m_Stale = false;    // the number stands for another socket or owner: registered anew
  bool m_Dirty = false;    // in the list of slots to bring to the kernel
  bool m_Walked = false;   // in the list of sockets brought up to date at each wait
  bool m_Crypted = false;  // a client link under TLS or the KVT link, which may hold bytes
  bool m_InCrypted = false;
};

bool IsClient(int32_t kind) { return kind == SOCKWAIT_LOCAL_CLIENT || kind == SOCKWAIT_REMOTE_CLIENT; }

// A socket another object (a download) wants the wait to end on.
struct SWatch {
  const void* m_pOwner;
  int m_Socket;
  uint32_t m_Events;
};

// The wait set kept between calls: the sockets stay registered with the kernel. The client links
// tell the set when what they want changes; a call brings the registrations of the servers and
// proxies up to date, hands the kernel what changed, and waits.
class CWaitSet {
 public:
  explicit CWaitSet(SGlobals* globals) : m_pGlobals(globals), m_Epoll(epoll_create1(EPOLL_CLOEXEC)) {}
  ~CWaitSet() {
    // Entries of other globals went with their pool.
    if (m_pGlobals == glb)
      for (SSlot& slot : m_Slots) xFreeSockWait(slot.m_pEntry);
    if (m_Epoll >= 0) close(m_Epoll);
  }
  CWaitSet(const CWaitSet&) = delete;
  CWaitSet& operator=(const CWaitSet&) = delete;

  SGlobals* Globals() const { return m_pGlobals; }
  bool Usable() const { return m_Epoll >= 0; }
  void Wait(int32_t ms);
  void Watch(const void* owner, int sock, uint32_t events);
  void Forget(const void* owner);
  void KeepLink(void* link, int32_t kind, int oldSock, int sock, uint32_t serial, bool write, bool crypted);

 private:
  SSlot* SlotOf(int sock);
  void MarkDirty(int sock, SSlot& slot);
  // Keeps sock registered for owner this call; serial 0 re-registers it every call.
  void Keep(int sock, uint32_t serial, void* owner, int32_t kind, uint32_t events);
  template <class Server>
  void KeepServers(CLList* started, int32_t kind);
  void KeepProxies(bool& pending);
  void TellEveryLink();
  void DropStale();
  void Apply();
  void AddDue(SSlot& slot);
  void FindPending(bool& pending);
  void HandleDue();

  SGlobals* m_pGlobals;
  int m_Epoll;
  uint32_t m_Call = 0;
  bool m_Told = false;  // the links already standing were asked for their state
  size_t m_Registered = 0;
  std::vector<SSlot> m_Slots;
  std::vector<int> m_Dirty;
  std::vector<int> m_Walked;
  std::vector<int> m_Crypted;
  std::vector<SWatch> m_Watches;
  // Client links to handle after the wait: ready ones, and ones whose TLS or KVT layer holds bytes.
  std::vector<std::pair<void*, int32_t>> m_Due;
  epoll_event m_Events[kMaxEvents];
};

CWaitSet* g_pWaitSet = nullptr;

CWaitSet* WaitSet() {
  if (!glb) return nullptr;
  if (g_pWaitSet && g_pWaitSet->Globals() != glb) {
    delete g_pWaitSet;
    g_pWaitSet = nullptr;
  }
  if (!g_pWaitSet) g_pWaitSet = new (std::nothrow) CWaitSet(glb);
  if (g_pWaitSet && !g_pWaitSet->Usable()) {
    delete g_pWaitSet;
    g_pWaitSet = nullptr;
  }
  return g_pWaitSet;
}

SSlot* CWaitSet::SlotOf(int sock) {
  if (sock < 0) return nullptr;
  if (static_cast<size_t>(sock) >= m_Slots.size()) m_Slots.resize(static_cast<size_t>(sock) + 64);
  return &m_Slots[static_cast<size_t>(sock)];
}

void CWaitSet::MarkDirty(int sock, SSlot& slot) {
  if (slot.m_Dirty) return;
  slot.m_Dirty = true;
  m_Dirty.push_back(sock);
}

void CWaitSet::KeepLink(void* link, int32_t kind, int oldSock, int sock, uint32_t serial, bool write, bool crypted) {
  if (oldSock >= 0 && oldSock != sock && static_cast<size_t>(oldSock) < m_Slots.size()) {
    SSlot& old = m_Slots[static_cast<size_t>(oldSock)];
    if (old.m_pOwner == link && old.m_Kind == kind) {
      old.m_pOwner = nullptr;
      old.m_Keep = false;
      old.m_Crypted = false;
      MarkDirty(oldSock, old);
    }
  }
  SSlot* slot = SlotOf(sock);
  if (!slot) return;
  // A socket number seen before may stand for another socket now (the old one closed, which took
  // it out of the kernel's set): a changed owner or serial registers it again.
  if (slot->m_pOwner != link || slot->m_Kind != kind || slot->m_Serial != serial) slot->m_Stale = true;
  slot->m_pOwner = link;
  slot->m_Kind = kind;
  slot->m_Serial = serial;
  // A link with bytes to write wakes the wait once the socket takes them.
  slot->m_Keep = true;
  slot->m_Want = Interest(true, write);
  slot->m_Crypted = crypted;
  if (crypted && !slot->m_InCrypted) {
    slot->m_InCrypted = true;
    m_Crypted.push_back(sock);
  }
  MarkDirty(sock, *slot);
}

void CWaitSet::Keep(int sock, uint32_t serial, void* owner, int32_t kind, uint32_t events) {
  SSlot* slot = SlotOf(sock);
  if (!slot) return;
  if (!serial || slot->m_pOwner != owner || slot->m_Kind != kind || slot->m_Serial != serial) slot->m_Stale = true;
  if (slot->m_Stale || !slot->m_Keep || slot->m_Want != events) MarkDirty(sock, *slot);
  slot->m_Keep = true;
  slot->m_pOwner = owner;
  slot->m_Kind = kind;
  slot->m_Serial = serial;
  slot->m_Want = events;
  slot->m_Crypted = false;
  slot->m_Seen = m_Call;
  if (!slot->m_Walked) {
    slot->m_Walked = true;
    m_Walked.push_back(sock);
  }
}

// The links that stood before the set was made (or before these globals' set) tell it once.
void CWaitSet::TellEveryLink() {
  m_Told = true;
  for (CNode* n = glb->m_pStartedLocalClientList ? glb->m_pStartedLocalClientList->HeadNode() : nullptr; n; n = n->m_pNext)
    static_cast<CLocalTcp*>(n->m_pData)->KeepInWait(true);
  for (CNode* n = glb->m_pStartedRemoteClientList ? glb->m_pStartedRemoteClientList->HeadNode() : nullptr; n; n = n->m_pNext)
    static_cast<CRemoteTcp*>(n->m_pData)->KeepInWait(true);
}

template <class Server>
void CWaitSet::KeepServers(CLList* started, int32_t kind) {
  for (CNode* n = started ? started->HeadNode() : nullptr; n; n = n->m_pNext) {
    auto* server = static_cast<Server*>(n->m_pData);
    if (server->IsRunning()) Keep(server->GetListenSocket(), server->GetSocketSerial(), server, kind, EPOLLIN);
  }
}

void CWaitSet::KeepProxies(bool& pending) {
  std::vector<CSockWait> entries;
  for (CNode* n = glb->m_pProxyServerList ? glb->m_pProxyServerList->HeadNode() : nullptr; n; n = n->m_pNext) {
    auto* proxy = static_cast<CCommProxyServer*>(n->m_pData);
    Keep(*proxy->GetListeningSocketPtr(), 0, proxy, SOCKWAIT_PROXY_SERVER, EPOLLIN);
    for (CNode* c = proxy->GetConnections()->HeadNode(); c; c = c->m_pNext) {
      auto* connection = static_cast<CProxyConnection*>(c->m_pData);
      entries.clear();
      if (!connection->WaitEntries(entries)) pending = true;
      for (const CSockWait& e : entries) {
        const int32_t kind =
            e.m_Socket == *connection->GetClientSocketPtr() ? SOCKWAIT_PROXY_CLIENT_SIDE : SOCKWAIT_PROXY_SERVER_SIDE;
        Keep(e.m_Socket, 0, connection, kind, Interest(e.m_ReadInterest, e.m_WriteInterest));
      }
    }
  }
}

// The servers', proxies' and watched sockets not met this call leave the set; a number a client
// link took over is the link's now.
void CWaitSet::DropStale() {
  for (size_t i = 0; i < m_Walked.size();) {
    const int sock = m_Walked[i];
    SSlot& slot = m_Slots[static_cast<size_t>(sock)];
    if (!IsClient(slot.m_Kind) && slot.m_Seen == m_Call) {
      ++i;
      continue;
    }
    slot.m_Walked = false;
    if (!IsClient(slot.m_Kind)) {
      slot.m_pOwner = nullptr;
      slot.m_Keep = false;
      MarkDirty(sock, slot);
    }
    m_Walked[i] = m_Walked.back();
    m_Walked.pop_back();
  }
}

// Hands the kernel what changed since the last call.
void CWaitSet::Apply() {
  for (int sock : m_Dirty) {
    SSlot& slot = m_Slots[static_cast<size_t>(sock)];
    slot.m_Dirty = false;
    if (!slot.m_Keep) {
      if (slot.m_InKernel) {
        epoll_ctl(m_Epoll, EPOLL_CTL_DEL, sock, nullptr);
        xFreeSockWait(slot.m_pEntry);
        --m_Registered;
      }
      const bool walked = slot.m_Walked, inCrypted = slot.m_InCrypted;
      slot = SSlot{};
      slot.m_Walked = walked;
      slot.m_InCrypted = inCrypted;
      continue;
    }
    if (!slot.m_Stale && slot.m_InKernel && slot.m_Applied == slot.m_Want) continue;
    if (!slot.m_pEntry && !(slot.m_pEntry = xAllocSockWait())) continue;
    CSockWait& entry = *slot.m_pEntry;
    entry = CSockWait{};
    entry.m_Socket = sock;
    entry.m_ReadInterest = (slot.m_Want & EPOLLIN) != 0;
    entry.m_WriteInterest = (slot.m_Want & EPOLLOUT) != 0;
    entry.m_pOwner = slot.m_pOwner;
    entry.m_Kind = slot.m_Kind;
    epoll_event e{};
    e.events = slot.m_Want;
    e.data.fd = sock;
    if (epoll_ctl(m_Epoll, EPOLL_CTL_MOD, sock, &e) != 0 && errno == ENOENT) epoll_ctl(m_Epoll, EPOLL_CTL_ADD, sock, &e);
    if (!slot.m_InKernel) ++m_Registered;
    slot.m_InKernel = true;
    slot.m_Applied = slot.m_Want;
    slot.m_Stale = false;
  }
  m_Dirty.clear();
}

void CWaitSet::AddDue(SSlot& slot) {
  if (slot.m_Ready == m_Call) return;
  slot.m_Ready = m_Call;
  m_Due.emplace_back(slot.m_pOwner, slot.m_Kind);
}

// The links under TLS or the KVT link whose layer holds bytes the socket will not announce.
void CWaitSet::FindPending(bool& pending) {
  for (size_t i = 0; i < m_Crypted.size();) {
    const int sock = m_Crypted[i];
    SSlot& slot = m_Slots[static_cast<size_t>(sock)];
    if (!slot.m_Crypted || !slot.m_Keep || !IsClient(slot.m_Kind)) {
      slot.m_InCrypted = false;
      m_Crypted[i] = m_Crypted.back();
      m_Crypted.pop_back();
      continue;
    }
    const SCryptData* crypt = slot.m_Kind == SOCKWAIT_LOCAL_CLIENT
                                  ? static_cast<CLocalTcp*>(slot.m_pOwner)->GetCryptData()
                                  : static_cast<CRemoteTcp*>(slot.m_pOwner)->GetCryptData();
    if (xSocketHasPending(crypt)) {
      pending = true;
      AddDue(slot);
    }
    ++i;
  }
}

void CWaitSet::Wait(int32_t ms) {
  if (++m_Call == 0) m_Call = 1;
  if (!m_Told) TellEveryLink();
  m_Due.clear();
  bool pending = false;
  FindPending(pending);
  KeepServers<CCommTcpServer<CCommLocalServerBase>>(glb->m_pStartedLocalServerList, SOCKWAIT_LOCAL_SERVER);
  KeepServers<CCommTcpServer<CCommRemoteServerBase>>(glb->m_pStartedRemoteServerList, SOCKWAIT_REMOTE_SERVER);
  KeepProxies(pending);
  for (const SWatch& w : m_Watches) Keep(w.m_Socket, 0, const_cast<void*>(w.m_pOwner), SOCKWAIT_WATCHED, w.m_Events);
  DropStale();
  Apply();

  if (!m_Registered) {
    if (ms > 0) xSleep(static_cast<uint32_t>(ms));
    return;
  }
  int n = epoll_wait(m_Epoll, m_Events, kMaxEvents, pending || ms < 0 ? 0 : ms);
  for (int round = 0; n > 0; ++round) {
    for (int i = 0; i < n; ++i) {
      SSlot& slot = m_Slots[static_cast<size_t>(m_Events[i].data.fd)];
      if (!slot.m_pEntry) continue;
      slot.m_pEntry->m_Readable = (m_Events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP)) != 0;
      slot.m_pEntry->m_Writable = (m_Events[i].events & EPOLLOUT) != 0;
      if (slot.m_Keep && IsClient(slot.m_Kind)) AddDue(slot);
    }
    // More ready sockets than one batch holds: take the rest without waiting.
    n = n == kMaxEvents && round < 64 ? epoll_wait(m_Epoll, m_Events, kMaxEvents, 0) : 0;
  }
  HandleDue();
}

// Runs the handler of every client link that is ready, four passes over them; the links that
// neither got bytes nor have bytes to move are left alone.
void CWaitSet::HandleDue() {
  if (m_Due.empty()) return;
  const CLList* localList = glb->m_pStartedLocalClientList;
  const CLList* remoteList = glb->m_pStartedRemoteClientList;
  const uint32_t removals = xCommStartedClientRemovals();
  // A handler may end or close down another link meanwhile; only links still started count.
  // Looking each one up costs a walk of the list, so it is done only once something left.
  auto stillStarted = [&](const CLList* list, const void* owner) {
    const bool untouched = removals == xCommStartedClientRemovals() && localList == glb->m_pStartedLocalClientList &&
                           remoteList == glb->m_pStartedRemoteClientList;
    return untouched || xCommInList(list, owner);
  };
  // The owners are copied first: a handler may tell the set of its own changes meanwhile.
  const std::vector<std::pair<void*, int32_t>> due = m_Due;
  for (int32_t pass = 0; pass < kHandlerPasses; ++pass) {
    for (const auto& [owner, kind] : due) {
      if (kind == SOCKWAIT_LOCAL_CLIENT && stillStarted(glb->m_pStartedLocalClientList, owner)) {
        auto* link = static_cast<CLocalTcp*>(owner);
        if (link->IsConnected()) link->NonBlockedHandler();
      } else if (kind == SOCKWAIT_REMOTE_CLIENT && stillStarted(glb->m_pStartedRemoteClientList, owner)) {
        auto* link = static_cast<CRemoteTcp*>(owner);
        if (link->IsConnected()) link->NonBlockedHandler();
      }
    }
  }
}

void CWaitSet::Watch(const void* owner, int sock, uint32_t events) {
  for (SWatch& w : m_Watches)
    if (w.m_pOwner == owner && w.m_Socket == sock) {
      w.m_Events = events;
      return;
    }
  m_Watches.push_back({owner, sock, events});
}

void CWaitSet::Forget(const void* owner) {
  for (size_t i = 0; i < m_Watches.size();) {
    if (m_Watches[i].m_pOwner == owner) {
      m_Watches[i] = m_Watches.back();
      m_Watches.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace

CSockWait* xAllocSockWait() {
  if (CObjPool* pool = Pool()) return static_cast<CSockWait*>(pool->Alloc());
  return new (std::nothrow) CSockWait;
}

void xFreeSockWait(CSockWait* entry) {
  if (!entry) return;
  if (glb && glb->m_pSockWaitPool)
    glb->m_pSockWaitPool->Free(entry);
  else
    delete entry;
}

void xFreeSockWaitPool() {
  xCloseSocketWait();
  if (!glb) return;
  delete glb->m_pSockWaitPool;
  glb->m_pSockWaitPool = nullptr;
}

void xCloseSocketWait() {
  delete g_pWaitSet;
  g_pWaitSet = nullptr;
}

void xWaitTimeOrSockets(int32_t ms) {
  CWaitSet* set = WaitSet();
  if (!set) {
    if (ms > 0) xSleep(static_cast<uint32_t>(ms));
    return;
  }
  set->Wait(ms);
}

void xSockWaitWatch(const void* owner, int sock, int32_t readInterest, int32_t writeInterest) {
  CWaitSet* set = WaitSet();
  if (!set || !owner || sock < 0) return;
  const uint32_t events = Interest(readInterest != 0, writeInterest != 0);
  if (events) set->Watch(owner, sock, events);
}

void xSockWaitKeepLink(void* link, int32_t kind, int oldSock, int sock, uint32_t serial, bool write, bool crypted) {
  if (g_pWaitSet && g_pWaitSet->Globals() == glb) g_pWaitSet->KeepLink(link, kind, oldSock, sock, serial, write, crypted);
}

void xSockWaitForget(const void* owner) {
  if (g_pWaitSet && g_pWaitSet->Globals() == glb) g_pWaitSet->Forget(owner);
}
