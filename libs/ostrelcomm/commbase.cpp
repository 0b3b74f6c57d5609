/*
 * One end of a link between this side's comm nodes and a far side, with the server bases and their
 * global lists. Outgoing packets pass the send hook into the send queue, or are written straight
 * into room a derived link lends, and SendHandler moves the queue to the socket out-list. Read
 * packets wait in the socket in-list, some with their payload kept apart, until RecvHandler hands
 * each on by type: far-side node registrations counted per entry, raw data to the receive queue,
 * node data to the local nodes of the same id and name. A per-link ping timer answers and sends
 * pings through packets left in that in-list. Registering a local node queues a register packet
 * before the node is listed.
 */
#include "ostrelcomm/commbase.h"

#include <cstring>
#include <new>

#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/timers.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtext.h"
#include "ostrelcomm/packet.h"
#include "ostrelcomm/packetcache.h"

namespace {

constexpr char kDefaultObjName[] = "default comm object";
constexpr char kDefaultLogName[] = "comm.log";
constexpr char kStars[] = "********************************************";  // 44
constexpr char kDefaultServerName[] = "default commserver object";
// Period of the ping timer's calls; when a ping actually goes out is decided by m_PingInterval in
// PingHandler.
constexpr uint32_t kPingPeriod = 1000;


// The cast checks nothing; node fields are read only through getters that report success.
SXPacketCNode* AsNode(SXPacket* packet) { return static_cast<SXPacketCNode*>(packet); }

// A payload read apart from its node header, which stands in the socket in-list.
struct SApartPayload {
  // The key TakeApartPayload matches, by pointer, against the header taken from the in-list.
  const SXPacket* m_pHead;
  uint8_t* m_pPayload;
  uint32_t m_Size;
};

// Gives 0 unless GetPacketSize writes a size.
uint32_t StatedSize(const SXPacket* packet) {
  uint32_t size = 0;
  packet->GetPacketSize(size);
  return size;
}

// A client pairs with a server or any, a server with a client or any, and any with all three; an
// unknown asked type pairs with nothing. Asked CNODE_CLIENT against known CNODE_CLIENT gives
// false.
bool TypesPair(uint32_t asked, uint32_t known) {
  switch (asked) {
    case CNODE_ANY: return known == CNODE_ANY || known == CNODE_SERVER || known == CNODE_CLIENT;
    case CNODE_CLIENT: return known == CNODE_ANY || known == CNODE_SERVER;
    case CNODE_SERVER: return known == CNODE_ANY || known == CNODE_CLIENT;
    default: return false;
  }
}

// Replaces a heap text; on failure the field is left cleared.
int32_t ReplaceText(char*& field, char* text) {
  // The old text is freed first and the new pointer stored even when null, so a failed copy leaves
  // the field null and gives 0.
  xFree(field);
  field = text;
  return text != nullptr;
}

}  // namespace

// Calls PingHandler once per kPingPeriod. When PingHandler gives 0 (not connected, or a packet
// could not be queued) the timer removes itself and clears m_PingTimerActive, after which
// RecvHandler no longer leaves ping packets in the in-list. m_pPingTimer stays set, so
// StartPingTimer does not add the timer again.
class CCommPingTimer : public CTimer {
 public:
  explicit CCommPingTimer(CCommBase* link) : m_pLink(link) {}
  void TimerHandler(uint32_t) override {
    // A time-out is only reported; the link stays as it is.
    int32_t timedOut = 0;
    if (m_pLink->PingHandler(timedOut)) return;
    RemoveTimer(kPingPeriod);
    m_pLink->m_PingTimerActive = 0;
  }

 private:
  CCommBase* m_pLink;
};

// Both hooks start as PassPacket, which WritesInPlace and TakeInPlace test for by identity.
CCommBase::CCommBase()
    : m_pObjName(xStrdup(kDefaultObjName)),
      m_pLogFileName(xStrdup(kDefaultLogName)),
      m_pSendHook(PassPacket),
      m_pRecvHook(PassPacket) {}

// Leaves the four global client lists before Cleanup detaches the nodes and frees the queues.
// Deleting the ping timer removes its timer through CTimer's destructor.
CCommBase::~CCommBase() {
  if (glb) {
    for (CLList* list : {glb->m_pLocalClientCommList, glb->m_pRemoteClientCommList,
                         glb->m_pStartedLocalClientList, glb->m_pStartedRemoteClientList})
      xCommRemoveFromList(list, this);
  }
  Cleanup();
  delete m_pPingTimer;
  xFree(m_pObjName);
  xFree(m_pLogFileName);
  xCommSetLogFilter(this, nullptr);
}

CCommRemoteClientBase::~CCommRemoteClientBase() { xFree(m_pRemoteHost); }

// ---- configuration ----

void CCommBase::SetPacketTypes(int32_t acceptRaw, int32_t acceptNode) {
  m_AcceptRaw = acceptRaw;
  m_AcceptNode = acceptNode;
}

// A null hook restores PassPacket, so a hook is never null and the in-place paths can return.
void CCommBase::SetPacketCallbackSend(TCommPacketHook hook) { m_pSendHook = hook ? hook : PassPacket; }
void CCommBase::SetPacketCallbackRecv(TCommPacketHook hook) { m_pRecvHook = hook ? hook : PassPacket; }

int32_t CCommBase::SetObjName(const char* name) {
  if (!ReplaceText(m_pObjName, xStrdup(name ? name : kDefaultObjName)))
    return xCommError("CCommBase::SetObjName: Unable to allocate memory");
  return 1;
}

int32_t CCommBase::SetObjName(const char* base, const char* suffix) {
  if (!ReplaceText(m_pObjName, xCommFormatName("%s%s", base ? base : "", suffix ? suffix : "")))
    return xCommError("CCommBase::SetObjName: Unable to allocate memory");
  return 1;
}

