/*
 * Builds, reads and copies packet blocks laid out as packet.h describes, taking every block from
 * xCommAllocPacketBlock. The builders size a packet first (NodePacketSize) and then write it
 * (WriteNodePacket), so a caller may write into a block of its own and get the same bytes. Readers
 * judge a header by its stated size against the block's bounds and g_MaxPacketSize, which
 * xSetMaxPacketSize changes for every later build and check. ViewPacket validates once and hands
 * out pointers into the packet, while ExtractPacket adds a NUL-terminated heap copy of the
 * payload.
 */
#include "ostrelcomm/packet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ostrel/base/types.h"
#include "ostrelcomm/packetcache.h"

// The header struct must be exactly the 12 wire bytes, so that offsets and sizeof agree.
static_assert(sizeof(SXPacket) == PACKET_HEADER_SIZE);
// Alignment 1 lets a record be cast onto any byte of a stream buffer.
static_assert(alignof(SXPacketCNode) == 1);

namespace {

uint32_t g_MaxPacketSize = PACKET_DEFAULT_MAX_SIZE;

// Node header layout: id at 12, session index at 16, node type at 20, name size at 24, name at 28;
// the name's NUL makes PACKET_NODE_HEADER_SIZE 29 plus the name's length.
constexpr uint32_t kNodeIdOffset = 12;
constexpr uint32_t kSessionOffset = 16;
constexpr uint32_t kNodeTypeOffset = 20;
constexpr uint32_t kNameSizeOffset = 24;
constexpr uint32_t kNameOffset = 28;
// The four UID words follow the protocol type byte at 12: 13 + 16 ends at 29, the block size the
// GetUID answer needs.
constexpr uint32_t kUidOffset = 13;
constexpr uint32_t kUidBytes = 16;

bool IsNodePacketType(uint8_t type) {
  return type == PACKET_CNODEDATA || type == PACKET_REGISTERCNODE || type == PACKET_UNREGISTERCNODE;
}

bool IsNodeType(uint32_t type) { return type >= CNODE_ANY && type <= CNODE_CLIENT; }

// The same big-endian size field that RawSize reads (bytes 8 to 11), read from raw bytes without a
// packet object.
uint32_t ReadSize(const uint8_t* p) {
  return uint32_t{p[8]} << 24 | uint32_t{p[9]} << 16 | uint32_t{p[10]} << 8 | p[11];
}

uint8_t* NewBlock(uint64_t size) {
  // Callers pass 64-bit sums; anything above 32 bits could not be stated in the size field, so it
  // is refused before allocating.
  if (size > UINT32_MAX) return nullptr;
  return static_cast<uint8_t*>(xCommAllocPacketBlock(size));
}

// A payload without data is zeros: no heap bytes left over from earlier use go out on the wire.
void FillPayload(uint8_t* to, const void* data, uint32_t size) {
  if (!size) return;
  if (data)
    std::memcpy(to, data, size);
  else
    std::memset(to, 0, size);
}

}  // namespace

void xSetMaxPacketSize(uint32_t size) {
  // 0 restores the default instead of making every packet invalid.
  g_MaxPacketSize = size ? size : PACKET_DEFAULT_MAX_SIZE;
}

uint32_t xGetMaxPacketSize() { return g_MaxPacketSize; }

// ---- header ----

void SXPacket::SXPacket_Init() {
  // Zeroes magic, type and split bytes, so ValidateHeader rejects the packet until MakePacket
  // writes the magic and a type.
  std::memset(Bytes(), 0, 8);
  WriteU32(8, PACKET_HEADER_SIZE);
}

void SXPacket::MakePacket(uint8_t type, uint32_t size) {
  std::memcpy(m_Magic, "PCKT", 4);
  m_PacketType = type;
  m_SplitIndex = 0;
  m_MaxSplitIndex = 0;
  m_SplitId = 0;
  WriteU32(8, size);
}

int32_t SXPacket::GetSplitIndex(uint8_t& index) const {
  if (!ValidateHeader()) return 0;
  index = m_SplitIndex;
  return 1;
}

