// The member details from the lobby, for real money: the client's user-process link and info node
// reach the fake user process hosted as a process of its own over loopback TLS, so the dialog runs
// as it does against a user process. A changed name reaches the login, the balance display and the lobby
// chat (the fake chat server); the age check's refusal ends the session; the casino's code picks
// the dialog.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/account/namepasschange.h"
#include "casino/mainclient/clientmessage.h"
#include "common/chat/chatclient.h"
#include "common/widgets/waitwindow.h"
#include "ostrel/kcbl/kcbltags.h"
#include "sideroadfixture.h"
#include "ostrel/resources/resflags.h"
#include "ostrelcomm/commnode.h"
#include "support/controlreaders.h"
#include "support/comm/peerprocesses.h"
#include "support/fakechatserver.h"
#include "support/tables.h"

namespace {

using States = std::vector<int32_t>;
using Notice = std::pair<std::string, std::string>;
// The chat's wait: a bound no test reaches.
constexpr uint32_t kChatBoundMs = 600000;

class MemberRoad : public CSideRoadTest {
 protected:
  void SetUp() override {
    CSideRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StandOnLink());
  }
  void TearDown() override {
    GiveBackLink();
    CSideRoadTest::TearDown();
  }
  // The client's user-process link and info node on the hosted fake, as the broker leaves them,
  // and the member service's answers. The link stays the fake's (borrowed by the client).
  void StandOnLink() {
    delete m_pClient->m_pInfoNode;
    m_pClient->m_pInfoNode = nullptr;
    m_Fake.StopNode();
    if (!m_Hosted.Running()) {
      ASSERT_NO_FATAL_FAILURE(m_Hosted.Start());
      ASSERT_NO_FATAL_FAILURE(m_Hosted.Connect());
    }
    m_pClient->m_pInfoNode = m_Hosted.MakeClientNode().release();
    ASSERT_NE(m_pClient->m_pInfoNode, nullptr);
    m_pClient->m_pInfoNode->m_RecvKCBL.RestartMode(1);
    m_pClient->m_pUserProcessLink = m_Hosted.Link();
    for (const std::string& order : m_Member.Orders()) ASSERT_TRUE(m_Hosted.Order(order)) << order;
  }
  void GiveBackLink() {
    if (m_pClient) m_pClient->m_pUserProcessLink = nullptr;
  }
  // A new start of the program (the link too, which the old start's runtime carried).
  void RestartOnLink(const std::string& from, const std::string& to) {
    GiveBackLink();
    ASSERT_NO_FATAL_FAILURE(RestartWith(from, to));
    m_Hosted.Stop();
    m_Awaited.clear();
    ASSERT_NO_FATAL_FAILURE(StandOnLink());
  }
  // Holds the pass, in real time, until the fake's next answer to keyword has reached the
  // client's link or node, or taken() tells that the client took it already: the client counts
  // its wait in passes, the hosted fake answers in real time.
  CAutopilot& HoldForAnswer(CAutopilot& pilot, const std::string& keyword, const std::function<bool()>& taken) {
    const size_t wanted = ++m_Awaited[keyword];
    return pilot.HoldUntil(
        [this, keyword, wanted, taken] {
          return m_Hosted.AnswerReached(*m_pClient->m_pInfoNode, keyword, wanted, taken);
        },
        "the fake's " + keyword);
  }
  // The member dialog opened from the lobby, up to its stored details.
  CAutopilot& OpenDetails() {
    CAutopilot& pilot = Player(30000)
                            .Press(IDD_LOBBY, IDC_INFODESK_DETAILS)
                            .When([] { return IsSectionShown(IDD_MEMBERINFO); }, [] {}, "the member dialog");
    return HoldForAnswer(pilot, "GetUserInfo", [] { return ControlText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME) == "Ann"; })
        .When([] { return ControlText(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME) == "Ann"; }, [] {}, "the stored details");
  }
  // OK pressed, the details saved and the age checked.
  CAutopilot& Save(CAutopilot& pilot) {
    pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
        .When([] { return ControlState(IDD_MEMBERINFO, IDC_MEMBER_OK) == XGUI_DISABLED; }, [] {}, "the save sent");
    // Taken once the age check, which follows it, was answered.
    const size_t ageWanted = m_Awaited["AgeVerification"] + 1;
    HoldForAnswer(pilot, "SetUserInfo", [this, ageWanted] { return m_Hosted.Answered("AgeVerification") >= ageWanted; });
    return HoldForAnswer(pilot, "AgeVerification",
                         [] { return !IsSectionShown(IDD_MEMBERINFO) || IsSectionShown(IDD_CLIENTMSG); });
  }
  // The lobby chat connected by the client's chat state to the fake chat server, which answered,
  // as it stands after the way to the lobby.
  void ConnectChat(CFakeChatServer& server) {
    ASSERT_TRUE(server.Start());
    m_pClient->m_pChatClient = new CChatClient(nullptr, nullptr);
    ASSERT_EQ(m_pClient->m_pChatClient->Startup("127.0.0.1", server.Port(), 0, 0, "", 0), 1);
    ASSERT_TRUE(server.WaitFor("accepted"));
    m_pClient->m_pChatWait = std::make_unique<CWaitWindow>();
    m_pClient->m_pChatWait->Show(nullptr, {}, kChatBoundMs);
    m_pClient->m_nState = MC_CHATCONNECT;
    RunUntil([this] { return m_pClient->m_nState != MC_CHATCONNECT; }, [this] { m_pClient->Ticker(); });
    ASSERT_EQ(m_pClient->m_nState, MC_SYSINFO);
    ASSERT_NE(m_pClient->m_pChatClient, nullptr);
    m_pClient->m_nState = MC_LOBBY;
    ASSERT_TRUE(server.WaitFor("raw ", 2, [this] { Idle(1); }));
  }
  // The member dialog opened, the name and password changed to Rosa / newpass1 and the details
  // saved.
  void ChangeName() {
    Answer("NamePassChange", {xFakeRecordText([](CKCBL& r) {
             r.NewItem("NamePassChange", KEND);
             r.NewItem("Success", KEND);
           })});
    CAutopilot& pilot =
        OpenDetails()
            .Do(IDD_MEMBERINFO, [this](CDialog&) { m_LobbyHiddenUnderDialog = !IsSectionShown(IDD_LOBBY); }, "look")
            .Press(IDD_MEMBERINFO, IDC_MEMBER_NAMEPASS)
            .SetText(IDD_NAMEPASS, IDC_NAMEPASS_NAME, "Rosalind")
            .SetText(IDD_NAMEPASS, IDC_NAMEPASS_PASSWORD, "pw-rosalind")
            .SetText(IDD_NAMEPASS, IDC_NAMEPASS_NEWNAME, "Rosa")
            .SetText(IDD_NAMEPASS, IDC_NAMEPASS_NEWPASSWORD, "newpass1")
            .SetText(IDD_NAMEPASS, IDC_NAMEPASS_REPEAT, "newpass1")
            .Press(IDD_NAMEPASS, IDC_NAMEPASS_OK);
    HoldForAnswer(pilot, "NamePassChange", [] { return !IsSectionShown(IDD_NAMEPASS); })
        .When([] { return !IsSectionShown(IDD_NAMEPASS) && IsSectionShown(IDD_MEMBERINFO); }, [] {}, "the change");
    Save(pilot);
  }
  // The chat commands the server read, in order.
  static std::vector<std::string> ChatCommands(const CFakeChatServer& server) {
    std::vector<std::string> commands;
    for (const std::string& event : server.Seen("raw ")) {
      const std::string bytes = FromHex(event.substr(0, event.find(' ')));
      const size_t at = bytes.find('/');
      commands.push_back(at == std::string::npos ? bytes : bytes.substr(at, bytes.find('\0', at) - at));
    }
    return commands;
  }

  CFakeMember m_Member;
  std::map<std::string, size_t> m_Awaited;
  bool m_LobbyHiddenUnderDialog = false;
};

