// Packets of the user-process link through the lobby's raw hook: the first byte is the packet
// type, the second the server-message record's state before it, the rest the payload. Whatever
// comes, the record's texts stay terminated within their fields, a message shown or waiting is not
// replaced, and keep says taken or left.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "casino/mainclient/mainclient.h"
#include "common/tables/servermsg.h"
#include "ostrelcomm/packet.h"

namespace {
const uint32_t kStates[] = {0, SERVERMSG_NEW, SERVERMSG_SHOWN, SERVERMSG_CLOSED, SERVERMSG_DONE,
                            SERVERMSG_ACKNOWLEDGED};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 200000) return 0;
  static CMainClient* client = [] {
    auto* made = new CMainClient;
    made->m_pServerMessage = new TServerMsg;
    return made;
  }();
  TServerMsg& msg = *client->m_pServerMessage;
  msg = TServerMsg{};
  msg.m_State = kStates[data[1] % 6];
  const uint32_t stateBefore = msg.m_State;
  const uint32_t packetSize = PACKET_HEADER_SIZE + static_cast<uint32_t>(size - 2);
  std::vector<uint8_t> packet = {'P', 'C', 'K', 'T', data[0], 0, 0, 0, uint8_t(packetSize >> 24),
                                 uint8_t(packetSize >> 16), uint8_t(packetSize >> 8), uint8_t(packetSize)};
  packet.insert(packet.end(), data + 2, data + size);
  int32_t keep = -1;
  client->OnInfoRawPacket(reinterpret_cast<SXPacket*>(packet.data()), nullptr, keep);
  if (keep != 0 && keep != 1) abort();
  if (!std::memchr(msg.m_Title, 0, sizeof msg.m_Title) || !std::memchr(msg.m_Message, 0, sizeof msg.m_Message) ||
      !std::memchr(msg.m_Action, 0, sizeof msg.m_Action))
    abort();
  const bool waitlist = std::strcmp(msg.m_Action, SERVERMSG_ACTION_WAITLIST) == 0;
  if ((stateBefore == SERVERMSG_NEW || stateBefore == SERVERMSG_SHOWN) && msg.m_State != stateBefore && !waitlist)
    abort();
  return 0;
}