int32_t SXPacket::GetMaxSplitIndex(uint8_t& index) const {
  if (!ValidateHeader()) return 0;
  index = m_MaxSplitIndex;
  return 1;
}

int32_t SXPacket::GetSplitId(uint8_t& id) const {
  if (!ValidateHeader()) return 0;
  id = m_SplitId;
  return 1;
}

int32_t SXPacket::GetDataPtr(void*& data) {
  if (!ValidateHeader()) return 0;
  data = Bytes() + PACKET_HEADER_SIZE;
  return 1;
}

int32_t SXPacket::GetFullHeaderSize(uint32_t& size) const {
  if (!ValidateHeader()) return 0;
  size = PACKET_HEADER_SIZE;
  return 1;
}

int32_t SXPacket::MakeNewPacket(SXPacket*& out) const {
  // Copies the stated size unvalidated, relying on a block always holding its stated size.
  const uint32_t size = RawSize();
  uint8_t* block = NewBlock(size);
  if (!block) return 0;
  std::memcpy(block, Bytes(), size);
  out = reinterpret_cast<SXPacket*>(block);
  return 1;
}

// ---- node header ----

void SXPacketCNode::SXPacketCNode_Init() {
  SXPacket_Init();
  SetNodeType(0);
  SetNodeId(0);
  SetNodeSessionIndex(0);
  SetNodeNameSize(0);
  Bytes()[kNameOffset] = 0;
}

// Sizes are compared in 64 bits so that no name size can wrap the test.
int32_t SXPacketCNode::ValidateNodeHeader() const {
  if (!ValidateHeader() || !IsNodePacketType(m_PacketType)) return 0;
  const uint64_t size = RawSize();
  if (size < PACKET_NODE_HEADER_SIZE) return 0;
  // With 32 bits a name size of 0xFFFFFFF0 plus 29 would wrap to 13 and pass; in 64 bits it stays
  // above any stated size.
  if (size < uint64_t{ReadU32(kNameSizeOffset)} + PACKET_NODE_HEADER_SIZE) return 0;
  return IsNodeType(ReadU32(kNodeTypeOffset));
}

int32_t SXPacketCNode::GetNodeId(uint32_t& id) const {
  if (!ValidateNodeHeader()) return 0;
  id = ReadU32(kNodeIdOffset);
  return 1;
}

int32_t SXPacketCNode::GetNodeSessionIndex(uint32_t& index) const {
  if (!ValidateNodeHeader()) return 0;
  index = ReadU32(kSessionOffset);
  return 1;
}

int32_t SXPacketCNode::GetNodeType(uint32_t& type) const {
  if (!ValidateNodeHeader()) return 0;
  const uint32_t t = ReadU32(kNodeTypeOffset);
  if (!IsNodeType(t)) return 0;
  type = t;
  return 1;
}

int32_t SXPacketCNode::GetNodeNameSize(uint32_t& size) const {
  if (!ValidateNodeHeader()) return 0;
  size = ReadU32(kNameSizeOffset);
  return 1;
}

const char* SXPacketCNode::GetNodeName() const {
  if (!ValidateNodeHeader()) return nullptr;
  const uint32_t n = ReadU32(kNameSizeOffset);
  // Safe to read: the check above gives size >= name size + 29, so offset 28 + name size lies
  // inside the block.
  if (Bytes()[kNameOffset + n] != 0) return nullptr;
  return reinterpret_cast<const char*>(Bytes() + kNameOffset);
}

int32_t SXPacketCNode::GetFullNodeHeaderSize(uint32_t& size) const {
  if (!ValidateNodeHeader()) return 0;
  size = ReadU32(kNameSizeOffset) + PACKET_NODE_HEADER_SIZE;
  return 1;
}

int32_t SXPacketCNode::GetNodeDataPtr(void*& data) {
  if (!ValidateNodeHeader()) return 0;
  data = Bytes() + PACKET_NODE_HEADER_SIZE + ReadU32(kNameSizeOffset);
  return 1;
}

