// A node: a named, typed endpoint. Two nodes of equal id and name and complementary types (client
// and server) form a conversation: what one sends reaches the other, first inside the process and
// then over every connected link the sender stands on. Received packets wait in the node's queue
// until the owner takes them.
//
// The node is itself the outgoing KCBL record: the owner calls SendInit, builds the record with
// the KCBL operations on the node and sends it with SendKCBLPacket. A received record is read into
// m_RecvKCBL by RecvKCBLPacket and released with RecvKCBLFree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ostrel/containers/llist.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrelcomm/commtext.h"
#include "ostrelcomm/packet.h"

class CCommBase;
class CCommNode;

// Packet hook of a node: sees each payload sent or received and may replace it (the replacement
// stays the hook's). 0 fails the call; clearing deliver drops the payload with success.
using TCommNodeHook = int32_t (*)(CCommNode* node, const void*& data, uint32_t& size, int32_t& deliver);

// One received payload, followed by a NUL byte not counted in size: in a block of its own
// (m_pData), or among the node's small payloads (m_pData null, at m_Offset there).
struct SCommNodePacket {
  uint8_t* m_pData;
  uint32_t m_Size;
  uint8_t m_Seen;
  uint32_t m_Offset;
};

// One payload of a run: lent by CCommNode::RecvRunLent (its bytes, then a NUL not counted in
// size), or given to CCommNode::SendRun.
struct SCommLentPayload {
  const void* m_pData;
  uint32_t m_Size;
};

// What goes with a node-data packet on its way to the nodes: when its payload lies apart from its
// header in a block of its own (the payload's bytes, then a NUL), the one node to queue it may take
// that block over instead of copying it.
struct SCommNodeRecord {
  uint8_t* m_pBlock = nullptr;  // the payload's own block when a node may take it; null once taken
  uint32_t m_Size = 0;          // the payload's size in it
};

class CCommNode : public CKCBL {
 public:
  CCommNode();
  virtual ~CCommNode();
  CCommNode(const CCommNode&) = delete;
  CCommNode& operator=(const CCommNode&) = delete;

  // ---- naming and set-up; 1, or 0 when memory runs out ----
  int32_t SetId(uint32_t id);
  int32_t SetName(const char* name);
  int32_t SetName(const char* base, const char* suffix);
  // base, then "_<n>" for each of a, b, c that is not 0.
  int32_t SetName(const char* base, uint32_t a, uint32_t b, uint32_t c);
  int32_t SetName(const char* base, const char* suffix, uint32_t a, uint32_t b, uint32_t c);
  int32_t SetObjName(const char* name);
  int32_t SetObjName(const char* base, const char* suffix);
  int32_t SetObjName(const char* base, uint32_t n);
  int32_t SetObjName(const char* base, const char* suffix, uint32_t n);
  // A null name restores "commnode.log".
  int32_t SetLogFileName(const char* name);
  void SetLog(int32_t flag) { m_Log = flag; }

  uint32_t GetId() const { return m_NodeId; }
  const char* GetName() const { return m_pName; }
  // 1 when the name is these length bytes exactly.
  bool HasName(const char* name, size_t length) const {
    return m_pName && xCommSameBytes(m_pName, m_NameLength, name, length);
  }
  uint32_t GetType() const { return m_NodeType; }
  const char* GetObjName() const { return m_pObjName ? m_pObjName : ""; }
  uint32_t GetSessionIndex() const { return m_SessionIndex; }
  int32_t IsPrivate() const { return m_Private; }
  int32_t IsInitialised() const { return m_Initialised; }

  void SetPrivate(int32_t flag) { m_Private = flag; }
  // Non-zero sets the session index to 1, zero to 0 (none).
  void SetUseSessionIndex(int32_t flag) { m_SessionIndex = flag ? 1 : 0; }
  // On a server node that uses session indices: the next index (after 4294967295 comes 1), and
  // every packet still waiting is dropped.
  void NewSessionIndex();
  void SetDebugSessionIndex(int32_t flag) { m_DebugSession = flag; }

  void SetPacketCallbackSend(TCommNodeHook hook);
  void SetPacketCallbackRecv(TCommNodeHook hook);
  // 1 when a receive hook other than the default is set: a packet handed to the node may then run
  // the application's code.
  bool HooksReceives() const { return m_pRecvHook != PassPayload; }

  void SetInAckMode(int32_t flag) { m_InAckMode = flag; }
  void SetOutAckMode(int32_t flag) { m_OutAckMode = flag; }
  void AckInData() { m_InAcked = 1; }
  void AckOutData() { m_OutAcked = 1; }

  // Enters the node registry and registers the node on every client link that accepts nodes; a
  // failure leaves it nowhere. type is CNODE_ANY, CNODE_SERVER or CNODE_CLIENT.
  int32_t InitCommNode(uint32_t type);
  // Drops waiting packets, unregisters from every link, leaves the registry, and forgets the
  // name and object name.
  void ExitCommNode();

