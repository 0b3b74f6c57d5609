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

int32_t PassPayload(CCommNode*, const void*&, uint32_t&, int32_t&) { return 1; }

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
  if (!m_pSendHook(this, payload, payloadSize, deliver)) return 0;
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
  if (!m_pName) return;
  const CCommNodeIndex& index = CCommNodeIndex::Of(&nodes);
  const uint64_t generation = CCommNodeIndex::Generation();
  if (m_PeersGeneration != generation) {
    m_pPeers = &index.Find(m_NodeId, m_pName);
    m_PeersGeneration = generation;
  }
  const std::vector<CCommNode*>& peers = *m_pPeers;
  if (peers.empty() || (peers.size() == 1 && peers.front() == this)) return;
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
  const bool plain = std::all_of(peers.begin(), peers.end(),
                                 [](const CCommNode* node) { return node->m_pRecvHook == PassPayload; });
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

int32_t CCommNode::SendOnLinks(const void* data, uint32_t size) {
  for (void* p : CCommSnapshot(&m_CommList)) {
    if (!xCommInList(&m_CommList, p)) continue;
    auto* link = static_cast<CCommBase*>(p);
    if (m_Private && !link->IsPrivate()) continue;
    if (!m_pName || !link->IsConnected()) continue;
    if (!link->SendCommNodeData(m_pName, m_NodeId, m_NodeType, m_SessionIndex, data, size)) return 0;
  }
  return 1;
}

// ---- receiving ----

namespace {
// A queue that held a burst gives its room back once it runs empty.
constexpr size_t kKeptQueueRoom = 1024;

// The block of the last payload that a node read and dropped itself, kept (up to a small size) for
// the next payload that fits it: a stream of small records between the nodes of one process then
// takes no allocation per record. Blocks handed to the application are not kept: it frees them.
class CSpareBlock {
 public:
  ~CSpareBlock() { xFree(m_pBlock); }
  uint8_t* Take(uint64_t bytes) {
    if (!m_pBlock || bytes > m_Size) return nullptr;
    uint8_t* block = m_pBlock;
    m_pBlock = nullptr;
    return block;
  }
  // Keeps the larger of the block and the one kept (records of a stream grow by a digit now and
  // then), unless it is too large to keep; frees the other. bytes is what it holds at least.
  void Give(uint8_t* block, uint64_t bytes) {
    if (bytes > kMaxKept || (m_pBlock && m_Size >= bytes)) return xFree(block);
    xFree(m_pBlock);
    m_pBlock = block;
    m_Size = bytes;
  }

 private:
  static constexpr uint64_t kMaxKept = 4096;
  uint8_t* m_pBlock = nullptr;
  uint64_t m_Size = 0;
};
CSpareBlock g_SpareBlock;
}  // namespace

SCommNodePacket* CCommNode::FirstWaiting() const {
  return m_FirstWaiting < m_Waiting.size() ? const_cast<SCommNodePacket*>(&m_Waiting[m_FirstWaiting]) : nullptr;
}

bool CCommNode::TakeFirst(SCommNodePacket& packet) {
  const SCommNodePacket* first = FirstWaiting();
  if (!first) return false;
  packet = *first;
  TakeWaiting(0);
  return true;
}

void CCommNode::TakeWaiting(size_t n) {
  if (n == 0)
    ++m_FirstWaiting;
  else
    m_Waiting.erase(m_Waiting.begin() + static_cast<std::ptrdiff_t>(m_FirstWaiting + n));
  if (m_FirstWaiting < m_Waiting.size()) return;
  m_Waiting.clear();
  m_FirstWaiting = 0;
  if (m_Waiting.capacity() > kKeptQueueRoom) std::vector<SCommNodePacket>().swap(m_Waiting);
}

void CCommNode::FreeWaiting() {
  SCommNodePacket entry;
  while (TakeFirst(entry)) xFree(entry.m_pData);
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
      !m_RecvKCBL.Import(reinterpret_cast<const char*>(packet.m_pData), static_cast<int32_t>(packet.m_Size))) {
    m_RecvKCBL.Free();
    return 0;
  }
  return 1;  // the cursor stands on the first item of the main chunk
}

int32_t CCommNode::RecvKCBLPacket() {
  m_RecvKCBL.Free();
  if (!MayTake()) return 0;
  SCommNodePacket entry;
  if (!TakeFirst(entry)) return 0;
  const int32_t ok = ImportRecord(entry);
  g_SpareBlock.Give(entry.m_pData, uint64_t{entry.m_Size} + 1);
  m_RecordHeld = ok;
  return ok;
}

