// Records of the info node through the client's reply step. Input: one flag byte (bit 0 the
// info desk open, bit 1 the player's details asked for), then the record's bytes as the node
// receives them. Whatever comes, the step takes exactly that one record and holds none after
// it, every text it keeps stays terminated within its field, and the desk's page stays within
// the list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "casino/connection/clientinfonode.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/mainclient.h"
#include "fuzzfolder.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"

namespace {
constexpr uint32_t kNodeId = 4711;

template <size_t N>
bool Terminated(const char (&text)[N]) {
  return std::memchr(text, 0, N) != nullptr;
}

struct SWorld {
  std::unique_ptr<CCommNode> server;
  CMainClient* client = nullptr;

  SWorld() {
    glb = new SGlobals(0);
    sglb = new SSysGlobals;
    FuzzCheck(xCommStartup(glb, sglb) == 1);
    server = std::make_unique<CCommNode>();
    FuzzCheck(server->SetId(kNodeId) && server->SetName("InfoNode") && server->SetObjName("FuzzServerNode") &&
              server->InitCommNode(CNODE_SERVER));
    client = new CMainClient;
    client->m_pInfoNode = MakeClientInfoNode(kNodeId, 0);
    FuzzCheck(client->m_pInfoNode != nullptr);
    client->m_pLoginSession = std::make_unique<LoginSession>();
    std::strcpy(client->m_pLoginSession->m_UserName, "vorrin");
  }
  // What the client sent meanwhile is read and dropped.
  void Drain() {
    while (server->IsDataAvailable()) {
      void* data = nullptr;
      uint32_t size = 0;
      if (!server->RecvPacket(data, size)) break;
      xFree(data);
      server->RecvFree();
    }
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  static SWorld world;
  CMainClient& client = *world.client;
  client.m_nState = data[0] & 1 ? MC_INFODESKOPEN : MC_LOBBY;
  client.m_bUserInfoRequested = data[0] & 2 ? 1 : 0;
  client.m_nInfoDeskFirst = 1 + data[0] / 4;
  client.m_nPreExitStep = 0;
  client.m_bInfoDeskChanged = 0;

  FuzzCheck(world.server->SendInit() == 1);
  FuzzCheck(world.server->SendPacket(data + 1, static_cast<uint32_t>(size - 1)) == 1);
  CCommNode& node = *client.m_pInfoNode;
  FuzzCheck(node.IsDataAvailable() == 1);
  client.HandleInfoNodeReplies();
  FuzzCheck(node.IsDataAvailable() == 0);
  FuzzCheck(node.NumWaitingPackets() == 0);

  for (const SInfoDeskUser& user : client.m_InfoDeskUsers) FuzzCheck(Terminated(user.m_Name) && Terminated(user.m_Text));
  for (const SPlayerInfo* info : {&client.m_LobbyPlayer, &client.m_DeskPlayer.m_Info})
    FuzzCheck(Terminated(info->m_Name) && Terminated(info->m_Country) && Terminated(info->m_Text));
  FuzzCheck(client.m_nInfoDeskFirst >= 1);
  if (client.m_bInfoDeskChanged) FuzzCheck(client.m_nInfoDeskFirst <= client.LastInfoDeskPosition());
  FuzzCheck(client.m_nPreExitStep == 0 || client.m_nPreExitStep == 3);
  world.Drain();
  return 0;
}