  // Kept by the links: the links the node stands on.
  int32_t AddCommObject(CCommBase* link);
  int32_t DeleteCommObject(CCommBase* link);
  int32_t HasCommObject(const CCommBase* link) const;

  // The incoming record, filled by RecvKCBLPacket.
  CKCBL m_RecvKCBL;

  // ---- sending: SendInit, then the record or the block ----
  // Opens a send and clears the outgoing record.
  int32_t SendInit();
  // Closes an open send without sending, its record freed: a record begun for what then had
  // nothing to say leaves the node free for the next send.
  void AbandonSend() {
    Free();
    CloseSend();
  }
  // Exports the record and sends the text; the record is freed and the send closed whatever the
  // outcome.
  int32_t SendKCBLPacket();
  int32_t SendKCBLPacket(CKCBL* record);
  // Sends an exported text or byte block: to matching nodes of the process, then on every
  // connected link. A failure leaves the send open.
  int32_t SendPacket(const void* data, uint32_t size);
  // Sends a run of payloads in order, each as SendInit and SendPacket would: the number sent, the
  // run ending at the first that fails. The outgoing record is cleared; 0 while a send is open. A
  // run of small records over one link goes out as one: a header written once, one wake of the
  // wait set, as many records per write as the link gathers.
  int32_t SendRun(const SCommLentPayload* run, int32_t count);

  // ---- receiving ----
  int32_t IsDataAvailable() const;
  // Takes the first waiting packet and reads it, no further than its size, into m_RecvKCBL, with
  // the cursor on the first item. The record is then held until RecvKCBLFree.
  int32_t RecvKCBLPacket();
  // Takes the first waiting packet whose record passes the test, leaving every other packet where
  // it waits for its own reader; the record is then held until RecvKCBLFree, the cursor on its
  // first item. 0 when no packet passes (a packet that cannot be read never does).
  using TRecordTest = bool (*)(CKCBL& record, void* user);
  int32_t RecvKCBLPacketIf(TRecordTest test, void* user);
  void RecvKCBLFree();
  // Hands the first waiting block (freed by the caller with xFree; a NUL follows its size bytes).
  int32_t RecvPacket(void*& data, uint32_t& size);
  // Takes the first waiting payload and lends it where it lies (a NUL follows its size bytes):
  // the bytes stay put until RecvFree, the next receive, or the node's exit, whatever arrives or
  // leaves meanwhile. A stream of records then costs no block per record.
  int32_t RecvPacketLent(const void*& data, uint32_t& size);
  // Takes up to max waiting payloads at once, in order, and lends them all as RecvPacketLent lends
  // one, until RecvFree, the next receive or the node's exit: a stream of records then costs one
  // call per run instead of three per record. The number taken, 0 when none waits. A run ends
  // behind a payload that has a block of its own, and (snooping) before one not yet snooped.
  int32_t RecvRunLent(SCommLentPayload* run, int32_t max);
  void RecvFree();
  int32_t NumWaitingPackets() const { return static_cast<int32_t>(m_Waiting.size() - m_FirstWaiting); }

  // ---- snooping: a second reader that sees each packet before the owner ----
  void SnoopSetSnooping(int32_t flag) { m_Snoop = flag; }
  int32_t SnoopIsDataAvailable() const;
  // Reads the first waiting packet into m_RecvKCBL without taking it, and marks it seen.
  int32_t SnoopRecvKCBLPacket();
  void SnoopFreeKCBL();
  int32_t SnoopRecvPacket(void*& data, uint32_t& size);
  void SnoopFree();
  int32_t SnoopDeletePacket();

  // The entry by which other nodes of the process and the links hand a node packet to this node.
  int32_t RecvIncomingFromComm(SXPacket* packet);
  // The same for a node packet a link has read into view (its payload may lie apart); a queued
  // payload takes record.m_pBlock over when it is offered and holds exactly that payload.
  int32_t RecvIncomingView(const SPacketView& view, SCommNodeRecord& record);
  // The same for a view whose id and name are known to be this node's.
  int32_t RecvMatchedView(const SPacketView& view, SCommNodeRecord& record);
  // The same for a record of a run a link hands on where it read it (no block to take over): a
  // small payload for a node without hooks or log goes straight to the queue.
  int32_t RecvRunRecord(const SPacketView& view);

 protected:
  // The first waiting packet, or null.
  SCommNodePacket* FirstWaiting() const;
  // The payload's bytes (a NUL follows them).
  const uint8_t* Bytes(const SCommNodePacket& packet) const;
  // Gives a small payload a block of its own (it keeps its place); false without memory.
  bool OwnBlock(SCommNodePacket& packet);
  // Takes the waiting packet at position n (0 is the first) out of the queue; its block, if it
  // has one, is then the caller's.
  void TakeWaiting(size_t n);
  // Takes the first count waiting packets out of the queue, as TakeWaiting(0) count times.
  void TakeFirst(size_t count);
  // The same, its block freed.
  void DropWaiting(size_t n);
  void FreeWaiting();
  // Ends a lend: what held the lent bytes is released or used again.
  void EndLend();
  // Reads a payload into m_RecvKCBL with the cursor on its first item.
  int32_t ImportRecord(const SCommNodePacket& packet);
  int32_t MayTake() const { return !m_InAckMode || m_InAcked; }
  void CloseSend() { m_SendOpen = 0; }
  void Log(const char* tag, const void* data, uint32_t size);

