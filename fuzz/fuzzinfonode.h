// What the targets that read the client's info node share: the process's globals with the
// communication library started, and the client's info node beside a server node of the same id
// and name, so that what the server node sends waits at the client's node at once.
#pragma once

#include <cstdint>

#include "ostrel/base/types.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"

struct SFuzzInfoNodes {
  explicit SFuzzInfoNodes(uint32_t id) {
    glb = new SGlobals(0);
    sglb = new SSysGlobals;
    xCommStartup(glb, sglb);
    for (CCommNode* node : {&client, &server}) {
      node->SetId(id);
      node->SetName("InfoNode");
    }
    client.InitCommNode(CNODE_CLIENT);
    server.InitCommNode(CNODE_SERVER);
  }
  CCommNode client;
  CCommNode server;
};

// Every waiting packet of the node taken and freed, as its owner would.
inline void FuzzDrainNode(CCommNode& node) {
  void* data = nullptr;
  uint32_t size = 0;
  while (node.NumWaitingPackets() && node.RecvPacket(data, size)) {
    xFree(data);
    node.RecvFree();
  }
}