int32_t CCommBase::SetObjName(const char* base, uint32_t n) {
  if (!ReplaceText(m_pObjName, xCommFormatName("%s%u", base ? base : "", n)))
    return xCommError("CCommBase::SetObjName: Unable to allocate memory");
  return 1;
}

int32_t CCommBase::SetObjName(const char* base, const char* suffix, uint32_t n) {
  if (!ReplaceText(m_pObjName, xCommFormatName("%s%s%u", base ? base : "", suffix ? suffix : "", n)))
    return xCommError("CCommBase::SetObjName: Unable to allocate memory");
  return 1;
}

int32_t CCommBase::SetLogFileName(const char* name) {
  if (!ReplaceText(m_pLogFileName, xStrdup(name ? name : kDefaultLogName)))
    return xCommError("CCommBase::SetLogFileName: Unable to allocate memory");
  return 1;
}

// ---- this-side nodes ----

int32_t CCommBase::HasCommNode(const CCommNode* node) const { return xCommInList(&m_ThisSideNodes, node); }

// Gives 1 with nothing sent for a node already registered. The register packet is queued before
// the node is listed; when listing or the node's AddCommObject fails, the node leaves the list and
// the packet is taken out of the send queue and freed.
int32_t CCommBase::RegisterCommNode(CCommNode* node) {
  if (!node || !m_AcceptNode) return 0;
  if (HasCommNode(node)) return 1;
  SXPacket* packet = BuildPacket(PACKET_REGISTERCNODE, node->GetId(), node->GetName(), node->GetType(), 0,
                                 nullptr, 0);
  if (!packet) return 0;
  if (!m_SendQue.InsertLast(packet)) {
    xFree(packet);
    return 0;
  }
  QueuesChanged();
  LogData(">Add commnode to comm (thissidenode)<", node->GetName(), static_cast<uint32_t>(std::strlen(node->GetName() ? node->GetName() : "")));
  if (m_ThisSideNodes.InsertLast(node)) {
    LogData(">Sending packet (register comm node)<", packet, StatedSize(packet));
    if (node->AddCommObject(this)) return 1;
    xCommRemoveFromList(&m_ThisSideNodes, node);
  }
  xCommRemoveFromList(&m_SendQue, packet);
  xFree(packet);
  return 0;
}

// Gives 1 for any node that was registered, even when the far side could not be told.
int32_t CCommBase::UnregisterCommNode(CCommNode* node) {
  if (!node || !m_AcceptNode) return 0;
  if (!HasCommNode(node)) return 0;
  // Without memory for the packet the far side is not told, but the node still leaves, so that
  // neither side keeps a pointer to the other.
  SXPacket* packet = BuildPacket(PACKET_UNREGISTERCNODE, node->GetId(), node->GetName(), node->GetType(), 0,
                                 nullptr, 0);
  if (packet && !m_SendQue.InsertLast(packet)) {
    xFree(packet);
    packet = nullptr;
  }
  if (packet) {
    QueuesChanged();
    LogData(">Sending packet (unregister comm node)<", packet, StatedSize(packet));
  }
  ForgetCommNode(node);
  LogData(">Remove commNode fromcomm (thissidenode)<", nullptr, 0);
  return 1;
}

// Cuts both directions: the node drops this link and this link drops the node.
void CCommBase::ForgetCommNode(CCommNode* node) {
  node->DeleteCommObject(this);
  xCommRemoveFromList(&m_ThisSideNodes, node);
}

// Walks a snapshot and checks membership again for each entry, so one that left the list during
// the walk is not forgotten twice; KillAll then drops whatever entries remain.
void CCommBase::DetachFromNodes() {
  for (void* p : CCommSnapshot(&m_ThisSideNodes))
    if (HasCommNode(static_cast<CCommNode*>(p))) ForgetCommNode(static_cast<CCommNode*>(p));
  m_ThisSideNodes.KillAll();
}

// ---- other-side nodes ----

// Far-side names compare without regard to case, for registering and unregistering alike.
SOtherSideNode* CCommBase::FindOtherSideNode(uint32_t id, uint32_t type, const char* name, uint32_t nameSize) {
  for (CNode* n = m_OtherSideNodes.HeadNode(); n; n = n->m_pNext) {
    auto* entry = static_cast<SOtherSideNode*>(n->m_pData);
    if (entry->m_NodeId != id || entry->m_NodeType != type) continue;
    if (entry->m_NameLength != nameSize) continue;
    if (xStrnicmp(entry->m_pName, name, nameSize) == 0) return entry;
  }
  return nullptr;
}

// Ignores the type and compares the name with xCommSameBytes on the stored length.
bool CCommBase::KnowsOtherSideNode(uint32_t id, const char* name, uint32_t nameSize) const {
  for (CNode* n = m_OtherSideNodes.HeadNode(); n; n = n->m_pNext) {
    const auto* entry = static_cast<const SOtherSideNode*>(n->m_pData);
    if (entry->m_NodeId == id && xCommSameBytes(entry->m_pName, entry->m_NameLength, name, nameSize)) return true;
  }
  return false;
}

// A second registration of the same id, type and name only raises the count; a new entry starts
// with one reference and its name length taken from the stored copy.
int32_t CCommBase::AddOtherSideNode(const SXPacketCNode* packet) {
  uint32_t id, type, nameSize;
  if (!packet->GetNodeId(id) || !packet->GetNodeType(type) || !packet->GetNodeNameSize(nameSize)) return 0;
  const char* name = packet->GetNodeName();
  if (!name) return 0;
  if (SOtherSideNode* entry = FindOtherSideNode(id, type, name, nameSize)) {
    ++entry->m_RefCount;
    return 1;
  }
  auto* entry = new (std::nothrow) SOtherSideNode{id, type, xStrndup(name, nameSize), 1, 0};
  if (entry && entry->m_pName) entry->m_NameLength = static_cast<uint32_t>(std::strlen(entry->m_pName));
  if (!entry || !entry->m_pName || !m_OtherSideNodes.InsertLast(entry)) {
    if (entry) xFree(entry->m_pName);
    delete entry;
    return 0;
  }
  LogData(">Add commnode to comm (othersidenode)<", name, nameSize);
  LogData(">RECV:Comm node register<", nullptr, 0);
  return 1;
}