// A new name and password from the member dialog: the login takes them and the dialog's details,
// the lobby shows the name, the chat hears the connect under it, and the lobby comes back.
TEST_F(MemberRoad, ANewNameReachesTheLoginTheBalanceDisplayAndTheChat) {
  CFakeChatServer server;
  ASSERT_NO_FATAL_FAILURE(ConnectChat(server));
  EXPECT_EQ(LobbyText(IDC_LOBBY_NAME), "Rosalind");
  ChangeName();
  ASSERT_EQ(Frames(), 1);
  EXPECT_TRUE(m_LobbyHiddenUnderDialog);
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_MEMBERINFO, MC_LOBBY}));
  const LoginSession& login = *m_pClient->m_pLoginSession;
  EXPECT_STREQ(login.m_UserName, "Rosa");
  EXPECT_STREQ(login.m_Password, "newpass1");
  EXPECT_STREQ(login.m_CountryCode, "NO");
  EXPECT_EQ(login.m_Gender, 1);
  EXPECT_EQ(login.m_IconIndex, 2);
  EXPECT_EQ(LobbyText(IDC_LOBBY_NAME), "Rosa");
  EXPECT_TRUE(IsSectionShown(IDD_LOBBY));
  EXPECT_FALSE(IsSectionShown(IDD_MEMBERINFO));
  EXPECT_EQ(Sent("NamePassChange"), std::vector<std::string>{"NamePassChange = Rosa, newpass1\n"});
  ASSERT_EQ(Sent("SetUserInfo").size(), 1u);
  EXPECT_EQ(Sent("SetUserInfo")[0].rfind("SetUserInfo = Rosa, newpass1, Ann,", 0), 0u) << Sent("SetUserInfo")[0];
  EXPECT_EQ(Sent("Navigator"), std::vector<std::string>{"Navigator = 1\n"});
  EXPECT_EQ(Sent("GetPlayerInfo"), std::vector<std::string>{"GetPlayerInfo = Rosa\n"});
  ASSERT_TRUE(server.WaitFor("raw ", 4, [this] { Idle(1); }));
  EXPECT_EQ(ChatCommands(server), (std::vector<std::string>{"/connect \x01Rosalind\x01 \x01\x01 \x01\x01", "/join Lobby",
                                                            "/connect \x01Rosa\x01 \x01\x01 \x01\x01", "/join Lobby"}));
}

