// The local user process's handlers over any packet that reaches its node: one process before a
// login and one logged in, each on a player database in a folder of its own run. Every input is
// sent to both; the answers are read and dropped, and nothing may stay held.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "casino/connection/clientinfonode.h"
#include "casino/localuser/userprocessnode.h"
#include "fuzzfolder.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "stova/stova.h"

namespace {
struct SPair {
  std::unique_ptr<CUserProcessNode> process;
  std::unique_ptr<CCommNode> client;

  void Start(uint32_t node) {
    process = std::make_unique<CUserProcessNode>();
    FuzzCheck(process->Init(111111, node) == 1);
    client.reset(MakeClientInfoNode(node, 0));
    FuzzCheck(client != nullptr);
  }
  void Feed(const uint8_t* data, size_t size) {
    FuzzCheck(client->SendInit() == 1);
    client->SendPacket(data, static_cast<uint32_t>(size));
    process->Ticker();
    FuzzCheck(process->GetNode()->NumWaitingPackets() == 0);
    while (client->IsDataAvailable()) {
      if (client->RecvKCBLPacket()) client->RecvKCBLFree();
    }
  }
};

struct SWorld {
  SPair before, after;
  SWorld() {
    glb = new SGlobals(0);
    sglb = new SSysGlobals;
    FuzzCheck(xCommStartup(glb, sglb) == 1);
    FuzzEnterTempFolder("/tmp/fuzz-localuser-XXXXXX");
    CStovaConn db;
    FuzzCheck(db.Init() == 1);
    c2stovaUser user;
    std::snprintf(user.m_UserName, sizeof user.m_UserName, "vorrin");
    std::snprintf(user.m_Password, sizeof user.m_Password, "pw");
    std::snprintf(user.m_Nickname, sizeof user.m_Nickname, "Vorrin");
    uint32_t id = 0;
    int32_t ok = 0;
    FuzzCheck(db.CreateUser(&user, id, "", "", "", "", "", "EN", "", ok) == 1 && ok == 1);
    db.Exit();
    before.Start(1111);
    after.Start(2222);
    const char login[] = "Login = \"vorrin\", \"pw\"\n";
    after.Feed(reinterpret_cast<const uint8_t*>(login), sizeof login - 1);
    FuzzCheck(after.process->GetMode() == USERPROC_LOGGEDIN);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SWorld world;
  world.before.Feed(data, size);
  world.after.Feed(data, size);
  return 0;
}
