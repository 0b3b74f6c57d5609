#include "ostrelcomm/commnode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/system/clock.h"
#include "ostrelcomm/commbase.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commtext.h"
#include "ostrelcomm/nodeindex.h"

namespace {

constexpr char kDefaultObjName[] = "default commnode object name";
constexpr char kDefaultLogName[] = "commnode.log";
constexpr char kSeparator[] = "\n---------------------------------------\n";


const char* TypeText(uint32_t type) {
  switch (type) {
    case CNODE_ANY: return "ANY";
    case CNODE_SERVER: return "SERVER";
    case CNODE_CLIENT: return "CLIENT";
    default: return "ERROR";
  }
}

// The sender's type against the receiver's for delivery inside the process: a client reaches
// every node but clients, a server every node but servers, and an ANY node reaches every node
// unless it is private (exactly 1) and the receiver is not.
bool DeliversTo(const CCommNode& from, const CCommNode& to) {
  switch (from.GetType()) {
    case CNODE_CLIENT: return to.GetType() != CNODE_CLIENT;
    case CNODE_SERVER: return to.GetType() != CNODE_SERVER;
    default:
      if (from.GetType() == CNODE_NONE || to.GetType() == CNODE_NONE) return false;
      return !(from.IsPrivate() == 1 && !to.IsPrivate());
  }
}

std::string WithNumbers(const char* base, const char* suffix, uint32_t a, uint32_t b, uint32_t c) {
  std::string name = base ? base : "";
  if (suffix) name += suffix;
  for (uint32_t n : {a, b, c})
    if (n) name += "_" + std::to_string(n);
  return name;
}

}  // namespace

CCommNode::CCommNode()
    : m_pObjName(xStrdup(kDefaultObjName)),
      m_pLogFileName(xStrdup(kDefaultLogName)),
      m_pSendHook(PassPayload),
      m_pRecvHook(PassPayload) {
  // The outgoing record is built and freed at every send.
  BuildInArena(true);
}

CCommNode::~CCommNode() {
  ExitCommNode();
  FreeWaiting();
  EndLend();
  xFree(m_pSmall);
  xCommSetLogFilter(this, nullptr);
}

// ---- naming ----

int32_t CCommNode::SetText(char*& field, const char* text, const char* what) {
  xFree(field);
  field = text ? xStrdup(text) : nullptr;
  if (text && !field) return xCommError("CCommNode::%s: Unable to allocate memory", what);
  return 1;
}

int32_t CCommNode::SetId(uint32_t id) {
  m_NodeId = id;
  m_IdSet = 1;
  return Reindex();
}

int32_t CCommNode::SetName(const char* name) {
  const int32_t ok = SetText(m_pName, name ? name : "", "SetName");
  m_NameSet = m_pName != nullptr;
  m_NameLength = m_pName ? std::strlen(m_pName) : 0;
  return Reindex() && ok;
}

// A registered node that changes its id or name is found under the new ones.
int32_t CCommNode::Reindex() {
  CLList* nodes = m_Initialised ? xCommNodeList(0) : nullptr;
  if (!nodes) return 1;
  CCommNodeIndex& index = CCommNodeIndex::Of(nodes);
  if (!index.Holds(this) || index.Add(this)) return 1;
  return xCommError("CCommNode::Reindex: Unable to allocate memory (objectname:%s)", GetObjName());
}

int32_t CCommNode::SetName(const char* base, const char* suffix) {
  return SetName(WithNumbers(base, suffix, 0, 0, 0).c_str());
}

int32_t CCommNode::SetName(const char* base, uint32_t a, uint32_t b, uint32_t c) {
  return SetName(WithNumbers(base, nullptr, a, b, c).c_str());
}

int32_t CCommNode::SetName(const char* base, const char* suffix, uint32_t a, uint32_t b, uint32_t c) {
  return SetName(WithNumbers(base, suffix, a, b, c).c_str());
}

int32_t CCommNode::SetObjName(const char* name) { return SetText(m_pObjName, name ? name : "", "SetObjName"); }

int32_t CCommNode::SetObjName(const char* base, const char* suffix) {
  return SetObjName(WithNumbers(base, suffix, 0, 0, 0).c_str());
}

int32_t CCommNode::SetObjName(const char* base, uint32_t n) {
  return SetObjName((std::string(base ? base : "") + std::to_string(n)).c_str());
}

