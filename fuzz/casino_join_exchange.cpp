// The table join exchange's polls over any packet that reaches the client's info node. The
// first byte picks the poll; the rest is the packet. Whatever the poll's result, the node must
// not stay held: a second packet behind it is read by the next poll.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "casino/connection/clientinfonode.h"
#include "casino/join/tablejoinexchange.h"
#include "fuzzfolder.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"

namespace {
struct SWorld {
  std::unique_ptr<CCommNode> server;
  std::unique_ptr<CCommNode> client;
  TableJoinExchange exchange;
  SWorld() {
    glb = new SGlobals(0);
    sglb = new SSysGlobals;
    FuzzCheck(xCommStartup(glb, sglb) == 1);
    server = std::make_unique<CCommNode>();
    FuzzCheck(server->SetId(1111) && server->SetName("InfoNode") && server->InitCommNode(CNODE_SERVER));
    client.reset(MakeClientInfoNode(1111, 0));
    FuzzCheck(client != nullptr);
    exchange.SetInfoNode(client.get());
  }
  void Push(const void* data, size_t size) {
    FuzzCheck(server->SendInit() == 1);
    server->SendPacket(data, static_cast<uint32_t>(size));
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SWorld world;
  if (size == 0) return 0;
  world.Push(data + 1, size - 1);
  const char marker[] = "Marker\n";
  world.Push(marker, sizeof marker - 1);
  int32_t answered = 0;
  switch (data[0] % 3) {
    case 0:
      world.exchange.PollProcessCreated(answered);
      break;
    case 1:
      world.exchange.PollRequestPending(answered);
      break;
    default:
      world.exchange.PollRequestAnswer(answered);
      break;
  }
  FuzzCheck(world.client->NumWaitingPackets() <= 1);
  world.exchange.PollRequestAnswer(answered);
  FuzzCheck(world.client->NumWaitingPackets() == 0);
  return 0;
}
