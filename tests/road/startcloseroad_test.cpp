// The start screen's close box, as a player starts the installed casino and thinks better of it:
// the program ends at once, with its success and nothing relaunched, without a connection to any server or a link of its own made. The
// info server the folder's "xrs/filemap.xrs" names is a listening socket of the test's: a connect
// the client tried would wait in its queue.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/mainclient.h"
#include "common/info/infofixture.h"
#include "roadfixture.h"
#include "support/autopilot.h"

namespace {

constexpr int32_t kStartScreen = 4000;
constexpr int32_t kCloseBox = 1002;

// A loopback socket that listens and accepts nothing; whether a connection waits to be taken.
class CQuietListener {
 public:
  CQuietListener() {
    m_Socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_Socket < 0 || bind(m_Socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_Socket, 8) != 0 ||
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    m_Port = ntohs(address.sin_port);
  }
  ~CQuietListener() {
    if (m_Socket >= 0) close(m_Socket);
  }
  CQuietListener(const CQuietListener&) = delete;
  CQuietListener& operator=(const CQuietListener&) = delete;

  uint16_t Port() const { return m_Port; }
  bool Called() const {
    pollfd waiting{m_Socket, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
  }

 private:
  int m_Socket = -1;
  uint16_t m_Port = 0;
};

TEST_F(CRoadTest, TheStartScreensCloseBoxEndsWithoutAnyConnection) {
  CQuietListener info;
  ASSERT_NE(info.Port(), 0);
  CInfoScript().FirstServer("127.0.0.1", info.Port()).Write(m_Folder.File("xrs/filemap.xrs"));
  // Anything the client made to talk to a peer, seen on any pass.
  bool linked = false;
  Pilot().EachPass([&](int32_t) {
    const CMainClient* client = GetMainClient();
    if (!client) return;
    linked = linked || client->GetInfoNode() || client->m_pUserProcessLink || client->m_pLocalUserProcess ||
             client->m_pChatClient || client->GetInstallerLink();
  });
  Pilot().Click(kStartScreen, kCloseBox);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(m_pLaunches->m_Started.empty()) << "nothing relaunched";
  EXPECT_EQ(m_States, std::vector<int32_t>{MC_STARTUP});
  ASSERT_FALSE(m_Steps.empty());
  EXPECT_EQ(m_Steps.back(), MC_STEP_QUIT);
  EXPECT_FALSE(linked);
  EXPECT_TRUE(m_Sent.empty());
  EXPECT_FALSE(info.Called()) << "the info server was called";
}

}  // namespace