// An entry goes only when its count reaches zero: registered twice and unregistered once, it stays
// with a count of 1. An unknown entry is ignored.
void CCommBase::RemoveOtherSideNode(const SXPacketCNode* packet) {
  uint32_t id, type, nameSize;
  if (!packet->GetNodeId(id) || !packet->GetNodeType(type) || !packet->GetNodeNameSize(nameSize)) return;
  const char* name = packet->GetNodeName();
  if (!name) return;
  SOtherSideNode* entry = FindOtherSideNode(id, type, name, nameSize);
  if (!entry || --entry->m_RefCount) return;
  xCommRemoveFromList(&m_OtherSideNodes, entry);
  xFree(entry->m_pName);
  delete entry;
}

void CCommBase::FreeOtherSideNodes() {
  for (void* p : CCommSnapshot(&m_OtherSideNodes)) {
    auto* entry = static_cast<SOtherSideNode*>(p);
    xFree(entry->m_pName);
    delete entry;
  }
  m_OtherSideNodes.KillAll();
}

// Announces this link's far-side nodes on target. Not connected gives 1 with nothing sent; the
// first failure gives 0, and the packets already sent stay sent.
int32_t CCommBase::SendOtherSideNodes(CCommBase* target) {
  if (!target) return 0;
  if (!m_Connected) return 1;
  for (void* p : CCommSnapshot(&m_OtherSideNodes)) {
    const auto* entry = static_cast<SOtherSideNode*>(p);
    SXPacket* packet = BuildPacket(PACKET_REGISTERCNODE, entry->m_NodeId, entry->m_pName, entry->m_NodeType, 0,
                                   nullptr, 0);
    if (!packet) return 0;
    if (!target->SendPacket(packet)) {
      xFree(packet);
      return 0;
    }
  }
  return 1;
}

// Name compared exactly, type through TypesPair, so asking for a client finds a known server.
int32_t CCommBase::HasOtherSideNode(const char* name, uint32_t nameLength, uint32_t id, uint32_t type) {
  if (!m_AcceptNode || !name) return 0;
  for (CNode* n = m_OtherSideNodes.HeadNode(); n; n = n->m_pNext) {
    const auto* entry = static_cast<SOtherSideNode*>(n->m_pData);
    if (entry->m_NodeId == id && xCommSameBytes(entry->m_pName, entry->m_NameLength, name, nameLength) &&
        TypesPair(type, entry->m_NodeType))
      return 1;
  }
  return 0;
}

// ---- data ----

int32_t CCommBase::SendPacket(SXPacket* packet) {
  if (!m_Connected || !packet) return 0;
  int32_t deliver = 1;
  if (!m_pSendHook(packet, AsNode(packet), deliver)) return 0;
  if (!deliver) {
    xFree(packet);
    return 1;
  }
  if (!m_AcceptNode && !m_AcceptRaw) return 0;
  if (!SendQueAdd(packet)) return 0;
  const uint32_t size = StatedSize(packet);
  LogData(">Sending packet<", packet, size);
  if (m_pWriteAhead && size < m_WriteAheadBelow && (m_SendQueBytes += size) >= m_WriteAheadAt) m_pWriteAhead(this);
  return 1;
}

// In ack mode one raw packet is outstanding at a time: SendBuilt clears m_OutAcked and further raw
// data is refused until it is set again.
int32_t CCommBase::SendRawData(const void* data, uint32_t size) {
  if (!m_Connected || (m_OutAckMode && !m_OutAcked) || !m_AcceptRaw) return 0;
  return SendBuilt(BuildPacket(PACKET_RAWDATA, 0, nullptr, 0, 0, data, size));
}

// Takes ownership: a packet that cannot be sent is freed; a failed build arrives as null and gives
// 0.
int32_t CCommBase::SendBuilt(SXPacket* packet) {
  if (!packet) return 0;
  if (!SendPacket(packet)) {
    xFree(packet);
    return 0;
  }
  m_OutAcked = 0;
  return 1;
}

// Takes the oldest raw-data packet and leaves packets of other types queued; a packet whose type
// cannot be read ends the search with 0.
int32_t CCommBase::RecvRawData(void*& data, uint32_t& size) {
  for (CNode* n = m_RecvQue.HeadNode(); n; n = n->m_pNext) {
    auto* packet = static_cast<SXPacket*>(n->m_pData);
    uint8_t type;
    if (!packet->GetPacketType(type)) return 0;
    if (type != PACKET_RAWDATA) continue;
    uint8_t t;
    uint32_t id, nodeType, session;
    const char* name;
    if (!ExtractPacket(packet, t, id, name, nodeType, session, data, size)) return 0;
    xCommRemoveFromList(&m_RecvQue, packet);
    xFree(packet);
    return 1;
  }
  return 0;
}

// A link that does not accept nodes reports 1 with nothing queued.
int32_t CCommBase::SendCommNodeData(const char* name, uint32_t id, uint32_t type, uint32_t sessionIndex,
                                    const void* data, uint32_t size) {
  if (!m_Connected) return 0;
  if (!m_AcceptNode) return 1;
  if (!name) return 0;
  return SendNodeData(name, static_cast<uint32_t>(std::strlen(name)), id, type, sessionIndex, data, size);
}

