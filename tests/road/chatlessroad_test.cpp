// Real money from the command line when the chat port refuses every connection: the refusal is
// the chat's answer at once, the notice says so and stays in front of the lobby built behind it,
// where its Return closes it, and the lobby, which opens without a chat, is left again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "common/chat/chatclient.h"
#include "platform/display/headless.h"
#include "platform/display/keys.h"
#include "realmoneyfixture.h"
#include "support/httppeers.h"

namespace {

// A connection the chat server refused is told apart from one it never answered.
constexpr int32_t kChatRefused = STR_CHAT_REFUSED;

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

TEST_F(ChatlessRoad, ARefusedChatIsToldAtOnceInANoticeInFrontOfTheLobbyThatOpensWithoutChat) {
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
  std::vector<int32_t> frontAtTheLobby;
  bool chatInLobby = true;
  Pilot()
      .SetText(IDD_LOGIN, IDC_LOGIN_NAME, "vera")
      .SetText(IDD_LOGIN, IDC_LOGIN_PASSWORD, "secret")
      .Press(IDD_LOGIN, IDC_LOGIN_OK)
      .Press(IDD_LICENSE, LICENSE_ACCEPTED)
      .Do(kNotice, [&](CDialog&) { notice = ControlText(kNotice, kNoticeText); }, "read the notice")
      .When([] { return GetMainClient()->m_nState == MC_LOBBY && IsSectionShown(IDD_LOBBY); },
            [&] {
              const CChatClient* chat = GetMainClient()->m_pChatClient;
              chatInLobby = chat && chat->IsConnected();
              frontAtTheLobby = ShownSections();
              // The player's Return, where the keys go.
              PlatformHeadless()->QueueKey(XVK_RETURN, true);
              PlatformHeadless()->QueueKey(XVK_RETURN, false);
            },
            "the lobby behind the notice")
      .When([] { return !IsSectionShown(kNotice); }, [] {}, "the notice closed by its Return")
      .Click(IDD_LOBBY, kCloseBox)
      .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(WordsWithoutChat()), 1);
  EXPECT_LE(connectPasses, 2);
  // The shipped script's text for it.
  CResData script;
  ASSERT_TRUE(script.Load(m_Folder.File("xrs/mc_main.xrs").c_str()));
  ASSERT_NE(script.GetResString(kChatRefused), nullptr);
  EXPECT_EQ(notice, script.GetResString(kChatRefused));
  ASSERT_FALSE(frontAtTheLobby.empty());
  EXPECT_EQ(frontAtTheLobby.front(), kNotice) << "the notice stands behind the lobby's panels";
  EXPECT_FALSE(chatInLobby) << "the lobby has a chat";
  EXPECT_EQ(m_States, (std::vector<int32_t>{MC_CLOSESTARTSCREEN, MC_CAMPAIGN, MC_LOGINDIALOG, MC_MODULELIST, MC_BROKER,
                                             MC_LOGIN, MC_AGREEMENT, MC_CHATSTART, MC_CHATCONNECT, MC_SYSINFO,
                                             MC_OFFLINELOG, MC_PREPAREGUI, MC_CREATEGUI, MC_LOBBY, MC_QUITREQUEST,
                                             MC_QUITCONFIRM, MC_PREEXIT, MC_USERQUIT}));
}

}  // namespace
