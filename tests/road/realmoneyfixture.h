// Real money against the fake broker, the fake user process (under TLS) and the fake chat server,
// each a process of its own on 127.0.0.1, with a running installer beside the casino: the login
// typed into its dialog, the agreement accepted, the lobby's chat, the lobby, its close box and the
// confirmation's yes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/lobby/licensdlg.h"
#include "casino/login/loginids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/campaignfile.h"
#include "common/info/registrypath.h"
#include "ostrel/resources/resdata.h"
#include "ostrelcomm/commtcp.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/comm/peerprocesses.h"
#include "support/controlreaders.h"
#include "support/fakechatserver.h"
#include "support/spawnedchild.h"
#include "support/tables.h"
#include "support/testca.h"
#include "support/tlstrust.h"

class CRealMoneyRoadTest : public CRoadTest {
 protected:
  static constexpr int32_t kCloseBox = 1002;
  static constexpr int32_t kNotice = 16, kNoticeText = 12, kNoticeOk = 15;
  static constexpr const char* kLoginAnswer = "Login\nSuccess = 9, 12.50, \"vera\", \"DK\", 1, 2, 0, \"Welcome back\"\n";
  static constexpr const char* kQuitAnswer =
      "XML = \"<preuserquitresponse><generic_response><userid>9</userid><ok>1</ok></generic_response>"
      "</preuserquitresponse>\"\n";

  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_TRUE(TestServerCertificate().Made());
    ASSERT_TRUE(m_Broker.Start());
    ASSERT_TRUE(m_UserProcess.Start(TestServerCertificate()));
    ASSERT_TRUE(m_Chat.Start());
    ASSERT_TRUE(m_Broker.Set("admit yes"));
    ASSERT_TRUE(m_Broker.Set("route 127.0.0.1 " + std::to_string(m_UserProcess.Port())));
    ASSERT_TRUE(m_UserProcess.Order("answer Login " + Hex(kLoginAnswer)));
    // The waits for the peers count passes, and the broker's road the test clock's time, which a
    // pass moves by a frame; the peers answer in real time on a machine that may be busy, so they
    // are given room (the changed script no longer matches the staged lists).
    EditScript("    NETWORKMAXTIMEOUT = 2000\n", "    NETWORKMAXTIMEOUT = 20000\n");
    EditScript("    BROKERMAXTIME = 10000\n", "    BROKERMAXTIME = 400000\n");
    m_Folder.Write("mainclient_debugoptions.cfg", "validate = off\n");
    // The campaign file the installed casino's first start left.
    m_Folder.Write(CAMPAIGN_FILE, "SPRING");
    ASSERT_NO_FATAL_FAILURE(RunInstaller());
  }
  void EditScript(const std::string& from, const std::string& to) {
    std::string script = ReadWholeFile(m_Folder.File("xrs/mc_main.xrs"));
    const size_t at = script.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    script.replace(at, from.size(), to);
    m_Folder.Write("xrs/mc_main.xrs", script);
  }
  // The installer's window, as the test helper shows it, under the title the client looks for.
  void RunInstaller() {
    CResData common;
    ASSERT_TRUE(common.Load(m_Folder.File(COMMON_SCRIPT_FILE).c_str()));
    const char* title = common.GetResString(COMMON_STRING_INSTALLER_TITLE);
    const char* own = common.GetResString(COMMON_STRING_APPLICATION_NAME);
    ASSERT_TRUE(title && own);
    ASSERT_TRUE(m_Installer.StartProgram("sysservices_child", {"window", title, own}));
    ASSERT_TRUE(m_Installer.WaitFor("ready"));
  }
  std::vector<std::string> Words() const {
    return {"127.0.0.1", std::to_string(m_Broker.Port()), "127.0.0.1", std::to_string(m_Chat.Port()),
            "127.0.0.1", "7200", "([ServerProxy=0;ChatProxy=0;])"};
  }
  // The road's passes paced in real time where the client waits for a peer, and the chat's first
  // connecting pass held until the chat server took the connection.
  void PaceThePeers() {
    Pilot().EachPass([this](int32_t) {
      CMainClient* client = GetMainClient();
      if (!client) return;
      const int32_t state = client->m_nState;
      if (state == MC_CHATCONNECT && !m_ChatAccepted) m_ChatAccepted = m_Chat.WaitFor("accepted");
      // The leave's wait counts passes: the first one after the request left holds until the
      // casino's word, when it comes, is on its way. A pass runs before the link sends, and a hold
      // over a request not yet sent sat out the whole patience.
      if (state == MC_PREEXIT && m_AwaitQuitAnswer && RequestsSent(*client))
        m_AwaitQuitAnswer = !m_UserProcess.WaitFor("answered XML");
      if (state == MC_BROKER || state == MC_LOGIN || state == MC_CHATCONNECT || state == MC_PREEXIT) usleep(1000);
    });
  }
  static bool RequestsSent(CMainClient& client) {
    return client.m_pUserProcessLink && client.m_pUserProcessLink->IsFlushed();
  }
  // The login typed into its dialog, the agreement accepted, the lobby looked at, its close box
  // and the confirmation's yes.
  void ToTheLobbyAndLeave() {
    Pilot()
        .SetText(IDD_LOGIN, IDC_LOGIN_NAME, "vera")
        .SetText(IDD_LOGIN, IDC_LOGIN_PASSWORD, "secret")
        .Press(IDD_LOGIN, IDC_LOGIN_OK)
        .Press(IDD_LICENSE, LICENSE_ACCEPTED)
        .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_NAME).empty(); },
              [this] {
                m_Name = ControlText(IDD_LOBBY, IDC_LOBBY_NAME);
                CMainClient* client = GetMainClient();
                m_ChatAtLobby = client && client->m_pChatClient != nullptr;
              },
              "the lobby")
        .Click(IDD_LOBBY, kCloseBox)
        .Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  }
  // The first keywords of the records the user process received.
  std::vector<std::string> Received() {
    std::vector<std::string> keywords;
    m_UserProcess.Count("record ");
    for (const std::string& hex : m_UserProcess.Seen("record ")) {
      const std::string text = FromHex(hex);
      keywords.push_back(text.substr(0, text.find_first_of(" =\n")));
    }
    return keywords;
  }
  static bool Has(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
  }

  const CTrustTestAuthority m_Trust;
  CFakeBroker m_Broker;
  CUserProcessPeer m_UserProcess;
  CFakeChatServer m_Chat;
  CSpawnedChild m_Installer;
  bool m_ChatAccepted = false, m_ChatAtLobby = false;
  // The user process answers the leave's request.
  bool m_AwaitQuitAnswer = false;
  std::string m_Name;
};