// Only a node registered on this side with this id and name can send. The base WriteRoom lends no
// room, so here the packet is always built and queued unless a derived link lends room.
int32_t CCommBase::SendNodeData(const char* name, uint32_t nameLength, uint32_t id, uint32_t type,
                                uint32_t sessionIndex, const void* data, uint32_t size) {
  if (!m_Connected) return 0;
  if (!m_AcceptNode) return 1;
  if (!StandsHere(id, name, nameLength)) return 0;
  if (WritesInPlace()) {
    const uint32_t whole = NodePacketSize(PACKET_CNODEDATA, nameLength, type, size);
    if (uint8_t* at = whole ? WriteRoom(whole) : nullptr) {
      WriteNodePacket(at, whole, PACKET_CNODEDATA, id, name, nameLength, type, sessionIndex, data);
      // The link that handed out the room has told the wait set already.
      m_OutAcked = 0;
      return 1;
    }
  }
  return SendBuilt(BuildNodePacket(PACKET_CNODEDATA, id, name, nameLength, type, sessionIndex, data, size));
}

// Gives the number of records sent, which stops at the first failure. With five records, in-place
// batches of three and then none send the last two one by one; if the fifth fails the result is 4.
int32_t CCommBase::SendNodeRun(const char* name, uint32_t nameLength, uint32_t id, uint32_t type,
                               uint32_t sessionIndex, const SCommLentPayload* run, int32_t count) {
  if (!m_Connected) return 0;
  if (!m_AcceptNode) return count;
  if (!StandsHere(id, name, nameLength)) return 0;
  const SNodeHead head{name, nameLength, id, type, sessionIndex};
  int32_t sent = 0;
  while (sent < count && WritesInPlace()) {
    const int32_t written = WriteNodeRun(head, run + sent, count - sent);
    if (!written) break;
    sent += written;
  }
  // What found no room goes the way of a single record, queued from the first that did not fit.
  for (; sent < count; ++sent)
    if (!SendNodeData(name, nameLength, id, type, sessionIndex, run[sent].m_pData, run[sent].m_Size)) break;
  return sent;
}

// Matches the sender by id and name among this side's nodes, whatever their type.
bool CCommBase::StandsHere(uint32_t id, const char* name, uint32_t nameLength) const {
  for (CNode* n = m_ThisSideNodes.HeadNode(); n; n = n->m_pNext) {
    const auto* node = static_cast<CCommNode*>(n->m_pData);
    if (node->GetId() == id && node->HasName(name, nameLength)) return true;
  }
  return false;
}

// Writing in place is allowed only when every record would otherwise pass the default hook
// unchanged, no log is kept and nothing queued could be overtaken.
bool CCommBase::WritesInPlace() const { return m_pSendHook == PassPacket && !m_Log && !m_SendQue.HeadNode(); }

// The records that together fit one room are written into it at once, the node header written out
// for the first and copied for the rest.
int32_t CCommBase::WriteNodeRun(const SNodeHead& head, const SCommLentPayload* run, int32_t count) {
  const uint32_t below = WriteRoomBelow();
  uint64_t room = 0;
  int32_t taken = 0;
  for (; taken < count; ++taken) {
    const uint32_t whole = NodePacketSize(PACKET_CNODEDATA, head.m_NameLength, head.m_Type, run[taken].m_Size);
    if (!whole || room + whole >= below) break;
    room += whole;
  }
  uint8_t* at = taken ? WriteRoom(static_cast<uint32_t>(room)) : nullptr;
  if (!at) return 0;
  const uint8_t* first = at;
  const uint32_t headSize = PACKET_NODE_HEADER_SIZE + head.m_NameLength;
  for (int32_t i = 0; i < taken; ++i) {
    const uint32_t whole = headSize + run[i].m_Size;
    if (i == 0)
      WriteNodePacket(at, whole, PACKET_CNODEDATA, head.m_Id, head.m_pName, head.m_NameLength, head.m_Type,
                      head.m_SessionIndex, run[i].m_pData);
    else
      WriteNodePacketLike(at, whole, first, headSize, run[i].m_pData);
    at += whole;
  }
  // The link that handed out the room has told the wait set already.
  m_OutAcked = 0;
  return taken;
}

// The base lends no room, so every in-place path falls back to queued packets.
uint8_t* CCommBase::WriteRoom(uint32_t) { return nullptr; }

// Default hook: lets every packet through with deliver left at 1.
int32_t CCommBase::PassPacket(SXPacket*, SXPacketCNode*, int32_t&) { return 1; }

// Takes ownership of the packet. Register packets are routed on only when stored; unregister
// always gives 1; raw data is refused in ack mode until acknowledged and clears m_InAcked when
// queued. Node data leaves the packet the caller's, so it is released at the end like every packet
// not queued. Types this link does not accept give 0.
int32_t CCommBase::RecvPacketFromRemote(SXPacket* packet) {
  if (!packet) return 0;
  uint8_t type;
  if (!packet->GetPacketType(type)) {
    xFree(packet);
    return 0;
  }
  int32_t deliver = 1;
  if (!m_pRecvHook(packet, AsNode(packet), deliver)) {
    xFree(packet);
    return 0;
  }
  if (!deliver) {
    xFree(packet);
    return 1;
  }
  int32_t result = 0;
  if (type == PACKET_REGISTERCNODE && m_AcceptNode) {
    result = AddOtherSideNode(AsNode(packet));
    if (result) CommRouteRegisterPacket(this, packet);
  } else if (type == PACKET_UNREGISTERCNODE && m_AcceptNode) {
    RemoveOtherSideNode(AsNode(packet));
    result = 1;
  } else if (type == PACKET_RAWDATA && m_AcceptRaw) {
    if (m_InAckMode && !m_InAcked) {
      xFree(packet);
      return 0;
    }
    if (m_RecvQue.InsertLast(packet)) {
      m_InAcked = 0;
      LogData(">RECV:RawData<", nullptr, 0);
      return 1;
    }
  } else if (type == PACKET_CNODEDATA && m_AcceptNode) {
    SPacketView view;
    SCommNodeRecord record{};
    result = ViewPacket(packet, view) ? RecvNodeData(view, packet, record, NodesTakeWithoutHooks()) : 0;
  }
  // A large block read from the socket serves the next large packet.
  xCommReleasePacketBlock(packet, StatedSize(packet));
  return result;
}