void SXPacketCNode::SetNodeName(const char* name) {
  const size_t n = std::strlen(name);
  // Writing only at the stored length puts the NUL at 28 + size, inside a block sized for that
  // name.
  if (n != ReadU32(kNameSizeOffset)) return;
  std::memcpy(Bytes() + kNameOffset, name, n + 1);
}

// ---- protocol records ----

void SXPacketProtocolHeader::SXPacketProtocolHeader_Init() {
  SXPacket_Init();
  SetProtocolType(0);
}

void SXPacketProtocolPing::SXPacketProtocolPing_Init() {
  SXPacketProtocolHeader_Init();
  // MakePacket leaves byte 12 alone and sets the size to 13, so the protocol type written next is
  // the only byte after the header.
  MakePacket(PACKET_PROTOCOL, PACKET_PROTOCOL_SIZE);
  SetProtocolType(PROTOCOL_PING);
}

void SXPacketProtocolPingAnswer::SXPacketProtocolPingAnswer_Init() {
  SXPacketProtocolHeader_Init();
  MakePacket(PACKET_PROTOCOL, PACKET_PROTOCOL_SIZE);
  SetProtocolType(PROTOCOL_PINGANSWER);
}

void SXPacketProtocolGetUID::SXPacketProtocolGetUID_Init() {
  SXPacketProtocolHeader_Init();
  // Unlike the ping records, no MakePacket here: the magic stays zero and the size 12 until one is
  // called.
  SetProtocolType(PROTOCOL_GETUID);
}

void SXPacketProtocolGetUIDAnswer::SXPacketProtocolGetUIDAnswer_Init() {
  SXPacketProtocolHeader_Init();
  SetProtocolType(PROTOCOL_GETUIDANSWER);
  std::memset(Bytes() + kUidOffset, 0, kUidBytes);
}

void SXPacketProtocolGetUIDAnswer::SetUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  WriteU32(kUidOffset, a);
  WriteU32(kUidOffset + 4, b);
  WriteU32(kUidOffset + 8, c);
  WriteU32(kUidOffset + 12, d);
}

// ---- builders ----

SXPacket* BuildPacket(uint8_t packetType, uint32_t nodeId, const char* name, uint32_t nodeType,
                      uint32_t sessionIndex, const void* data, uint32_t dataSize) {
  if (packetType == PACKET_RAWDATA) {
    // In 64 bits a dataSize near UINT32_MAX cannot wrap past the maximum-size test.
    const uint64_t size = uint64_t{dataSize} + PACKET_HEADER_SIZE;
    if (size > g_MaxPacketSize) return nullptr;
    uint8_t* block = NewBlock(size);
    if (!block) return nullptr;
    auto* packet = reinterpret_cast<SXPacket*>(block);
    packet->SXPacket_Init();
    packet->MakePacket(PACKET_RAWDATA, static_cast<uint32_t>(size));
    FillPayload(block + PACKET_HEADER_SIZE, data, dataSize);
    return packet;
  }
  if (!name) name = "";
  // Other types get a zero name length; NodePacketSize then returns 0 for them, so the result is
  // null.
  const size_t n = IsNodePacketType(packetType) ? std::strlen(name) : 0;
  // Clamping keeps a huge strlen from wrapping to a small length; the maximum-size test then
  // refuses it.
  return BuildNodePacket(packetType, nodeId, name, static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX)), nodeType,
                         sessionIndex, data, dataSize);
}

uint32_t NodePacketSize(uint8_t packetType, uint32_t nameLength, uint32_t nodeType, uint32_t dataSize) {
  if (!IsNodePacketType(packetType) || !IsNodeType(nodeType)) return 0;
  const uint64_t size = uint64_t{nameLength} + dataSize + PACKET_NODE_HEADER_SIZE;
  return size > g_MaxPacketSize ? 0 : static_cast<uint32_t>(size);
}