int32_t CCommNode::SetObjName(const char* base, const char* suffix, uint32_t n) {
  return SetObjName((WithNumbers(base, suffix, 0, 0, 0) + std::to_string(n)).c_str());
}

int32_t CCommNode::SetLogFileName(const char* name) {
  return SetText(m_pLogFileName, name ? name : kDefaultLogName, "SetLogFileName");
}

void CCommNode::SetPacketCallbackSend(TCommNodeHook hook) { m_pSendHook = hook ? hook : PassPayload; }
void CCommNode::SetPacketCallbackRecv(TCommNodeHook hook) { m_pRecvHook = hook ? hook : PassPayload; }
int32_t CCommNode::PassPayload(CCommNode*, const void*&, uint32_t&, int32_t&) { return 1; }

void CCommNode::NewSessionIndex() {
  if (m_NodeType != CNODE_SERVER || m_SessionIndex == 0) return;
  m_SessionIndex = m_SessionIndex == UINT32_MAX ? 1 : m_SessionIndex + 1;
  FreeWaiting();
}

// ---- life ----

int32_t CCommNode::InitCommNode(uint32_t type) {
  if (!m_NameSet || !m_IdSet)
    return xCommError("CCommNode::InitCommNode: name or id not set (objectname:%s)", GetObjName());
  if (type != CNODE_ANY && type != CNODE_SERVER && type != CNODE_CLIENT)
    return xCommError("CCommNode::InitCommNode: invalid node type %u (objectname:%s)", type, GetObjName());
  m_NodeType = type;
  CLList* nodes = xCommNodeList(1);
  if (!nodes || !Register(*nodes))
    return xCommError("CCommNode::InitCommNode: Unable to insert listitem (objectname:%s)", GetObjName());
  m_Initialised = 1;
  if (!CommRegisterNodeOnComms(this)) {
    // Leave nothing behind: a half-started node would still receive on some links.
    LeaveLinks();
    Unregister();
    m_Initialised = 0;
    return xCommError("CCommNode::InitCommNode: Unable to register on the links (objectname:%s)", GetObjName());
  }
  Log("\n>INIT< ", nullptr, 0);
  return 1;
}

void CCommNode::ExitCommNode() {
  if (m_Initialised) Log("\n>EXIT< ", nullptr, 0);
  FreeWaiting();
  LeaveLinks();
  Unregister();
  m_Initialised = 0;
  m_SendOpen = 0;
  m_RecordHeld = 0;
  EndLend();
  xFree(m_pObjName);
  m_pObjName = nullptr;
  xFree(m_pLogFileName);
  m_pLogFileName = nullptr;
  xFree(m_pName);
  m_pName = nullptr;
  m_NameLength = 0;
  m_NameSet = 0;
}

// Into the registry and its index, once.
bool CCommNode::Register(CLList& nodes) {
  CCommNodeIndex& index = CCommNodeIndex::Of(&nodes);
  if (index.Holds(this)) return true;
  if (!index.Add(this)) return false;
  if (nodes.InsertLast(this)) return true;
  index.Remove(this);
  return false;
}

void CCommNode::Unregister() {
  CCommNodeIndex::Forget(this);
  CLList* nodes = xCommNodeList(0);
  if (nodes) xCommRemoveFromList(nodes, this);
}

// Unregisters from every link, including one that stopped accepting nodes after the node was
// registered, so that no link keeps a pointer to this node.
void CCommNode::LeaveLinks() {
  CommUnregisterNodeFromComms(this);
  for (void* p : CCommSnapshot(&m_CommList)) {
    if (!xCommInList(&m_CommList, p)) continue;
    auto* link = static_cast<CCommBase*>(p);
    link->UnregisterCommNode(this);
    if (link->HasCommNode(this) || HasCommObject(link)) link->ForgetCommNode(this);
  }
  m_CommList.KillAll();
}

int32_t CCommNode::AddCommObject(CCommBase* link) {
  if (!m_Initialised || !link) return 0;
  return m_CommList.IfNotInsertLast(link) ? 1 : 0;
}

int32_t CCommNode::DeleteCommObject(CCommBase* link) { return xCommRemoveFromList(&m_CommList, link); }

int32_t CCommNode::HasCommObject(const CCommBase* link) const { return xCommInList(&m_CommList, link); }