// Takes ownership of head and payload. The payload is released as payloadSize + 1 bytes, computed
// in 64 bits so a maximal size cannot wrap to 0.
int32_t CCommBase::RecvNodeRecordFromRemote(SXPacket* head, uint8_t* payload, uint32_t payloadSize) {
  if (!head || !payload) {
    xFree(head);
    xFree(payload);
    return 0;
  }
  // A hook, a refusal or a route sees the packet whole, as it came.
  if (m_pRecvHook != PassPacket || !m_AcceptNode || CommNodeDataGoesOn(this, head)) {
    SXPacket* whole = JoinNodePacket(AsNode(head), payload, payloadSize);
    xFree(head);
    xCommReleasePacketBlock(payload, uint64_t{payloadSize} + 1);
    if (!whole)
      return xCommError("CCommBase::RecvNodeRecordFromRemote: no memory for the packet (classname: %s objectname: %s)",
                        GetClassNameA(), GetObjName());
    return RecvPacketFromRemote(whole);
  }
  SPacketView view;
  const bool readable = ViewPacket(head, view) != 0;
  view.m_pData = payload;
  view.m_DataSize = payloadSize;
  // Only a payload that no second node reads afterwards may be taken over.
  SCommNodeRecord record{};
  // With one matching node the block is offered; with two, each node copies and the payload is
  // released here.
  if (readable && view.m_pName && CountReceivingNodes(view.m_NodeId, view.m_pName, view.m_NameSize) == 1) {
    record.m_pBlock = payload;
    record.m_Size = payloadSize;
  }
  const bool offered = record.m_pBlock != nullptr;
  const int32_t result = readable ? RecvNodeData(view, head, record, NodesTakeWithoutHooks()) : 0;
  // A block that a node took over belongs to its queue now.
  if (!offered || record.m_pBlock) xCommReleasePacketBlock(payload, uint64_t{payloadSize} + 1);
  xFree(head);
  return result;
}

// Counts this side's nodes of this id and name, whatever their type.
int32_t CCommBase::CountReceivingNodes(uint32_t id, const char* name, uint32_t nameSize) {
  int32_t count = 0;
  for (CNode* n = m_ThisSideNodes.HeadNode(); n; n = n->m_pNext) {
    const auto* local = static_cast<const CCommNode*>(n->m_pData);
    if (local->GetId() == id && local->HasName(name, nameSize)) ++count;
  }
  return count;
}

// A node-data packet from the far side: routed on, then handed to the local nodes of its id and
// name (whatever their type; the node applies its own session rule). The packet stays the caller's.
int32_t CCommBase::RecvNodeData(const SPacketView& view, const SXPacket* whole, SCommNodeRecord& record,
                                bool hookless) {
  if (m_InAckMode && !m_InAcked) return 0;
  if (!view.m_pName) return 0;
  const bool known = KnowsOtherSideNode(view.m_NodeId, view.m_pName, view.m_NameSize);
  LogData(">RECV:Node data<", nullptr, 0);
  const int32_t routed = CommRouteNodeData(this, whole, view);
  return HandToNodes(view, record, known, routed, hookless);
}

// Gives 0 only when the node is neither known nor routed; otherwise 1, even when no local node
// accepted. Each node of the same id and name is offered the view, and a RecvMatchedView of 1
// counts as taken.
int32_t CCommBase::HandToNodes(const SPacketView& view, SCommNodeRecord& record, bool known, int32_t routed,
                               bool hookless) {
  if (!known && !routed) return 0;
  const char* name = view.m_pName;
  const uint32_t id = view.m_NodeId, nameSize = view.m_NameSize;
  bool accepted = false;
  const auto offer = [&](CCommNode* local) {
    const int32_t taken = local->GetId() == id && local->HasName(name, nameSize) ? local->RecvMatchedView(view, record) : 0;
    if (taken == 1) {
      accepted = true;
      LogData(">RECV:Node data\t- ACCEPT -<", local->GetName(), nameSize);
    } else if (m_Log) {
      const char* localName = local->GetName() ? local->GetName() : "";
      LogData(">RECV:Node data\t- DENY -<", localName, static_cast<uint32_t>(std::strlen(localName)));
    }
  };
  if (hookless) {
    // Nothing the walk calls can change the list.
    for (CNode* n = m_ThisSideNodes.HeadNode(); n; n = n->m_pNext) offer(static_cast<CCommNode*>(n->m_pData));
  } else {
    // A node's receive hook may exit nodes, which leaves this list meanwhile.
    for (void* p : CCommSnapshot(&m_ThisSideNodes))
      if (HasCommNode(static_cast<CCommNode*>(p))) offer(static_cast<CCommNode*>(p));
  }
  if (!accepted) LogData(">RECV:Node data\t- NOT SENT TO ANY NODE -<", nullptr, 0);
  m_InAcked = 0;
  return 1;
}

// True when no local node hooks its receives, so a plain walk of the list can deliver.
bool CCommBase::NodesTakeWithoutHooks() const {
  for (CNode* n = m_ThisSideNodes.HeadNode(); n; n = n->m_pNext)
    if (static_cast<const CCommNode*>(n->m_pData)->HooksReceives()) return false;
  return true;
}

// True when the in-list holds anything but ping packets left for the timer, which RecvHandler
// skips; anything else must be delivered before a packet taken in place.
bool CCommBase::InListHoldsWaiting() const {
  for (CNode* n = m_SocketInList.HeadNode(); n; n = n->m_pNext) {
    const auto* packet = static_cast<const SXPacket*>(n->m_pData);
    uint8_t type = 0;
    if (!packet->GetPacketType(type) || type != PACKET_PROTOCOL || !PingStepTakes(packet)) return true;
  }
  return false;
}

