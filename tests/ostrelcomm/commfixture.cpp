/*
 * Implements the shared test helpers. It converts byte buffers and packets to and from hex, and
 * gives each test fresh globals with the library started, closing everything down afterwards. It
 * builds a node that has its id, name and private flag set before it starts. It also supplies the
 * fake link's connect, disconnect and send-queue draining. Connect and Disconnect choose the local
 * or remote registration calls at compile time from the base class, and the two explicit
 * instantiations at the end provide the two fake link types.
 */
#include "commfixture.h"

#include <algorithm>
#include <type_traits>

#include "ostrel/base/types.h"
#include "ostrel/containers/llist.h"
#include "ostrelcomm/commlib.h"

// Reads two hex digits per byte and drops a trailing odd digit, so "0aF" gives {0x0a}; a pair with
// no leading hex digit makes std::stoul throw.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// High nibble first, then low nibble: 0xA7 becomes "a7".
std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

std::string ToHex(const std::string& bytes) { return ToHex(std::vector<uint8_t>(bytes.begin(), bytes.end())); }

// The size comes from the packet's own header; when it cannot be read, the result is "invalid" and
// no bytes are read, otherwise the packet is read as one contiguous block of that size.
std::string PacketHex(const SXPacket* packet) {
  uint32_t size = 0;
  if (!packet->GetPacketSize(size)) return "invalid";
  const auto* bytes = reinterpret_cast<const uint8_t*>(packet);
  return ToHex(std::vector<uint8_t>(bytes, bytes + size));
}

// ASSERT inside SetUp ends the test at once when the library does not start.
void CCommTest::SetUp() {
  glb = new SGlobals(0);
  sglb = new SSysGlobals;
  ASSERT_EQ(xCommStartup(glb, sglb), 1);
}

// Closes the library down first, while the globals it was started with still exist; the node list
// is deleted explicitly, before the globals.
void CCommTest::TearDown() {
  xCommClosedown();
  delete glb->m_pNodeList;
  delete glb;
  delete sglb;
  glb = nullptr;
  sglb = nullptr;
}

// Id, name and private flag are set before InitCommNode, so the node starts with them.
SNode::SNode(uint32_t type, const char* name, uint32_t id, int32_t isPrivate) {
  SetId(id);
  SetName(name);
  SetPrivate(isPrivate);
  EXPECT_EQ(InitCommNode(type), 1);
}

// Returns 0 without sending when SendInit fails; otherwise returns SendPacket's result for the
// text's bytes.
int32_t Send(CCommNode& node, const std::string& text) {
  if (!node.SendInit()) return 0;
  return node.SendPacket(text.data(), static_cast<uint32_t>(text.size()));
}

// Allocates max + 1 null entries, with a negative max counting as 0; the extra last entry must
// stay null, which shows nothing was written past max. With max 3, entries 0 to 2 may fill and
// entry 3 must stay null. Each payload is copied using its own size, and the byte just after it
// must be NUL.
std::vector<std::string> TakeRunLent(CCommNode& node, int32_t max) {
  std::vector<SCommLentPayload> run(static_cast<size_t>(std::max(max, 0)) + 1, SCommLentPayload{nullptr, 0});
  const int32_t taken = node.RecvRunLent(run.data(), max);
  EXPECT_GE(taken, 0);
  EXPECT_LE(taken, std::max(max, 0));
  EXPECT_EQ(run[static_cast<size_t>(std::max(max, 0))].m_pData, nullptr) << "nothing written beyond max";
  std::vector<std::string> got;
  for (int32_t i = 0; i < taken; ++i) {
    const auto* bytes = static_cast<const char*>(run[static_cast<size_t>(i)].m_pData);
    got.emplace_back(bytes, run[static_cast<size_t>(i)].m_Size);
    EXPECT_EQ(bytes[run[static_cast<size_t>(i)].m_Size], 0) << "payload " << i << " is followed by a NUL";
  }
  return got;
}

// Sets the connected flag, then registers in the local or remote client list, depending on whether
// Base derives from CCommLocalClientBase.
template <class Base>
int32_t CFakeLink<Base>::Connect() {
  this->m_Connected = 1;
  if constexpr (std::is_base_of_v<CCommLocalClientBase, Base>)
    return this->RegisterLocalClient();
  else
    return this->RegisterRemoteClient();
}

// Every call is counted, but a link that is not flagged connected returns 1 without unregistering,
// so repeated calls unregister only once.
template <class Base>
int32_t CFakeLink<Base>::Disconnect() {
  ++m_Disconnects;
  if (!this->m_Connected) return 1;
  this->m_Connected = 0;
  if constexpr (std::is_base_of_v<CCommLocalClientBase, Base>)
    return this->UnRegisterLocalClient();
  else
    return this->UnRegisterRemoteClient();
}

// Pops the front packet until the queue is empty, giving the oldest first.
template <class Base>
std::vector<std::string> CFakeLink<Base>::TakeSent() {
  std::vector<std::string> sent;
  while (this->SendQueFirst()) {
    sent.push_back(PacketHex(this->SendQueGetPacket()));
    this->SendQueDelete();
  }
  return sent;
}

// The member templates above are defined only in this file, so these instantiations are what the
// tests link against.
template class CFakeLink<CCommLocalClientBase>;
template class CFakeLink<CCommRemoteClientBase>;