// ---- sending ----

int32_t CCommNode::SendInit() {
  if (!m_Initialised || m_SendOpen) return 0;
  m_SendOpen = 1;
  Free();
  return 1;
}

int32_t CCommNode::SendKCBLPacket() { return SendKCBLPacket(this); }

namespace {
// Records are exported into one buffer kept from send to send (the process has one thread); only
// a record that does not fit is measured first. A send made while another is still using it (from
// a receive hook) exports into a buffer of its own. A buffer grown past the kept size is given
// back after the send.
constexpr size_t kKeptExportText = 64 * 1024;
std::vector<char> g_ExportText;
bool g_ExportTextBusy = false;

// The text, its length plus one byte for the NUL, in text; false when it cannot be had.
bool ExportRecord(CKCBL& record, std::vector<char>& text, int32_t& length) {
  if (text.size() < 256) text.resize(256);
  const auto room = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  length = -1;
  if (record.Export(text.data(), room, &length, 0) && length >= 0 && length < room) return true;
  if (!record.ExportSize(&length) || length < 0) return false;
  try {
    text.resize(static_cast<size_t>(length) + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return record.Export(text.data(), length + 1, &length, 0) && length >= 0;
}
}  // namespace

// The length alone is sent, not the NUL behind the text.
int32_t CCommNode::SendKCBLPacket(CKCBL* record) {
  if (!m_SendOpen) return 0;
  if (!record || !m_Initialised) {
    if (record) record->Free();
    CloseSend();
    return 0;
  }
  std::vector<char> own;
  const bool kept = !g_ExportTextBusy;
  std::vector<char>& text = kept ? g_ExportText : own;
  int32_t length = -1;
  if (!ExportRecord(*record, text, length)) {
    record->Free();
    CloseSend();
    return xCommError("CCommNode::SendKCBLPacket: Unable to export the record (objectname:%s)", GetObjName());
  }
  if (kept) g_ExportTextBusy = true;
  const int32_t sent = SendPacket(text.data(), static_cast<uint32_t>(length));
  if (kept) {
    g_ExportTextBusy = false;
    if (text.size() > kKeptExportText) std::vector<char>().swap(text);
  }
  record->Free();
  if (!sent) CloseSend();
  return sent;
}

int32_t CCommNode::SendPacket(const void* data, uint32_t size) {
  if (!m_Initialised || (m_OutAckMode && !m_OutAcked) || !m_SendOpen) return 0;
  const void* payload = data;
  uint32_t payloadSize = size;
  int32_t deliver = 1;
  if (m_pSendHook != PassPayload && !m_pSendHook(this, payload, payloadSize, deliver)) return 0;
  if (!deliver) {
    CloseSend();
    return 1;
  }
  if (m_Log) Log("\n>WRITE< ", payload, payloadSize);
  CLList* nodes = xCommNodeList(1);
  if (!nodes) return 0;
  DeliverInProcess(*nodes, payload, payloadSize);
  // A node of play for fun has no link.
  if (m_CommList.HeadNode() && !SendOnLinks(payload, payloadSize)) return 0;
  CloseSend();
  return 1;
}

// Each receiving node copies the payload once, straight from the sender's data: no packet is built
// to be read back, the header it would carry being the receiver's own id and name and the
// sender's type and session index at that moment. Only the nodes of the sender's id and name are
// looked at, found through the registry's index in the registry's order; the node keeps what it
// found until the index changes.
void CCommNode::DeliverInProcess(const CLList& nodes, const void* data, uint32_t size) {
  if (!m_pName || AloneInProcess(nodes)) return;
  const CCommNodeIndex& index = CCommNodeIndex::Of(&nodes);
  const uint64_t generation = CCommNodeIndex::Generation();
  const std::vector<CCommNode*>& peers = *m_pPeers;
  // What the packet would have carried, fixed before any receive hook runs.
  const uint32_t senderType = m_NodeType, session = m_SessionIndex;
  bool fits = false;
  // false once the packet is found too large for any node.
  const auto deliver = [&](CCommNode* other) {
    if (other == this || !DeliversTo(*this, *other)) return true;
    // Nothing goes to a node that the whole packet could not reach.
    if (!fits && uint64_t{size} + m_NameLength + PACKET_NODE_HEADER_SIZE > xGetMaxPacketSize()) return false;
    fits = true;
    other->RecvFromNode(senderType, session, data, size);
    return true;
  };
  // Without receive hooks no code of the application runs during the walk: nothing can exit or
  // rename a node, and the index's own list is walked as it stands.
  const bool plain = std::all_of(peers.begin(), peers.end(), [](const CCommNode* node) { return !node->HooksReceives(); });
  if (plain) {
    for (CCommNode* other : peers)
      if (!deliver(other)) return;
    return;
  }
  // Receive hooks may exit or rename nodes while the walk goes on; until one does, every node of
  // the snapshot is still registered under this id and name.
  for (void* p : CCommSnapshot(peers)) {
    auto* other = static_cast<CCommNode*>(p);
    if (other != this && CCommNodeIndex::Generation() != generation &&
        (!index.Holds(other) || other->GetId() != m_NodeId || !m_pName || !other->GetName() ||
         std::strcmp(other->GetName(), m_pName) != 0))
      continue;
    if (!deliver(other)) return;
  }
}

// The index is asked for first: an index kept for another registry is emptied then, which is a
// change of generation too.
const std::vector<CCommNode*>& CCommNode::Peers(const CLList& nodes) {
  const CCommNodeIndex& index = CCommNodeIndex::Of(&nodes);
  const uint64_t generation = CCommNodeIndex::Generation();
  if (!m_pPeers || m_PeersGeneration != generation) {
    m_pPeers = &index.Find(m_NodeId, m_pName);
    m_PeersGeneration = generation;
  }
  return *m_pPeers;
}

int32_t CCommNode::SendRun(const SCommLentPayload* run, int32_t count) {
  if (!run || count <= 0 || !SendInit()) return 0;
  int32_t sent = SendRunOnLink(run, count);
  if (sent < 0) {
    sent = 0;
    for (; sent < count; ++sent) {
      if (sent && !SendInit()) break;
      if (!SendPacket(run[sent].m_pData, run[sent].m_Size)) break;
    }
  }
  CloseSend();
  return sent;
}

int32_t CCommNode::SendRunOnLink(const SCommLentPayload* run, int32_t count) {
  if (!m_Initialised || (m_OutAckMode && !m_OutAcked) || m_pSendHook != PassPayload || m_Log || !m_pName) return -1;
  CLList* nodes = xCommNodeList(1);
  CNode* first = m_CommList.HeadNode();
  if (!nodes || !first || first->m_pNext || !AloneInProcess(*nodes)) return -1;
  auto* link = static_cast<CCommBase*>(first->m_pData);
  if (link->HooksSends()) return -1;
  if ((m_Private && !link->IsPrivate()) || !link->IsConnected()) return count;
  return link->SendNodeRun(m_pName, static_cast<uint32_t>(m_NameLength), m_NodeId, m_NodeType, m_SessionIndex, run,
                           count);
}

int32_t CCommNode::SendOnLinks(const void* data, uint32_t size) {
  const auto send = [&](CCommBase* link) {
    if (m_Private && !link->IsPrivate()) return 1;
    if (!m_pName || !link->IsConnected()) return 1;
    return link->SendNodeData(m_pName, static_cast<uint32_t>(m_NameLength), m_NodeId, m_NodeType, m_SessionIndex,
                              data, size);
  };
  bool hooked = false;
  for (CNode* n = m_CommList.HeadNode(); n && !hooked; n = n->m_pNext)
    hooked = static_cast<const CCommBase*>(n->m_pData)->HooksSends();
  if (!hooked) {
    // Without send hooks no code of the application runs on the way: the list stays as it is.
    for (CNode* n = m_CommList.HeadNode(); n; n = n->m_pNext)
      if (!send(static_cast<CCommBase*>(n->m_pData))) return 0;
    return 1;
  }
  for (void* p : CCommSnapshot(&m_CommList)) {
    if (!xCommInList(&m_CommList, p)) continue;
    if (!send(static_cast<CCommBase*>(p))) return 0;
  }
  return 1;
}

// ---- receiving ----

namespace {
// A queue that held a burst gives its room back once it runs empty; a stream's usual reads of
// 64 KiB of small records stay below it, so that it is not made anew for every read.
constexpr size_t kKeptQueueRoom = 8192;
// Payloads up to this size wait among the small ones; larger ones in blocks of their own.
constexpr uint32_t kSmallPayload = 16 * 1024;
// The room of the small payloads kept once the queue runs empty.
constexpr size_t kKeptSmallRoom = 256 * 1024;
}  // namespace

const uint8_t* CCommNode::Bytes(const SCommNodePacket& packet) const {
  return packet.m_pData ? packet.m_pData : m_pSmall + packet.m_Offset;
}

SCommNodePacket* CCommNode::FirstWaiting() const {
  return m_FirstWaiting < m_Waiting.size() ? const_cast<SCommNodePacket*>(&m_Waiting[m_FirstWaiting]) : nullptr;
}

bool CCommNode::OwnBlock(SCommNodePacket& packet) {
  if (packet.m_pData) return true;
  auto* block = static_cast<uint8_t*>(::operator new(uint64_t{packet.m_Size} + 1, std::nothrow));
  if (!block) return false;
  std::memcpy(block, Bytes(packet), uint64_t{packet.m_Size} + 1);
  packet.m_pData = block;
  return true;
}

void CCommNode::TakeWaiting(size_t n) {
  if (n == 0) return TakeFirst(1);
  m_Waiting.erase(m_Waiting.begin() + static_cast<std::ptrdiff_t>(m_FirstWaiting + n));
  TakeFirst(0);
}

void CCommNode::TakeFirst(size_t count) {
  m_FirstWaiting += count;
  if (m_FirstWaiting < m_Waiting.size()) return;
  m_Waiting.clear();
  m_FirstWaiting = 0;
  if (m_Waiting.capacity() > kKeptQueueRoom) std::vector<SCommNodePacket>().swap(m_Waiting);
  if (m_SmallPinned) return;
  m_SmallUsed = 0;
  if (m_SmallRoom > kKeptSmallRoom) ForgetSmall();
}

void CCommNode::EndLend() {
  if (m_pLentBlock) {
    xFree(m_pLentBlock);
    m_pLentBlock = nullptr;
  }
  if (!m_SmallPinned) return;
  m_SmallPinned = false;
  xFree(m_pOutgrownSmall);
  m_pOutgrownSmall = nullptr;
  if (FirstWaiting()) return;
  m_SmallUsed = 0;
  if (m_SmallRoom > kKeptSmallRoom) ForgetSmall();
}

void CCommNode::ForgetSmall() {
  xFree(m_pSmall);
  m_pSmall = nullptr;
  m_SmallUsed = m_SmallRoom = 0;
}

void CCommNode::DropWaiting(size_t n) {
  uint8_t* block = m_Waiting[m_FirstWaiting + n].m_pData;
  TakeWaiting(n);
  xFree(block);
}

void CCommNode::FreeWaiting() {
  while (FirstWaiting()) DropWaiting(0);
}

int32_t CCommNode::IsDataAvailable() const {
  if (m_RecordHeld) return 0;
  const SCommNodePacket* first = FirstWaiting();
  if (!first) return 0;
  return m_Snoop ? first->m_Seen : 1;
}

int32_t CCommNode::ImportRecord(const SCommNodePacket& packet) {
  // Import frees the record first and leaves the cursor on the first item. Every payload is
  // NUL-terminated and the length bounds the read as well.
  if (packet.m_Size > INT32_MAX ||
      !m_RecvKCBL.Import(reinterpret_cast<const char*>(Bytes(packet)), static_cast<int32_t>(packet.m_Size))) {
    m_RecvKCBL.Free();
    return 0;
  }
  return 1;  // the cursor stands on the first item of the main chunk
}

int32_t CCommNode::RecvKCBLPacket() {
  EndLend();
  m_RecvKCBL.Free();
  if (!MayTake()) return 0;
  const SCommNodePacket* first = FirstWaiting();
  if (!first) return 0;
  const int32_t ok = ImportRecord(*first);
  DropWaiting(0);
  m_RecordHeld = ok;
  return ok;
}

int32_t CCommNode::RecvKCBLPacketIf(TRecordTest test, void* user) {
  EndLend();
  m_RecvKCBL.Free();
  if (!test || !MayTake()) return 0;
  // The test may not queue or take packets on this node, but the index stays valid if it does.
  for (size_t n = 0; m_FirstWaiting + n < m_Waiting.size(); ++n) {
    const SCommNodePacket entry = m_Waiting[m_FirstWaiting + n];
    if (m_Snoop && !entry.m_Seen) break;  // the snooper has not looked at it yet
    if (!ImportRecord(entry) || !test(m_RecvKCBL, user)) continue;
    if (m_FirstWaiting + n >= m_Waiting.size()) break;
    const SCommNodePacket& still = m_Waiting[m_FirstWaiting + n];
    if (still.m_pData != entry.m_pData || still.m_Offset != entry.m_Offset || still.m_Size != entry.m_Size) break;
    DropWaiting(n);
    m_RecvKCBL.MainChunk();
    m_RecvKCBL.FirstItem();
    m_RecordHeld = 1;
    return 1;
  }
  m_RecvKCBL.Free();
  return 0;
}

void CCommNode::RecvKCBLFree() {
  m_RecordHeld = 0;
  m_RecvKCBL.Free();
}

int32_t CCommNode::SnoopRecvKCBLPacket() {
  // A record the owner holds is not overwritten.
  if (!m_Snoop || m_RecordHeld || !MayTake()) return 0;
  SCommNodePacket* first = FirstWaiting();
  if (!first) return 0;
  first->m_Seen = 1;
  return ImportRecord(*first);
}

void CCommNode::SnoopFreeKCBL() {
  if (!m_Snoop) return;
  m_RecordHeld = 0;
  m_RecvKCBL.Free();
}

// A small payload gets its block here, just before the caller frees the one it took last.
int32_t CCommNode::RecvPacket(void*& data, uint32_t& size) {
  EndLend();
  if (!MayTake()) return 0;
  SCommNodePacket* first = FirstWaiting();
  if (!first || !OwnBlock(*first)) return 0;
  data = first->m_pData;
  size = first->m_Size;
  TakeWaiting(0);
  m_RecordHeld = 1;
  return 1;
}

int32_t CCommNode::RecvPacketLent(const void*& data, uint32_t& size) {
  EndLend();
  if (!MayTake()) return 0;
  const SCommNodePacket* first = FirstWaiting();
  if (!first) return 0;
  data = Bytes(*first);
  size = first->m_Size;
  m_pLentBlock = first->m_pData;
  m_SmallPinned = !first->m_pData;
  TakeWaiting(0);
  m_RecordHeld = 1;
  return 1;
}

int32_t CCommNode::RecvRunLent(SCommLentPayload* run, int32_t max) {
  EndLend();
  if (!run || max <= 0 || !MayTake()) return 0;
  int32_t taken = 0;
  size_t at = m_FirstWaiting;
  for (const size_t end = m_Waiting.size(); taken < max && at < end; ++at) {
    const SCommNodePacket& packet = m_Waiting[at];
    if (m_Snoop && !packet.m_Seen) break;
    run[taken++] = {Bytes(packet), packet.m_Size};
    // The lend keeps one block of its own; the small payloads stay put while pinned.
    if (packet.m_pData) {
      m_pLentBlock = packet.m_pData;
      ++at;
      break;
    }
    m_SmallPinned = true;
  }
  if (!taken) return 0;
  TakeFirst(at - m_FirstWaiting);
  m_RecordHeld = 1;
  return taken;
}

void CCommNode::RecvFree() {
  m_RecordHeld = 0;
  EndLend();
}

int32_t CCommNode::SnoopIsDataAvailable() const {
  if (!m_Snoop || m_RecordHeld) return 0;
  const SCommNodePacket* first = FirstWaiting();
  return first && !first->m_Seen;
}

// The block handed out stays the queue's and stays where it is while the packet waits.
int32_t CCommNode::SnoopRecvPacket(void*& data, uint32_t& size) {
  if (!m_Snoop || !MayTake()) return 0;
  SCommNodePacket* first = FirstWaiting();
  if (!first || !OwnBlock(*first)) return 0;
  data = first->m_pData;
  size = first->m_Size;
  first->m_Seen = 1;
  return 1;
}

void CCommNode::SnoopFree() {
  if (m_Snoop) m_RecordHeld = 0;
}

int32_t CCommNode::SnoopDeletePacket() {
  if (!m_Snoop || !FirstWaiting()) return 0;
  DropWaiting(0);
  return 1;
}

int32_t CCommNode::RecvIncomingFromComm(SXPacket* packet) {
  if (!m_Initialised) return 0;
  if (m_InAckMode && !m_InAcked) return RefuseUnacked();
  uint8_t type;
  if (!packet || !packet->GetPacketType(type))
    return xCommError("CCommNode::RecvIncomingFromComm:GetPacketType failed (id:%u name:%s type:%u objectname:%s",
                      m_NodeId, m_pName ? m_pName : "", m_NodeType, GetObjName());
  if (type != PACKET_CNODEDATA) return 1;
  SPacketView view;
  if (!ViewPacket(packet, view)) return 0;
  SCommNodeRecord record;
  return TakeView(view, record);
}

int32_t CCommNode::RecvIncomingView(const SPacketView& view, SCommNodeRecord& record) {
  if (!m_Initialised) return 0;
  if (m_InAckMode && !m_InAcked) return RefuseUnacked();
  if (view.m_Type != PACKET_CNODEDATA) return 1;
  return TakeView(view, record);
}

int32_t CCommNode::RecvMatchedView(const SPacketView& view, SCommNodeRecord& record) {
  if (!m_Initialised) return 0;
  if (m_InAckMode && !m_InAcked) return RefuseUnacked();
  return Accept(record, view.m_NodeType, view.m_SessionIndex, view.m_pData, view.m_DataSize);
}

int32_t CCommNode::RecvRunRecord(const SPacketView& view) {
  if (!m_Initialised || (m_InAckMode && !m_InAcked) || HooksReceives() || m_Log || view.m_DataSize > kSmallPayload) {
    SCommNodeRecord record;
    return RecvMatchedView(view, record);
  }
  return SessionLets(view.m_NodeType, view.m_SessionIndex) ? QueueSmall(view.m_pData, view.m_DataSize) : 1;
}

int32_t CCommNode::TakeView(const SPacketView& view, SCommNodeRecord& record) {
  if (view.m_NodeId != m_NodeId) return xCommError("CCommNode::RecvIncomingFromComm:idOut != nodeId");
  if (!view.m_pName || !m_pName) return 0;
  if (!HasName(view.m_pName, view.m_NameSize)) return 1;
  return Accept(record, view.m_NodeType, view.m_SessionIndex, view.m_pData, view.m_DataSize);
}

int32_t CCommNode::RecvFromNode(uint32_t senderType, uint32_t session, const void* data, uint32_t size) {
  if (!m_Initialised) return 0;
  if (m_InAckMode && !m_InAcked) return RefuseUnacked();
  SCommNodeRecord record;
  return Accept(record, senderType, session, data, size);
}

int32_t CCommNode::RefuseUnacked() const {
  return xCommError("CCommNode::RecvIncomingFromComm:Old data not acked (id:%u name:%s type:%u objectname:%s", m_NodeId,
                    m_pName ? m_pName : "", m_NodeType, GetObjName());
}

bool CCommNode::SessionLets(uint32_t senderType, uint32_t session) {
  if (senderType == CNODE_SERVER && m_NodeType == CNODE_CLIENT) {
    if (session) m_SessionIndex = session;
    return true;
  }
  return senderType != CNODE_CLIENT || m_NodeType != CNODE_SERVER || !m_SessionIndex || session == m_SessionIndex;
}

int32_t CCommNode::Accept(SCommNodeRecord& record, uint32_t senderType, uint32_t session, const void* data,
                          uint32_t dataSize) {
  if (!SessionLets(senderType, session)) return 1;

  const void* payload = data;
  uint32_t payloadSize = dataSize;
  int32_t deliver = 1;
  if (HooksReceives() && !m_pRecvHook(this, payload, payloadSize, deliver)) return 0;
  if (!deliver) return 1;
  if (m_Log) Log("\n>READ< ", payload, payloadSize);
  return QueuePayload(record, payload, payloadSize);
}

// The queue keeps a NUL behind every payload, so that it can be read as text safely.
int32_t CCommNode::QueuePayload(SCommNodeRecord& record, const void* payload, uint32_t size) {
  if (record.m_pBlock && payload == record.m_pBlock && size == record.m_Size) {
    if (!Enqueue(record.m_pBlock, size, 0)) return 0;
    record.m_pBlock = nullptr;
    return 1;
  }
  if (size <= kSmallPayload) return QueueSmall(payload, size);
  auto* block = static_cast<uint8_t*>(::operator new(uint64_t{size} + 1, std::nothrow));
  if (!block) return 0;
  CopyPayload(block, payload, size);
  if (Enqueue(block, size, 0)) return 1;
  xFree(block);
  return 0;
}

// A payload sent without data is zeros, as on a link.
void CCommNode::CopyPayload(uint8_t* to, const void* payload, uint32_t size) {
  if (size && payload)
    std::memcpy(to, payload, size);
  else
    std::memset(to, 0, size);
  to[size] = 0;
}

int32_t CCommNode::QueueSmall(const void* payload, uint32_t size) {
  if (!SmallRoomFor(size + 1)) return 0;
  const size_t at = m_SmallUsed;
  if (!Enqueue(nullptr, size, static_cast<uint32_t>(at))) return 0;
  CopyPayload(m_pSmall + at, payload, size);
  m_SmallUsed = at + size + 1;
  return 1;
}

// Before the room grows, the small payloads still waiting move to its front: the room then stays
// about as large as what waits at one time, however long the stream.
bool CCommNode::SmallRoomFor(size_t size) {
  if (m_SmallUsed + size <= m_SmallRoom) return true;
  MoveSmallDown();
  if (m_SmallUsed + size <= m_SmallRoom) return true;
  const size_t room = std::max<size_t>({m_SmallRoom * 2, m_SmallUsed + size, 4096});
  auto* grown = static_cast<uint8_t*>(::operator new(room, std::nothrow));
  if (!grown) return false;
  if (m_SmallUsed) std::memcpy(grown, m_pSmall, m_SmallUsed);
  // The room that holds lent bytes is the first one outgrown during the lend.
  if (m_SmallPinned && !m_pOutgrownSmall)
    m_pOutgrownSmall = m_pSmall;
  else
    xFree(m_pSmall);
  m_pSmall = grown;
  m_SmallRoom = room;
  return true;
}

void CCommNode::MoveSmallDown() {
  if (m_SmallPinned) return;
  size_t from = m_SmallUsed;
  for (size_t i = m_FirstWaiting; i < m_Waiting.size(); ++i)
    if (!m_Waiting[i].m_pData) {
      from = m_Waiting[i].m_Offset;
      break;
    }
  if (!from) return;
  std::memmove(m_pSmall, m_pSmall + from, m_SmallUsed - from);
  m_SmallUsed -= from;
  for (size_t i = m_FirstWaiting; i < m_Waiting.size(); ++i)
    if (!m_Waiting[i].m_pData) m_Waiting[i].m_Offset -= static_cast<uint32_t>(from);
}

// The entry is built where it goes, from the values themselves: a copy of one built on the
// caller's stack stalled on reading back what had just been written there, once per record.
bool CCommNode::Enqueue(uint8_t* data, uint32_t size, uint32_t offset) {
  // Room taken by packets already read is used again before the queue grows.
  if (m_FirstWaiting && m_Waiting.size() == m_Waiting.capacity()) {
    m_Waiting.erase(m_Waiting.begin(), m_Waiting.begin() + static_cast<std::ptrdiff_t>(m_FirstWaiting));
    m_FirstWaiting = 0;
  }
  try {
    m_Waiting.emplace_back(SCommNodePacket{data, size, 0, offset});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// ---- log ("commnode.log") ----

void CCommNode::Log(const char* tag, const void* data, uint32_t size) {
  if (!m_Log) return;
  FILE* f = xCommOpenLog(m_pLogFileName ? m_pLogFileName : kDefaultLogName);
  if (!f) return;
  std::fputs(kSeparator, f);
  std::fputs(kSeparator, f);
  std::fputs(tag, f);
  std::fprintf(f, "  | Object name: %s", m_pObjName ? m_pObjName : "No objectname is available");
  std::fprintf(f, "  | Node name: %s", m_pName ? m_pName : "No nodename is available");
  std::fprintf(f, "  | Node id: %u", m_NodeId);
  std::fprintf(f, "  | Node type: %s\n\n", TypeText(m_NodeType));
  std::fprintf(f, "Timestamp: %u", xGetTime());
  std::fprintf(f, "  |   Address: %lu\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
  if (data) {
    std::fputs("\n-\n", f);
    xCommLogOwnBytes(f, this, data, size);
    std::fputs("\n-\n", f);
  }
  std::fputs(kSeparator, f);
  std::fputs(kSeparator, f);
  std::fclose(f);
}