// A chat that is gone, or whose server closed it, is left alone: the new name still reaches the
// login and the lobby, and nothing is sent to a closed chat.
TEST_F(MemberRoad, ANewNameLeavesAChatThatIsGoneOrClosedAlone) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed by its server" : "gone");
    CFakeChatServer server;
    if (closed) {
      ASSERT_NO_FATAL_FAILURE(ConnectChat(server));
      server.Order("close");
      for (int32_t n = 0; n < 500 && m_pClient->m_pChatClient->IsConnected(); ++n) Idle(1);
      ASSERT_FALSE(m_pClient->m_pChatClient->IsConnected());
    }
    CChatClient* const chat = m_pClient->m_pChatClient;
    m_States = {MC_LOBBY};
    ChangeName();
    ASSERT_EQ(Frames(), 1);
    EXPECT_EQ(m_States, (States{MC_LOBBY, MC_MEMBERINFO, MC_LOBBY}));
    EXPECT_STREQ(m_pClient->m_pLoginSession->m_UserName, "Rosa");
    EXPECT_EQ(LobbyText(IDC_LOBBY_NAME), "Rosa");
    EXPECT_EQ(m_pClient->m_pChatClient, chat);
    if (closed) {
      server.Drain(200, [this] { Idle(1); });
      EXPECT_EQ(ChatCommands(server), (std::vector<std::string>{"/connect \x01Rosalind\x01 \x01\x01 \x01\x01", "/join Lobby"}));
    }
    // The next case starts from the old name, on the link of a new start.
    ASSERT_NO_FATAL_FAILURE(RestartOnLink("STR_MEMBERTYPE = 10810", "STR_MEMBERTYPE = 10810"));
  }
}

