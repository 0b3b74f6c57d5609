// The user-process link's raw packets that the lobby answers or keeps: pings and server messages.
#include <cinttypes>
#include <cstdio>

#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/rawservermsg.h"
#include "casino/startup/clientresources.h"
#include "common/tables/servermsg.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commtcp.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/packet.h"

namespace {
constexpr uint8_t kPingAnswer[] = {'P', 'i', 'n', 'g', '\0'};
}  // namespace

// Static entry for the packet hook. Without a main client the packet passes on untouched.
int32_t CMainClient::InfoRawPacketHook(SXPacket* packet, SXPacketCNode* nodePacket, int32_t& keep) {
  CMainClient* client = GetMainClient();
  if (!client) return 1;
  return client->OnInfoRawPacket(packet, nodePacket, keep);
}

int32_t CMainClient::OnInfoRawPacket(SXPacket* packet, SXPacketCNode*, int32_t& keep) {
  // Packets stay for other handlers unless one of the lobby's texts is recognised below.
  keep = 1;
  uint8_t type = 0;
  uint32_t size = 0;
  if (!packet || !packet->GetPacketType(type) || !packet->GetPacketSize(size)) return 1;
  // Every packet whose type and size can be read, raw or not, lets a closed message be reported.
  AcknowledgeServerMessage();
  if (type != PACKET_RAWDATA) return 1;
  void* data = nullptr;
  if (!packet->GetDataPtr(data)) return 1;
  const auto* payload = static_cast<const uint8_t*>(data);
  const uint32_t payloadSize = size - PACKET_HEADER_SIZE;
  switch (ClassifyRawText(payload, payloadSize)) {
    case RAWTEXT_PING:
      if (m_pUserProcessLink) m_pUserProcessLink->SendRawData(kPingAnswer, sizeof kPingAnswer);
      keep = 0;
      break;
    case RAWTEXT_MESSAGE:
      // A message that arrives while one is new or shown is dropped, yet still taken from the
      // packet.
      if (m_pServerMessage && ServerMessageAccepted(*m_pServerMessage))
        StoreServerMessage(payload, payloadSize, *m_pServerMessage);
      keep = 0;
      break;
    case RAWTEXT_WAITLIST:
      // Unlike a message, the offer is stored whatever state the record is in.
      if (m_pServerMessage &&
          !StoreWaitlistOffer(payload, payloadSize, GetMainString(STR_WAITLIST_TITLE, ""),
                              GetMainString(STR_WAITLIST_TEXT, ""), *m_pServerMessage))
        xprintf("Waitlist offer without a valid table id ignored\n");
      keep = 0;
      break;
    case RAWTEXT_OTHER:
      break;
  }
  return 1;
}

void CMainClient::AcknowledgeServerMessage() {
  TServerMsg* msg = m_pServerMessage;
  if (!msg || (msg->m_State != SERVERMSG_CLOSED && msg->m_State != SERVERMSG_DONE)) return;
  char id[16];
  // The id is printed signed, so 4294967295 goes out as "-1".
  std::snprintf(id, sizeof id, "%" PRId32, static_cast<int32_t>(msg->m_MessageId));
  const char* done = msg->m_State == SERVERMSG_DONE ? "1" : "0";
  if (m_pInfoNode && m_pInfoNode->SendInit()) {
    m_pInfoNode->NewItem("MsgReceived", KSTRING, id, KSTRING, done, KEND);
    m_pInfoNode->SendKCBLPacket();
  }
  // The record becomes acknowledged even when nothing could be sent, so each closing is reported
  // at most once.
  msg->m_State = SERVERMSG_ACKNOWLEDGED;
}