void WriteNodePacket(uint8_t* block, uint32_t size, uint8_t packetType, uint32_t nodeId, const char* name,
                     uint32_t nameLength, uint32_t nodeType, uint32_t sessionIndex, const void* data) {
  if (!name) name = "";
  auto* packet = reinterpret_cast<SXPacketCNode*>(block);
  packet->MakePacket(packetType, size);
  packet->SetNodeId(nodeId);
  packet->SetNodeSessionIndex(sessionIndex);
  packet->SetNodeType(nodeType);
  packet->SetNodeNameSize(nameLength);
  // Names are short: copied here rather than through a call.
  for (uint32_t i = 0; i < nameLength; ++i) block[kNameOffset + i] = static_cast<uint8_t>(name[i]);
  block[kNameOffset + nameLength] = 0;
  const uint32_t head = PACKET_NODE_HEADER_SIZE + nameLength;
  // size is nameLength + dataSize + 29, so size - head is dataSize: name "ab" with 10 data bytes
  // gives size 41, head 31, payload 10.
  FillPayload(block + head, data, size - head);
}

void WriteNodePacketLike(uint8_t* block, uint32_t size, const uint8_t* head, uint32_t headSize, const void* data) {
  std::memcpy(block, head, headSize);
  // The copied head still states its source's size; only that field is rewritten.
  reinterpret_cast<SXPacket*>(block)->SetPacketSize(size);
  FillPayload(block + headSize, data, size - headSize);
}

SXPacket* BuildNodePacket(uint8_t packetType, uint32_t nodeId, const char* name, uint32_t nameLength,
                          uint32_t nodeType, uint32_t sessionIndex, const void* data, uint32_t dataSize) {
  const uint32_t size = NodePacketSize(packetType, nameLength, nodeType, dataSize);
  if (!size) return nullptr;
  uint8_t* block = NewBlock(size);
  if (!block) return nullptr;
  WriteNodePacket(block, size, packetType, nodeId, name, nameLength, nodeType, sessionIndex, data);
  return reinterpret_cast<SXPacket*>(block);
}

SXPacket* BuildProtocolPacket(uint8_t protocolType) {
  // Only the two 13-byte records are built here; GETUID types and any other byte give null.
  if (protocolType != PROTOCOL_PING && protocolType != PROTOCOL_PINGANSWER) return nullptr;
  uint8_t* block = NewBlock(PACKET_PROTOCOL_SIZE);
  if (!block) return nullptr;
  if (protocolType == PROTOCOL_PING)
    reinterpret_cast<SXPacketProtocolPing*>(block)->SXPacketProtocolPing_Init();
  else
    reinterpret_cast<SXPacketProtocolPingAnswer*>(block)->SXPacketProtocolPingAnswer_Init();
  return reinterpret_cast<SXPacket*>(block);
}

namespace {

// A copy of size bytes with a NUL behind them, so that text payloads can be read as C strings.
void* CopyPayload(const uint8_t* from, uint32_t size) {
  // The extra byte holds the NUL; the sum is 64-bit so a size of UINT32_MAX is refused by NewBlock
  // rather than wrapping to 0.
  auto* copy = NewBlock(uint64_t{size} + 1);
  if (!copy) return nullptr;
  if (size) std::memcpy(copy, from, size);
  copy[size] = 0;
  return copy;
}

}  // namespace