  int32_t m_Initialised = 0;
  int32_t m_NameSet = 0;
  int32_t m_IdSet = 0;
  int32_t m_Private = 1;
  // The waiting packets from m_FirstWaiting on, kept by value.
  std::vector<SCommNodePacket> m_Waiting;
  size_t m_FirstWaiting = 0;
  // The small payloads' bytes, one after another, each with its NUL: queueing one takes no block,
  // and the application's RecvPacket gets a fresh block just before it frees the one it took last.
  uint8_t* m_pSmall = nullptr;
  size_t m_SmallUsed = 0;
  size_t m_SmallRoom = 0;
  // While a small payload is lent, its bytes neither move nor are written over: the room only
  // grows at its end, and the room it outgrew waits here for the lend's end.
  bool m_SmallPinned = false;
  uint8_t* m_pOutgrownSmall = nullptr;
  // The block of a lent payload that had one of its own.
  uint8_t* m_pLentBlock = nullptr;
  int32_t m_Snoop = 0;
  CLList m_CommList;
  char* m_pObjName = nullptr;
  char* m_pLogFileName = nullptr;
  int32_t m_Log = 0;
  uint32_t m_NodeId = 0;
  char* m_pName = nullptr;
  size_t m_NameLength = 0;
  uint32_t m_SessionIndex = 0;
  int32_t m_DebugSession = 0;
  uint32_t m_NodeType = CNODE_NONE;
  int32_t m_InAcked = 1;
  int32_t m_OutAcked = 1;
  int32_t m_InAckMode = 1;
  int32_t m_OutAckMode = 1;
  int32_t m_RecordHeld = 0;
  int32_t m_SendOpen = 0;
  TCommNodeHook m_pSendHook;
  TCommNodeHook m_pRecvHook;

 private:
  // The default hooks: they change nothing.
  static int32_t PassPayload(CCommNode* node, const void*& data, uint32_t& size, int32_t& deliver);
  // The nodes of this node's id and name as the index had them at m_PeersGeneration.
  const std::vector<CCommNode*>* m_pPeers = nullptr;
  uint64_t m_PeersGeneration = 0;

  // To the nodes of the registry nodes.
  void DeliverInProcess(const CLList& nodes, const void* data, uint32_t size);
  // The nodes of the registry nodes with this node's id and name, kept until the index changes.
  const std::vector<CCommNode*>& Peers(const CLList& nodes);
  // 1 when a send reaches no node of the process (none other of this id and name).
  bool AloneInProcess(const CLList& nodes) {
    const std::vector<CCommNode*>& peers = Peers(nodes);
    return peers.empty() || (peers.size() == 1 && peers.front() == this);
  }
  // Hands the run to the one link the node stands on when nothing else may see the records on
  // their way: the number the link took, or -1 when the run must go record by record.
  int32_t SendRunOnLink(const SCommLentPayload* run, int32_t count);
  bool Register(CLList& nodes);
  void Unregister();
  int32_t Reindex();
  // The receive step of both entries once the packet is known to be node data.
  int32_t TakeView(const SPacketView& view, SCommNodeRecord& record);
  // A payload from a node of this process of this node's id and name, of that type and session
  // index: what RecvIncoming does with the packet that node would build, without building and
  // reading one.
  int32_t RecvFromNode(uint32_t senderType, uint32_t session, const void* data, uint32_t size);
  // The rest of the receive step once the packet is known to be for this node.
  int32_t Accept(SCommNodeRecord& record, uint32_t senderType, uint32_t session, const void* data, uint32_t dataSize);
  int32_t RefuseUnacked() const;
  // The session rule: false when a payload from a node of that type and session index is
  // dropped; a client adopts a server's index.
  bool SessionLets(uint32_t senderType, uint32_t session);
  // Queues a payload: the record's own block when it holds exactly these bytes, else a copy.
  int32_t QueuePayload(SCommNodeRecord& record, const void* payload, uint32_t size);
  int32_t QueueSmall(const void* payload, uint32_t size);
  void MoveSmallDown();
  // Room for size more bytes of small payloads; false without memory.
  bool SmallRoomFor(size_t size);
  void ForgetSmall();
  static void CopyPayload(uint8_t* to, const void* payload, uint32_t size);
  // Queues a payload: its own block (data), or the small payload at offset; false without memory.
  bool Enqueue(uint8_t* data, uint32_t size, uint32_t offset);
  int32_t SendOnLinks(const void* data, uint32_t size);
  void LeaveLinks();
  int32_t SetText(char*& field, const char* text, const char* what);
};