// The age check turns the player away: after its message the session ends (36), the lobby stays
// put aside.
TEST_F(MemberRoad, TheAgeChecksRefusalEndsTheSession) {
  m_Member.m_AgeAccepted = false;
  for (const std::string& order : m_Member.Orders()) ASSERT_TRUE(m_Hosted.Order(order)) << order;
  Notice told;
  Save(OpenDetails())
      .Do(IDD_CLIENTMSG,
          [&](CDialog&) {
            told = {ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION), ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT)};
          },
          "read")
      .Press(IDD_CLIENTMSG, IDC_CLIENTMSG_OK);
  ASSERT_EQ(Frames(MC_USERQUIT), 1);
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_MEMBERINFO, MC_USERQUIT}));
  EXPECT_EQ(told, (Notice{"Your details", "You must be 18 to play."}));
  EXPECT_FALSE(IsSectionShown(IDD_MEMBERINFO));
  EXPECT_FALSE(IsSectionShown(IDD_LOBBY));
  EXPECT_STREQ(m_pClient->m_pLoginSession->m_UserName, "Rosalind");
}

// Cancelled, the login stays as it was and the lobby comes back; a waitlist seat the player took
// meanwhile is joined instead.
TEST_F(MemberRoad, ACancelLeadsBackOrToTheWaitlistSeat) {
  for (const bool seat : {false, true}) {
    SCOPED_TRACE(seat ? "a waitlist seat" : "plain");
    m_States = {MC_LOBBY};
    OpenDetails()
        .Do(IDD_MEMBERINFO, [&](CDialog&) { m_pClient->m_JoinRequest.m_WaitlistFlag = seat ? 1 : 0; }, "seat")
        .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
    const int32_t end = seat ? MC_JOINTABLE : MC_LOBBY;
    ASSERT_EQ(Frames(end), 1);
    EXPECT_EQ(m_States, (States{MC_LOBBY, MC_MEMBERINFO, end}));
    EXPECT_EQ(m_pClient->m_JoinRequest.m_WaitlistFlag, 0);
    EXPECT_EQ(IsSectionShown(IDD_LOBBY), !seat);
    EXPECT_STREQ(m_pClient->m_pLoginSession->m_UserName, "Rosalind");
    EXPECT_STREQ(m_pClient->m_pLoginSession->m_CountryCode, "");
    EXPECT_TRUE(Sent("SetUserInfo").empty());
    m_pClient->SetLobbyActive(1);
    m_pClient->m_nState = MC_LOBBY;
  }
}

// The casino's code picks the dialog: "KXV" the terms dialog (the shipped window lacks its
// boxes, which it tells), "QRN" the region dialog (which asks for the region the details lack).
TEST_F(MemberRoad, TheCasinosCodePicksTheDialog) {
  const std::string from = "STR_MEMBERTYPE = 10810, \"\"";
  const std::string terms = "STR_MEMBERTYPE = 10810, \"KXV\"";
  ASSERT_NO_FATAL_FAILURE(RestartOnLink(from, terms));
  Player().Press(IDD_LOBBY, IDC_INFODESK_DETAILS);
  ASSERT_EQ(Frames(), 1);
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_MEMBERINFO, MC_LOBBY}));
  EXPECT_EQ(TakeNotice(), (Notice{"FATAL ERROR!", "IDC_ACCEPTTERMS is missing!"}));

  const std::string region = "STR_MEMBERTYPE = 10810, \"QRN\"";
  ASSERT_NO_FATAL_FAILURE(RestartOnLink(terms, region));
  Notice told;
  OpenDetails()
      .Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .Do(IDD_CLIENTMSG, [&](CDialog&) { told = TakeNotice(); }, "read")
      .Press(IDD_MEMBERINFO, IDC_MEMBER_CANCEL);
  ASSERT_EQ(Frames(), 1);
  EXPECT_EQ(told, (Notice{"Your account", "Please enter your region."}));
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_MEMBERINFO, MC_LOBBY}));
  EXPECT_TRUE(Sent("SetUserInfo").empty());
}

}  // namespace