// -1 means the packet was not taken and goes the usual way. Consecutive node-data packets of one
// id, type and name, with no other packet between them, reach the cached nodes through HandToRun,
// skipping routing, lookup and log.
int32_t CCommBase::TakeInPlace(const SXPacket* packet) {
  if (m_pRecvHook != PassPacket || !m_AcceptNode || (m_InAckMode && !m_InAcked)) return -1;
  if (m_SocketInList.HeadNode() && InListHoldsWaiting()) return -1;
  SPacketView view;
  if (!ViewPacket(packet, view) || view.m_Type != PACKET_CNODEDATA || !view.m_pName) return -1;
  SInPlaceRun& run = m_InPlace;
  if (run.m_Valid && run.m_NodeId == view.m_NodeId && run.m_NodeType == view.m_NodeType &&
      xCommSameBytes(run.m_pName, run.m_NameSize, view.m_pName, view.m_NameSize)) {
    // The name points into the current packet, so it is refreshed before the next packet compares
    // against it.
    run.m_pName = view.m_pName;
    return HandToRun(view);
  }
  // Any other packet ends the run before it is routed.
  run.m_Valid = false;
  const int32_t routed = CommRouteWithoutCopies(this, view);
  // A negative route result means the route needs copies, so the packet goes the usual way.
  if (routed < 0 || !NodesTakeWithoutHooks()) return -1;
  const bool known = KnowsOtherSideNode(view.m_NodeId, view.m_pName, view.m_NameSize);
  LogData(">RECV:Node data<", nullptr, 0);
  SCommNodeRecord record;
  const int32_t result = HandToNodes(view, record, known, routed, true);
  // Without a log, the next packet of this id, type and name goes to the same nodes the same way:
  // nothing but this delivery ran, and nothing else runs until the run ends.
  if (result != 1 || m_Log) return result;
  run.m_Count = 0;
  for (CNode* n = m_ThisSideNodes.HeadNode(); n; n = n->m_pNext) {
    auto* local = static_cast<CCommNode*>(n->m_pData);
    if (local->GetId() != view.m_NodeId || !local->HasName(view.m_pName, view.m_NameSize)) continue;
    // With more than kMaxNodes receivers the run stays invalid and the delivery result stands.
    if (run.m_Count == SInPlaceRun::kMaxNodes) return result;
    run.m_pNodes[run.m_Count++] = local;
  }
  run.m_Valid = true;
  run.m_NodeId = view.m_NodeId;
  run.m_NodeType = view.m_NodeType;
  run.m_NameSize = view.m_NameSize;
  run.m_pName = view.m_pName;
  return result;
}

// No id or name check, no route and no log: TakeInPlace has already matched the packet to the run.
// Always 1.
int32_t CCommBase::HandToRun(const SPacketView& view) {
  for (int32_t i = 0; i < m_InPlace.m_Count; ++i) m_InPlace.m_pNodes[i]->RecvRunRecord(view);
  m_InAcked = 0;
  return 1;
}

// Ownership of head and payload passes here in every case: on any failure both are freed and the
// apart entry is withdrawn. The payload is recorded before the header enters the in-list, so
// RecvHandler finds it for every listed header.
int32_t CCommBase::AddReadRecord(SXPacket* head, uint8_t* payload, uint32_t payloadSize) {
  auto* apart = new (std::nothrow) SApartPayload{head, payload, payloadSize};
  if (!apart || !m_ApartPayloads.InsertLast(apart) || !m_SocketInList.InsertLast(head)) {
    if (apart) xCommRemoveFromList(&m_ApartPayloads, apart);
    delete apart;
    xFree(head);
    xFree(payload);
    return 0;
  }
  return 1;
}

// Null when the header has no payload kept apart; it is then a whole packet.
uint8_t* CCommBase::TakeApartPayload(const SXPacket* head, uint32_t& payloadSize) {
  for (CNode* n = m_ApartPayloads.HeadNode(); n; n = n->m_pNext) {
    auto* apart = static_cast<SApartPayload*>(n->m_pData);
    if (apart->m_pHead != head) continue;
    uint8_t* payload = apart->m_pPayload;
    payloadSize = apart->m_Size;
    xCommRemoveFromList(&m_ApartPayloads, apart);
    delete apart;
    return payload;
  }
  return nullptr;
}

// Nodes are detached before the queues are freed; each payload kept apart is freed through its
// entry before the entries go.
void CCommBase::Cleanup() {
  DetachFromNodes();
  FreeOtherSideNodes();
  m_SendQue.KillAllData();
  m_SendQueBytes = 0;
  m_RecvQue.KillAllData();
  m_SocketOutList.KillAllData();
  m_SocketInList.KillAllData();
  QueuesChanged();
  for (CNode* n = m_ApartPayloads.HeadNode(); n; n = n->m_pNext) xFree(static_cast<SApartPayload*>(n->m_pData)->m_pPayload);
  m_ApartPayloads.KillAllData();
}

int32_t CCommBase::SendQueAdd(SXPacket* packet) {
  if (!packet || !m_QueueNodes.InsertLast(m_SendQue, packet)) return 0;
  QueuesChanged();
  return 1;
}

// Frees the packet at the send queue's current position; 0 when there is none.
int32_t CCommBase::SendQueDelete() {
  void* packet = m_SendQue.Get();
  if (!packet) return 0;
  m_SendQue.Delete(1);
  xFree(packet);
  return 1;
}

int32_t CCommBase::RecvQueDelete() {
  void* packet = m_RecvQue.Get();
  if (!packet) return 0;
  m_RecvQue.Delete(1);
  xFree(packet);
  return 1;
}

// ---- log ----

