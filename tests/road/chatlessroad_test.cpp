// Real money from the command line when the chat port refuses every connection: the chat's
// connect costs its counted passes, the notice says so, and the road goes on to the lobby, which
// opens without a chat, and out again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "casino/mainclient/clientstates.h"
#include "common/chat/chatclient.h"
#include "realmoneyfixture.h"
#include "support/httppeers.h"

namespace {

constexpr int32_t kConnectPasses = 2000;
constexpr int32_t kChatNotConnected = 13206;

class ChatlessRoad : public CRealMoneyRoadTest {
 protected:
  // The seven words with a chat port nobody listens on (free a moment ago).
  std::vector<std::string> WordsWithoutChat() {
    std::vector<std::string> words = Words();
    const uint16_t port = FreeLoopbackPort();
    EXPECT_NE(port, 0);
    words[3] = std::to_string(port);
    return words;
  }
};

TEST_F(ChatlessRoad, ARefusedChatCostsItsPassesThenTheNoticeAndTheLobbyOpensWithoutChat) {
  ASSERT_TRUE(m_UserProcess.Order("answer XML " + Hex(kQuitAnswer)));
  int32_t connectPasses = 0;
  Pilot().EachPass([&](int32_t) {
    CMainClient* client = GetMainClient();
    if (!client) return;
    const int32_t state = client->m_nState;
    if (state == MC_CHATCONNECT) ++connectPasses;
    if (state == MC_BROKER || state == MC_LOGIN || state == MC_PREEXIT) usleep(1000);
  });
  std::string notice;
  bool chatInLobby = true;
  Pilot()
      .SetText(IDD_LOGIN, IDC_LOGIN_NAME, "vera")
      .SetText(IDD_LOGIN, IDC_LOGIN_PASSWORD, "secret")
      .Press(IDD_LOGIN, IDC_LOGIN_OK)
      .Press(IDD_LICENSE, LICENSE_ACCEPTED)
      .Do(kNotice, [&](CDialog&) { notice = ControlText(kNotice, kNoticeText); }, "read the notice")
      .Press(kNotice, kNoticeOk)
      .When([] { return GetMainClient()->m_nState == MC_LOBBY && IsSectionShown(IDD_LOBBY); },
            [&] {
              const CChatClient* chat = GetMainClient()->m_pChatClient;
              chatInLobby = chat && chat->IsConnected();
            },
            "the lobby")
      .Click(IDD_LOBBY, kCloseBox)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(WordsWithoutChat()), 1);
  EXPECT_EQ(connectPasses, kConnectPasses);
  // The shipped script's text for it.
  CResData script;
  ASSERT_TRUE(script.Load(m_Folder.File("xrs/mc_main.xrs").c_str()));
  ASSERT_NE(script.GetResString(kChatNotConnected), nullptr);
  EXPECT_EQ(notice, script.GetResString(kChatNotConnected));
  EXPECT_FALSE(chatInLobby) << "the lobby has a chat";
  EXPECT_EQ(m_States, (std::vector<int32_t>{MC_CLOSESTARTSCREEN, MC_CAMPAIGN, MC_LOGINDIALOG, MC_MODULELIST, MC_BROKER,
                                             MC_LOGIN, MC_AGREEMENT, MC_CHATSTART, MC_CHATCONNECT, MC_SYSINFO,
                                             MC_OFFLINELOG, MC_PREPAREGUI, MC_CREATEGUI, MC_LOBBY, MC_QUITREQUEST,
                                             MC_QUITCONFIRM, MC_PREEXIT, MC_USERQUIT}));
}

}  // namespace