// The checks of ValidateHeader and ValidateNodeHeader, made once on the bytes.
int32_t ViewPacket(const SXPacket* packet, SPacketView& view) {
  if (!packet) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(packet);
  const uint8_t type = bytes[4];
  const uint32_t size = ReadSize(bytes);
  // The same tests as ValidateHeader, made on the bytes so the size is read only once.
  if (size < PACKET_HEADER_SIZE || size > g_MaxPacketSize || type < PACKET_RAWDATA || type > PACKET_SPLIT ||
      std::memcmp(bytes, "PCKT", 4) != 0)
    return 0;
  if (type == PACKET_RAWDATA) {
    // Reset first so a raw view carries zero node fields and a null name rather than what the
    // caller's view held.
    view = SPacketView{};
    view.m_Type = type;
    view.m_pData = bytes + PACKET_HEADER_SIZE;
    view.m_DataSize = size - PACKET_HEADER_SIZE;
    return 1;
  }
  if (!IsNodePacketType(type) || size < PACKET_NODE_HEADER_SIZE) return 0;
  const auto* node = static_cast<const SXPacketCNode*>(packet);
  const uint32_t nameSize = node->RawNameSize();
  const uint32_t nodeType = node->RawNodeType();
  // After this test size - name size - 29 cannot underflow, and offset 28 + name size lies inside
  // the block.
  if (uint64_t{size} < uint64_t{nameSize} + PACKET_NODE_HEADER_SIZE || !IsNodeType(nodeType)) return 0;
  view.m_Type = type;
  view.m_NodeId = node->RawNodeId();
  view.m_NodeType = nodeType;
  view.m_SessionIndex = node->RawSessionIndex();
  view.m_NameSize = nameSize;
  // A name whose stated end is not NUL is given as null; its bytes and the payload position stay
  // usable.
  view.m_pName = bytes[kNameOffset + nameSize] == 0 ? reinterpret_cast<const char*>(bytes + kNameOffset) : nullptr;
  view.m_pData = bytes + PACKET_NODE_HEADER_SIZE + nameSize;
  view.m_DataSize = size - nameSize - PACKET_NODE_HEADER_SIZE;
  return 1;
}

int32_t ViewPacket(const SXPacket* packet, uint8_t& packetType, uint32_t& nodeId, const char*& name,
                   uint32_t& nodeType, uint32_t& sessionIndex, const void*& data, uint32_t& dataSize) {
  SPacketView view;
  if (!ViewPacket(packet, view)) return 0;
  packetType = view.m_Type;
  nodeId = view.m_NodeId;
  name = view.m_pName;
  // Raw packets leave nodeType and sessionIndex as the caller had them; nodeId and name come back
  // as 0 and null.
  if (view.m_Type != PACKET_RAWDATA) {
    nodeType = view.m_NodeType;
    sessionIndex = view.m_SessionIndex;
  }
  data = view.m_pData;
  dataSize = view.m_DataSize;
  return 1;
}

SXPacket* JoinNodePacket(const SXPacketCNode* head, const void* payload, uint32_t payloadSize) {
  uint32_t headSize;
  // headSize comes from the head's name size, so any payload bytes the head already carried are
  // dropped.
  if (!head || !head->GetFullNodeHeaderSize(headSize)) return nullptr;
  const uint64_t size = uint64_t{headSize} + payloadSize;
  // Checked before allocating: a 64-bit sum above the maximum size is refused without touching the
  // heap.
  if (size > g_MaxPacketSize) return nullptr;
  uint8_t* block = NewBlock(size);
  if (!block) return nullptr;
  std::memcpy(block, head, headSize);
  if (payloadSize) std::memcpy(block + headSize, payload, payloadSize);
  // The head's bytes stand as they came; only the size now counts the payload.
  auto* packet = reinterpret_cast<SXPacket*>(block);
  packet->SetPacketSize(static_cast<uint32_t>(size));
  return packet;
}

int32_t ExtractPacket(const SXPacket* packet, uint8_t& packetType, uint32_t& nodeId, const char*& name,
                      uint32_t& nodeType, uint32_t& sessionIndex, void*& data, uint32_t& dataSize) {
  // Reset first so that a failure leaves no stale name or data pointer behind.
  nodeId = 0;
  name = nullptr;
  data = nullptr;
  dataSize = 0;
  uint8_t type;
  uint32_t id = 0, ntype = 0, session = 0, payloadSize;
  const char* packetName = nullptr;
  const void* payload;
  if (!ViewPacket(packet, type, id, packetName, ntype, session, payload, payloadSize)) return 0;
  nodeId = id;
  // Copied before any other out-argument is written, so a failed copy leaves type, node type,
  // session and name as set above.
  void* copy = CopyPayload(static_cast<const uint8_t*>(payload), payloadSize);
  if (!copy) return 0;
  packetType = type;
  if (type != PACKET_RAWDATA) {
    nodeType = ntype;
    sessionIndex = session;
    name = packetName;
  }
  data = copy;
  dataSize = payloadSize;
  return 1;
}