int32_t CCommNode::RecvKCBLPacketIf(TRecordTest test, void* user) {
  m_RecvKCBL.Free();
  if (!test || !MayTake()) return 0;
  // The test may not queue or take packets on this node, but the index stays valid if it does.
  for (size_t n = 0; m_FirstWaiting + n < m_Waiting.size(); ++n) {
    const SCommNodePacket entry = m_Waiting[m_FirstWaiting + n];
    if (m_Snoop && !entry.m_Seen) break;  // the snooper has not looked at it yet
    if (!ImportRecord(entry) || !test(m_RecvKCBL, user)) continue;
    if (m_FirstWaiting + n >= m_Waiting.size() || m_Waiting[m_FirstWaiting + n].m_pData != entry.m_pData) break;
    TakeWaiting(n);
    xFree(entry.m_pData);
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

int32_t CCommNode::RecvPacket(void*& data, uint32_t& size) {
  if (!MayTake()) return 0;
  SCommNodePacket entry;
  if (!TakeFirst(entry)) return 0;
  data = entry.m_pData;
  size = entry.m_Size;
  m_RecordHeld = 1;
  return 1;
}

int32_t CCommNode::SnoopIsDataAvailable() const {
  if (!m_Snoop || m_RecordHeld) return 0;
  const SCommNodePacket* first = FirstWaiting();
  return first && !first->m_Seen;
}

int32_t CCommNode::SnoopRecvPacket(void*& data, uint32_t& size) {
  if (!m_Snoop || !MayTake()) return 0;
  SCommNodePacket* first = FirstWaiting();
  if (!first) return 0;
  data = first->m_pData;
  size = first->m_Size;
  first->m_Seen = 1;
  return 1;
}

void CCommNode::SnoopFree() {
  if (m_Snoop) m_RecordHeld = 0;
}

int32_t CCommNode::SnoopDeletePacket() {
  if (!m_Snoop) return 0;
  SCommNodePacket first;
  if (!TakeFirst(first)) return 0;
  xFree(first.m_pData);
  return 1;
}

int32_t CCommNode::RecvIncomingFromComm(SXPacket* packet) {
  SCommNodeRecord record{static_cast<const SXPacketCNode*>(packet), nullptr, 0, nullptr};
  return RecvIncoming(record, true);
}

int32_t CCommNode::RecvIncomingRecord(SCommNodeRecord& record) { return RecvIncoming(record, false); }

int32_t CCommNode::RecvIncoming(SCommNodeRecord& record, bool payloadInside) {
  if (!m_Initialised) return 0;
  if (m_InAckMode && !m_InAcked) return RefuseUnacked();
  const SXPacketCNode* node = record.m_pHead;
  uint8_t type;
  if (!node || !node->GetPacketType(type))
    return xCommError("CCommNode::RecvIncomingFromComm:GetPacketType failed (id:%u name:%s type:%u objectname:%s",
                      m_NodeId, m_pName ? m_pName : "", m_NodeType, GetObjName());
  if (type != PACKET_CNODEDATA) return 1;
  uint32_t id, nameSize;
  if (!node->GetNodeId(id)) return 0;
  if (id != m_NodeId) return xCommError("CCommNode::RecvIncomingFromComm:idOut != nodeId");
  const char* name = node->GetNodeName();
  if (!name || !m_pName || !node->GetNodeNameSize(nameSize)) return 0;
  if (!xCommSameName(m_pName, name, nameSize)) return 1;

  uint8_t viewType;
  uint32_t viewId, senderType, session, inside;
  const char* viewName;
  const void* view;
  if (!ViewPacket(node, viewType, viewId, viewName, senderType, session, view, inside)) return 0;
  if (viewType != PACKET_CNODEDATA || viewId != m_NodeId || !xCommSameName(m_pName, viewName, nameSize)) return 0;
  const void* data = payloadInside ? view : record.m_pPayload;
  const uint32_t dataSize = payloadInside ? inside : record.m_PayloadSize;
  return Accept(record, senderType, session, data, dataSize);
}

int32_t CCommNode::RecvFromNode(uint32_t senderType, uint32_t session, const void* data, uint32_t size) {
  if (!m_Initialised) return 0;
  if (m_InAckMode && !m_InAcked) return RefuseUnacked();
  SCommNodeRecord record{nullptr, static_cast<const uint8_t*>(data), size, nullptr};
  return Accept(record, senderType, session, data, size);
}

int32_t CCommNode::RefuseUnacked() const {
  return xCommError("CCommNode::RecvIncomingFromComm:Old data not acked (id:%u name:%s type:%u objectname:%s", m_NodeId,
                    m_pName ? m_pName : "", m_NodeType, GetObjName());
}

int32_t CCommNode::Accept(SCommNodeRecord& record, uint32_t senderType, uint32_t session, const void* data,
                          uint32_t dataSize) {
  if (senderType == CNODE_SERVER && m_NodeType == CNODE_CLIENT) {
    if (session) m_SessionIndex = session;
  } else if (senderType == CNODE_CLIENT && m_NodeType == CNODE_SERVER && m_SessionIndex &&
             session != m_SessionIndex) {
    return 1;
  }

  const void* payload = data;
  uint32_t payloadSize = dataSize;
  int32_t deliver = 1;
  if (!m_pRecvHook(this, payload, payloadSize, deliver)) return 0;
  if (!deliver) return 1;
  if (m_Log) Log("\n>READ< ", payload, payloadSize);
  return QueuePayload(record, payload, payloadSize);
}

// The queue keeps a NUL behind every payload, so that it can be read as text safely.
int32_t CCommNode::QueuePayload(SCommNodeRecord& record, const void* payload, uint32_t size) {
  uint8_t* block = nullptr;
  if (record.m_pBlock && payload == record.m_pBlock && size == record.m_PayloadSize) {
    block = record.m_pBlock;
  } else {
    block = g_SpareBlock.Take(uint64_t{size} + 1);
    if (!block) block = static_cast<uint8_t*>(::operator new(uint64_t{size} + 1, std::nothrow));
    if (!block) return 0;
    // A payload sent without data is zeros, as on a link.
    if (size && payload)
      std::memcpy(block, payload, size);
    else
      std::memset(block, 0, size);
    block[size] = 0;
  }
  if (!Enqueue(SCommNodePacket{block, size, 0})) {
    if (block != record.m_pBlock) xFree(block);
    return 0;
  }
  if (block == record.m_pBlock) record.m_pBlock = nullptr;
  return 1;
}

bool CCommNode::Enqueue(const SCommNodePacket& packet) {
  // Room taken by packets already read is used again before the queue grows.
  if (m_FirstWaiting && m_Waiting.size() == m_Waiting.capacity()) {
    m_Waiting.erase(m_Waiting.begin(), m_Waiting.begin() + static_cast<std::ptrdiff_t>(m_FirstWaiting));
    m_FirstWaiting = 0;
  }
  try {
    m_Waiting.push_back(packet);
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
