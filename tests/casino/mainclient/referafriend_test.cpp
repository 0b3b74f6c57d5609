// Refer-a-friend on the shipped window (dialog 4500), typed and pressed by the autopilot, against
// the fake user process: a name and an address of at least six characters holding "@", sent once
// a run; and the jackpot view the lobby makes from its own script.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/jackpotwindow.h"
#include "casino/mainclient/lobbyids.h"
#include "infonodefixture.h"
#include "ostrel/dialogs/dialog.h"
#include "support/controlreaders.h"

namespace {

class ReferAFriend : public CInfoNodeClientTest {
 protected:
  void SetUp() override {
    CInfoNodeClientTest::SetUp();
    m_pClient->m_nState = MC_REFERFRIENDOPEN;
    // As the refer-a-friend state makes it.
    m_pClient->m_pReferDialog = std::make_unique<CDialog>();
    ASSERT_EQ(m_pClient->m_pReferDialog->Create(m_pClient->GetMainResData(), IDD_REFERFRIEND,
                                                CMainClient::LobbyDialogProc, 0, m_pClient),
              1);
  }
  // The two fields typed key by key, then the send button.
  void TypeAndSend(const std::string& name, const std::string& address) {
    Pilot()
        .Type(IDD_REFERFRIEND, IDC_REFER_NAME, name)
        .Type(IDD_REFERFRIEND, IDC_REFER_ADDRESS, address)
        .Press(IDD_REFERFRIEND, IDC_REFER_SEND)
        .When([] { return true; }, [] {}, "the request's pass");
    Run();
    ASSERT_TRUE(Autopilot().ScriptDone());
    m_pPilot.reset();
  }
  std::vector<std::string> Referrals() {
    Serve();
    std::vector<std::string> found;
    for (const std::string& record : m_Fake.Received())
      if (record.rfind("ReferAFriend", 0) == 0) found.push_back(record);
    return found;
  }
};

TEST_F(ReferAFriend, OnlyAWholeAddressIsSentAndOnlyOnce) {
  const std::pair<std::string, std::string> refused[] = {
      {"Ann", "a@b.c"},    // five characters, even with "@"
      {"Ann", "abcdef"},   // six without "@"
      {"", "ann@vorrin.example"},
      {"Ann", ""},
  };
  for (const auto& [name, address] : refused) {
    SCOPED_TRACE(name + " / " + address);
    TypeAndSend(name, address);
    EXPECT_TRUE(Referrals().empty());
    EXPECT_EQ(m_pClient->m_bReferSent, 0);
  }
  TypeAndSend("Ann", "a@b.cd");
  ASSERT_EQ(Referrals().size(), 1u);
  EXPECT_EQ(Referrals()[0], "ReferAFriend = Ann, a@b.cd\n");
  EXPECT_EQ(m_pClient->m_bReferSent, 1);
  // A second friend in the same run is not sent.
  TypeAndSend("Bob", "bob@vorrin.example");
  EXPECT_EQ(Referrals().size(), 1u);
  EXPECT_EQ(m_pClient->m_nState, MC_REFERFRIENDOPEN);
}

TEST_F(ReferAFriend, WhileANoticeIsOpenTheSendWaits) {
  ASSERT_EQ(m_pClient->ShowNotice("Refer a friend", "One moment", 0, 16), 1);
  TypeAndSend("Ann", "ann@vorrin.example");
  EXPECT_TRUE(Referrals().empty());
  m_pClient->GetClientMessage().Close();
  Pilot().Press(IDD_REFERFRIEND, IDC_REFER_SEND).When([] { return true; }, [] {}, "the request's pass");
  Run();
  EXPECT_EQ(Referrals().size(), 1u);
  // The window's close leads to the state that deletes it.
  m_pPilot.reset();
  Pilot().Press(IDD_REFERFRIEND, IDC_REFER_CLOSE);
  Run();
  EXPECT_EQ(m_pClient->m_nState, MC_REFERFRIENDCLOSE);
}

// The comp program's convert button asks the server, unless a notice is open.
TEST_F(ReferAFriend, TheConvertButtonAsksUnlessANoticeIsOpen) {
  ASSERT_EQ(m_pClient->ShowNotice("Comp points", "One moment", 0, 16), 1);
  CMainClient::LobbyDialogProc(GUIMSG_COMMAND, 4700, 4702, 0, m_pClient);
  m_pClient->GetClientMessage().Close();
  CMainClient::LobbyDialogProc(GUIMSG_COMMAND, 4700, 4702, 0, m_pClient);
  Serve();
  std::vector<std::string> requests = Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "ConvertCompPoints"), 1) << testing::PrintToString(requests);
}

class LobbyJackpotView : public CInfoNodeClientTest {};

TEST_F(LobbyJackpotView, MadeFromItsScriptWhenOnAndItsAmountsKeptForTheNextWindow) {
  EXPECT_EQ(m_pClient->OpenJackpotView(0), 1) << "off: nothing to make";
  EXPECT_EQ(m_pClient->m_pJackpotWindow, nullptr);
  m_pClient->m_bJackpotView = 1;
  ASSERT_EQ(m_pClient->OpenJackpotView(0), 1);
  ASSERT_NE(m_pClient->m_pJackpotWindow, nullptr);
  EXPECT_TRUE(IsSectionShown(JACKPOT_HEADER));
  const int32_t items = m_pClient->m_pJackpotWindow->NumItems();
  ASSERT_GT(items, 0);
  JackpotWindow* first = m_pClient->m_pJackpotWindow.get();
  EXPECT_EQ(m_pClient->OpenJackpotView(1), 1);
  EXPECT_EQ(m_pClient->m_pJackpotWindow.get(), first) << "reopened only when none is open";
  m_pClient->CloseJackpotView();
  EXPECT_EQ(m_pClient->m_pJackpotWindow, nullptr);
  EXPECT_TRUE(m_pClient->m_JackpotSaved.empty()) << "nothing told: the next window reads its not-active texts";
  // An amount the window holds goes to the next window.
  m_pClient->m_JackpotSaved = {{1, TJackpotMoney("900.00"), TJackpotMoney("800.10"), TJackpotMoney("0.25")}};
  EXPECT_EQ(m_pClient->OpenJackpotView(1), 1);
  ASSERT_NE(m_pClient->m_pJackpotWindow, nullptr);
  ASSERT_NE(m_pClient->m_pJackpotWindow->GetItem(1), nullptr);
  m_pClient->CloseJackpotView();
  ASSERT_EQ(m_pClient->m_JackpotSaved.size(), 1u);
  EXPECT_EQ(m_pClient->m_JackpotSaved[0].m_Id, 1u);
  EXPECT_EQ(m_pClient->m_JackpotSaved[0].m_Shown, TJackpotMoney("800.10"));
  EXPECT_EQ(m_pClient->OpenJackpotView(1), 1);
  EXPECT_NE(m_pClient->m_pJackpotWindow, nullptr);
  // A script the window cannot stand on: no window, and the lobby hears 0.
  m_pClient->CloseJackpotView();
  m_Folder.Write("xrs/jackpotview.xrs", "{ = Data\n}\n");
  EXPECT_EQ(m_pClient->OpenJackpotView(0), 0);
  EXPECT_EQ(m_pClient->m_pJackpotWindow, nullptr);
}

}  // namespace