void CCommBase::WriteLog(const char* tag, CCommBase* from, const void* data, uint32_t size) {
  if (!m_Log) return;
  FILE* f = xCommOpenLog(m_pLogFileName ? m_pLogFileName : kDefaultLogName);
  if (!f) return;
  std::fprintf(f, "%s\n%s\n%s", kStars, kStars, tag ? tag : "");
  if (from) {
    std::fprintf(f, " | From object: %s | From class: %s | To object(this): %s | To class(this): %s\n",
                 from->GetObjName(), from->GetClassNameA(), GetObjName(), GetClassNameA());
  } else {
    std::fprintf(f, " | Object name: %s | Class name: %s\n", m_pObjName ? m_pObjName : "No object name",
                 GetClassNameA());
  }
  std::fprintf(f, "Timestamp: %u  |  Address: %lu\n", xGetTime(),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
  if (data) {
    std::fputs("*********\n", f);
    xCommLogOwnBytes(f, this, data, size);
    std::fputs("\n*********\n", f);
  }
  std::fprintf(f, "%s\n%s\n\n", kStars, kStars);
  std::fclose(f);
}


// ---- registration of the link itself ----

int32_t CCommBase::RegisterClient(CLList* list, int32_t remote) {
  if (!list || !list->IfNotInsertLast(this)) return 0;
  if (!(remote ? AddRemoteCommToCommNode(this) : AddLocalCommToCommNode(this))) return 0;
  LogData(">Register<", nullptr, 0);
  return CommAnnounceOtherSideNodes(this);
}

// Logs while still registered, then leaves the node side and the list.
int32_t CCommBase::UnRegisterClient(CLList* list, int32_t remote) {
  LogData(">UnRegister<", nullptr, 0);
  if (remote)
    RemoveRemoteCommFromCommNode(this);
  else
    RemoveLocalCommFromCommNode(this);
  return xCommRemoveFromList(list, this);
}

int32_t CCommLocalClientBase::RegisterLocalClient() {
  return RegisterClient(glb ? glb->m_pLocalClientCommList : nullptr, 0);
}

int32_t CCommLocalClientBase::UnRegisterLocalClient() {
  return UnRegisterClient(glb ? glb->m_pLocalClientCommList : nullptr, 0);
}

int32_t CCommRemoteClientBase::RegisterRemoteClient() {
  return RegisterClient(glb ? glb->m_pRemoteClientCommList : nullptr, 1);
}

int32_t CCommRemoteClientBase::UnRegisterRemoteClient() {
  return UnRegisterClient(glb ? glb->m_pRemoteClientCommList : nullptr, 1);
}

// The port is set even when the host copy fails; a null host becomes an empty one.
int32_t CCommRemoteClientBase::SetRemoteLocation(const char* host, uint32_t port) {
  m_RemotePort = port;
  if (!ReplaceText(m_pRemoteHost, xStrdup(host ? host : "")))
    return xCommError("CCommRemoteClientBase::SetRemoteLocation: Unable to allocate memory");
  return 1;
}

// ---- the socket side ----

// The nodes themselves move: nothing is allocated, so nothing can fail.
int32_t CCommBase::SendHandler() {
  m_SocketOutList.AppendAll(m_SendQue);
  m_SendQueBytes = 0;
  return 1;
}

// A protocol packet stays in the in-list for PingHandler only while the timer runs, the packet
// holds a full protocol header, and it is a ping this side answers or an answer to pings it sends.
bool CCommBase::PingStepTakes(const SXPacket* packet) const {
  uint32_t size = 0;
  if (!m_PingTimerActive) return false;
  if (!packet->GetPacketSize(size) || size < PACKET_PROTOCOL_SIZE) return false;
  const uint8_t protocol = static_cast<const SXPacketProtocolHeader*>(packet)->GetProtocolType();
  return (protocol == PROTOCOL_PING && m_AnswerPings) || (protocol == PROTOCOL_PINGANSWER && m_SendPings);
}

// Each packet leaves the in-list before it is delivered, so restarting from the head never
// delivers it twice; skipped ping packets stay and are passed again. Other protocol packets and
// split packets are dropped.
int32_t CCommBase::RecvHandler() {
  CNode* n = m_SocketInList.HeadNode();
  while (n) {
    auto* packet = static_cast<SXPacket*>(n->m_pData);
    CNode* next = n->m_pNext;
    uint8_t type;
    if (!packet->GetPacketType(type))
      return xCommError("CCommBase::RecvHandler: GetPacketType failed (classname: %s objectname: %s)",
                        GetClassNameA(), GetObjName());
    if (type == PACKET_PROTOCOL && PingStepTakes(packet)) {
      n = next;
      continue;
    }
    xCommRemoveFromList(&m_SocketInList, packet);
    if (type == PACKET_PROTOCOL || type == PACKET_SPLIT) {
      if (type == PACKET_SPLIT)
        xCommError("CCommBase::RecvHandler: a split packet cannot be joined and is dropped (classname: %s objectname: %s)",
                   GetClassNameA(), GetObjName());
      xFree(packet);
      n = next;
      continue;
    }
    uint32_t payloadSize = 0;
    uint8_t* payload = TakeApartPayload(packet, payloadSize);
    if (!(payload ? RecvNodeRecordFromRemote(packet, payload, payloadSize) : RecvPacketFromRemote(packet)))
      return xCommError("CCommBase::RecvHandler: RecvPacketFromRemote failed (classname: %s objectname: %s)",
                        GetClassNameA(), GetObjName());
    // Delivery may have run hooks that touched the list; start again from its head.
    n = m_SocketInList.HeadNode();
  }
  return 1;
}

// ---- ping ----

void CCommBase::StartPingTimer() {
  if (m_pPingTimer) return;
  m_pPingTimer = new (std::nothrow) CCommPingTimer(this);
  if (m_pPingTimer && m_pPingTimer->AddTimer(kPingPeriod)) m_PingTimerActive = 1;
}

// Answering and sending pings share one timer per link.
void CCommBase::SetPingClient(uint8_t flag) {
  m_AnswerPings = flag;
  if (flag) StartPingTimer();
}

void CCommBase::SetPingServer(uint32_t flag) {
  m_SendPings = flag != 0;
  if (flag) StartPingTimer();
}

// Goes to the front of the out-list, ahead of data already moved there.
int32_t CCommBase::QueueProtocolPacket(uint8_t protocolType) {
  SXPacket* packet = BuildProtocolPacket(protocolType);
  if (!packet) return 0;
  if (!m_SocketOutList.InsertFirst(packet)) {
    xFree(packet);
    return 0;
  }
  QueuesChanged();
  return 1;
}

// Gives 1 at once when pings are off, and 0 when not connected, which stops the timer. Each ping
// taken from the in-list gets one answer. The first ping goes out at once, later ones once
// m_PingInterval has passed and no answer is awaited. With an interval of 5000 and a time-out of
// 15000 ms, an unanswered ping sends no new one and sets timedOut on every call from 15000 ms on.
int32_t CCommBase::PingHandler(int32_t& timedOut) {
  timedOut = 0;
  if (!m_AnswerPings && !m_SendPings) return 1;
  if (!m_Connected) return 0;
  int32_t pings = 0, answers = 0;
  for (void* p : CCommSnapshot(&m_SocketInList)) {
    auto* packet = static_cast<SXPacket*>(p);
    uint8_t type;
    uint32_t size;
    if (!packet->GetPacketType(type) || !packet->GetPacketSize(size)) return 0;
    if (type != PACKET_PROTOCOL || size < PACKET_PROTOCOL_SIZE) continue;
    const uint8_t protocol = static_cast<SXPacketProtocolHeader*>(packet)->GetProtocolType();
    if (protocol == PROTOCOL_PING && m_AnswerPings)
      ++pings;
    else if (protocol == PROTOCOL_PINGANSWER && m_SendPings)
      ++answers;
    else
      continue;
    xCommRemoveFromList(&m_SocketInList, packet);
    xFree(packet);
  }
  if (pings) {
    for (int32_t i = 0; i < pings; ++i)
      if (!QueueProtocolPacket(PROTOCOL_PINGANSWER)) return 0;
    NonBlockedHandler();
  }
  if (m_SendPings) {
    if (answers) m_AwaitingAnswer = 0;
    const uint32_t now = xGetTime();
    if (m_Connected && (!m_PingSent || (xTimeDiff(m_LastPingTime, now) >= m_PingInterval && !m_AwaitingAnswer))) {
      if (!QueueProtocolPacket(PROTOCOL_PING)) return 0;
      m_PingSent = 1;
      m_AwaitingAnswer = 1;
      m_LastPingTime = now;
      NonBlockedHandler();
    }
    if (m_AwaitingAnswer && xTimeDiff(m_LastPingTime, xGetTime()) >= m_PingTimeout) timedOut = 1;
  }
  return 1;
}

// ---- servers ----

CCommBaseServer::CCommBaseServer() : m_pObjName(xStrdup(kDefaultServerName)), m_pCallback(nullptr) {
  SetCallbackFunction(nullptr, nullptr, 0);
}

CCommBaseServer::~CCommBaseServer() { xFree(m_pObjName); }

// A null name gives kDefaultObjName, not kDefaultServerName.
int32_t CCommBaseServer::SetObjName(const char* name) {
  if (!ReplaceText(m_pObjName, xStrdup(name ? name : kDefaultObjName)))
    return xCommError("CCommBaseServer::SetObjName: Unable to allocate memory");
  return 1;
}

int32_t CCommBaseServer::SetObjName(const char* base, const char* suffix) {
  if (!ReplaceText(m_pObjName, xCommFormatName("%s%s", base ? base : "", suffix ? suffix : "")))
    return xCommError("CCommBaseServer::SetObjName: Unable to allocate memory");
  return 1;
}

int32_t CCommBaseServer::SetObjName(const char* base, uint32_t n) {
  if (!ReplaceText(m_pObjName, xCommFormatName("%s%u", base ? base : "", n)))
    return xCommError("CCommBaseServer::SetObjName: Unable to allocate memory");
  return 1;
}

int32_t CCommBaseServer::SetObjName(const char* base, const char* suffix, uint32_t n) {
  if (!ReplaceText(m_pObjName, xCommFormatName("%s%s%u", base ? base : "", suffix ? suffix : "", n)))
    return xCommError("CCommBaseServer::SetObjName: Unable to allocate memory");
  return 1;
}

void CCommBaseServer::SetCallbackFunction(TCommAcceptCallback callback, void* user, int32_t value) {
  m_pCallback = callback ? callback : [](CCommBaseServer*, void*, int32_t) -> int32_t { return 0; };
  m_pCallbackUser = user;
  m_CallbackValue = value;
}

// Gives 0 without calling while the server is not running.
int32_t CCommBaseServer::ExecuteCallback() { return m_Running ? m_pCallback(this, m_pCallbackUser, m_CallbackValue) : 0; }

namespace {

CLList* ServerList(bool local) {
  if (!glb) return nullptr;
  return local ? glb->m_pLocalServerCommList : glb->m_pRemoteServerCommList;
}

CLList* StartedServerList(bool local) {
  if (!glb) return nullptr;
  return local ? glb->m_pStartedLocalServerList : glb->m_pStartedRemoteServerList;
}

// Leaves both the registered and the started list of its kind.
void LeaveServerLists(CCommBaseServer* server, bool local) {
  xCommRemoveFromList(ServerList(local), server);
  xCommRemoveFromList(StartedServerList(local), server);
}

}  // namespace

CCommLocalServerBase::~CCommLocalServerBase() { LeaveServerLists(this, true); }
CCommRemoteServerBase::~CCommRemoteServerBase() { LeaveServerLists(this, false); }

// 0 when the globals or the list are absent.
int32_t CCommLocalServerBase::RegisterLocalServer() {
  CLList* list = ServerList(true);
  return list && list->IfNotInsertLast(this) ? 1 : 0;
}

int32_t CCommLocalServerBase::UnRegisterLocalServer() { return xCommRemoveFromList(ServerList(true), this); }

int32_t CCommRemoteServerBase::RegisterRemoteServer() {
  CLList* list = ServerList(false);
  return list && list->IfNotInsertLast(this) ? 1 : 0;
}

int32_t CCommRemoteServerBase::UnRegisterRemoteServer() { return xCommRemoveFromList(ServerList(false), this); }
