/*
 * Reads the payload after each raw-data packet's header: a ping is answered with CASHIER_RAW_PING
 * over the application's link and withheld, a parsed server message becomes the application's
 * pending message and is withheld, and every other packet, including ones it cannot read, is
 * delivered.
 */
#include "rawfilter.h"

#include "cashierclientapp.h"
#include "rawmessages.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commtcp.h"
#include "ostrelcomm/packet.h"
#include "shared/pendingmessage.h"

int32_t CashierRawFilter(SXPacket* packet, SXPacketCNode*, int32_t& deliver) {
  // Delivery is the default, so each early return lets the packet through.
  deliver = 1;
  uint8_t type = 0;
  uint32_t size = 0, header = 0;
  void* data = nullptr;
  if (!packet || !packet->GetPacketType(type) || type != PACKET_RAWDATA || !packet->GetPacketSize(size) ||
      !packet->GetFullHeaderSize(header) || size < header || !packet->GetDataPtr(data))
    return 1;
  // Cannot wrap, since a size smaller than the header was rejected above.
  const uint32_t payloadSize = size - header;
  CCashierClientApp* app = CashierClientApp();
  if (IsRawPing(data, payloadSize)) {
    if (app && app->GetLink()) SendRawText(app->GetLink(), CASHIER_RAW_PING);
    xprintf("PingPong!\n");
    deliver = 0;
    return 1;
  }
  TPendingMessage message;
  if (ParseServerMsg(data, payloadSize, message)) {
    // The message is withheld even when there is no application to take it.
    if (app) app->SetPendingMessage(message);
    deliver = 0;
  }
  return 1;
}
