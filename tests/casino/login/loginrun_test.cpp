// The login's run: real money against the fake user process (the records it sends, the progress
// the connection reports, silence, cancel), the nickname rule, and play for fun against the local
// user process on a new database, where the first start makes "vorrin" through the new account.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/accountids.h"
#include "casino/account/logindialog.h"
#include "casino/account/memberids.h"
#include "casino/connection/loginprogress.h"
#include "casino/startup/campaignfile.h"
#include "casino/startup/cinregistry.h"
#include "casino/startup/clientresources.h"
#include "loginfixture.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/identifiers.h"
#include "ostrel/system/sysservices.h"
#include "stova/stovaconn.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/tables.h"
#include "support/typedtexts.h"
#include "ostrel/system/frameloop.h"

namespace {

const std::string kSuccess = kLoginSuccessReply;

class LoginRun : public CLoginTest {
 protected:
  void TearDown() override {
    xSetUserWantToQuit(0);
    CLoginTest::TearDown();
  }
  // A campaign code in "cam.cas" and the customer number 4242 in the registry.
  void KeepCampaignAndCin() {
    m_Folder.Write(CAMPAIGN_FILE, std::string("SPRING24") + std::string(92, '\0'));
    xSetCin(4242);
    ASSERT_EQ(WriteCinToRegistry(), 1);
  }
  // "MachineIP" once, and the first "Login" of vera with "s3cret pw", the fixed machine facts, the
  // campaign code and the customer number.
  void ExpectTheFirstRecords() {
    const std::vector<std::string> ip = Records("MachineIP");
    ASSERT_EQ(ip.size(), 1u);
    EXPECT_EQ(ip[0], std::string("MachineIP = ") + xGetMachineIP() + "\n");
    const std::vector<std::string> login = Records("Login");
    ASSERT_FALSE(login.empty());
    EXPECT_EQ(login[0],
              "Login = vera, \"s3cret pw\", 4242, USD, EN\n"
              "MachineInfo = \"Microsoft Windows NT \", DirectX:3.0, \"Intel Pentium Pro\", \"MMX SIMD \", "
              "1024*768*16, 512, 256\n"
              "CampaignInfo = SPRING24\n");
  }
  // Online: once the fake has the n-th "Login", the pass held until its answer reaches the client.
  void AfterLoginAnswer(CAutopilot& pilot, size_t n) {
    pilot.When([this, n] { return m_Hosted.Records("Login").size() >= n; }, [] {}, "the login at the fake");
    HoldForAnswer(pilot, "Login", [this] { return m_pSession->GetStep() != LOGIN_WAIT; });
  }
};

TEST_F(LoginRun, RealMoneySendsTheLoginWithMachineCampaignAndCustomerNumber) {
  StandBeside();
  m_Fake.Answer("Login", {kSuccess});
  ASSERT_NO_FATAL_FAILURE(KeepCampaignAndCin());
  ASSERT_TRUE(Open());
  LogInBeforeRun("vera", "s3cret pw");
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_ACCEPTED);
  EXPECT_TRUE(m_pSession->LoginDialog()->IsHidden());
  Pilot();
  EXPECT_EQ(RunLogin(), 1);
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_DONE);
  EXPECT_EQ(m_pSession->LoginDialog(), nullptr);
  EXPECT_EQ(m_pSession->m_PlayerId, 7);
  ExpectTheFirstRecords();
}

// The same login over the loopback link to the fake's own process: refused first, its message
// shown, then tried again with the right password.
TEST_F(LoginRun, OverLoopbackARefusedLoginIsTriedAgain) {
  ASSERT_NO_FATAL_FAILURE(StandOnline());
  ASSERT_TRUE(m_Hosted.Order("answer Login " + Hex("Login\nMessage = \"Wrong password.\"\n")));
  ASSERT_NO_FATAL_FAILURE(KeepCampaignAndCin());
  ASSERT_TRUE(Open());
  LogInBeforeRun("vera", "s3cret pw");
  std::pair<std::string, std::string> notice;
  bool ordered = false;
  CAutopilot& pilot = Pilot();
  AfterLoginAnswer(pilot, 1);
  pilot.When([] { return IsSectionShown(IDD_CLIENTMSG); },
             [&] {
               notice = TakeNotice();
               ordered = m_Hosted.Order("answer Login " + Hex(kSuccess));
             },
             "the message")
      .SetText(IDD_LOGIN, IDC_LOGIN_PASSWORD, "right")
      .Press(IDD_LOGIN, IDC_LOGIN_OK);
  AfterLoginAnswer(pilot, 2);
  EXPECT_EQ(RunLogin(), 1);
  EXPECT_TRUE(ordered);
  EXPECT_EQ(notice.second, "Wrong password.");
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_DONE);
  EXPECT_EQ(m_pSession->m_PlayerId, 7);
  EXPECT_EQ(m_pSession->m_Balance, TKCBLMoney("5000"));
  ExpectTheFirstRecords();
  const std::vector<std::string> login = Records("Login");
  ASSERT_EQ(login.size(), 2u);
  EXPECT_EQ(login[1].rfind("Login = vera, right, 4242, USD, EN\n", 0), 0u) << login[1];
}

TEST_F(LoginRun, SilenceClosesTheBusyDialogAndGivesTheDialogBack) {
  ASSERT_NO_FATAL_FAILURE(Restart("    NETWORKMAXTIMEOUT = 2000\n", "    NETWORKMAXTIMEOUT = 40\n"));
  StandBeside();
  ASSERT_TRUE(Open());
  LogInBeforeRun("vera", "pw");
  bool busyWhileWaiting = false, dialogBack = false;
  Pilot()
      .When([this] { return m_pSession->GetStep() == LOGIN_WAIT; },
            [&] { busyWhileWaiting = IsSectionShown(IDD_LOGIN_BUSY); }, "the wait")
      .When([this] { return m_pSession->GetStep() == LOGIN_AGAIN; },
            [&] { dialogBack = IsSectionShown(IDD_LOGIN) && !IsSectionShown(IDD_LOGIN_BUSY); }, "the dialog back")
      .Press(IDD_LOGIN, IDC_LOGIN_CANCEL);
  EXPECT_EQ(RunLogin(), 0);
  EXPECT_TRUE(busyWhileWaiting);
  EXPECT_TRUE(dialogBack);
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_CANCELLED);
  EXPECT_EQ(xDoUserWantToQuit(), 1);
  EXPECT_EQ(Records("Login").size(), 1u);
}

TEST_F(LoginRun, AFailedLoginShowsTheMessageAndTheSecondTrySucceeds) {
  StandBeside();
  int32_t tries = 0;
  m_Fake.AnswerWith("Login", [&tries](const std::string&) {
    return std::vector<std::string>{++tries == 1 ? "Login\nMessage = \"Wrong password.\"\n" : kSuccess};
  });
  ASSERT_TRUE(Open());
  LogInBeforeRun("vera", "wrong");
  std::pair<std::string, std::string> notice;
  Pilot()
      .When([] { return IsSectionShown(IDD_CLIENTMSG); }, [&] { notice = TakeNotice(); }, "the message")
      .SetText(IDD_LOGIN, IDC_LOGIN_PASSWORD, "right")
      .Press(IDD_LOGIN, IDC_LOGIN_OK);
  EXPECT_EQ(RunLogin(), 1);
  EXPECT_EQ(notice.second, "Wrong password.");
  ASSERT_EQ(Records("Login").size(), 2u);
  EXPECT_EQ(Records("Login")[1].rfind("Login = vera, right, ", 0), 0u) << Records("Login")[1];
}

// Every text of the table, typed key by key as a name and as a password, reaches the server as it
// was typed and in its place, whatever its first byte: each try is refused and the next one typed
// into the dialog that comes back, the last one accepted.
TEST_F(LoginRun, TypedNamesAndPasswordsReachTheServerAsTyped) {
  StandBeside();
  const size_t n = std::size(kTypedTexts);
  size_t tries = 0;
  m_Fake.AnswerWith("Login", [&tries, n](const std::string&) {
    return std::vector<std::string>{++tries < n ? "Login\nMessage = \"Wrong password.\"\n" : kSuccess};
  });
  const auto name = [](size_t i) { return kTypedTexts[i].m_Text; };
  const auto password = [n](size_t i) { return kTypedTexts[(i + 1) % n].m_Text; };
  ASSERT_TRUE(Open());
  CDialog* dialog = m_pSession->LoginDialog();
  CAutopilot::TypeKeys(dialog->GetCtrl(IDC_LOGIN_NAME), IDC_LOGIN_NAME, name(0));
  CAutopilot::TypeKeys(dialog->GetCtrl(IDC_LOGIN_PASSWORD), IDC_LOGIN_PASSWORD, password(0));
  LoginSession::DialogCallback(GUIMSG_COMMAND, IDD_LOGIN, IDC_LOGIN_OK, 0, m_pSession.get());
  CAutopilot& pilot = Pilot();
  for (size_t i = 1; i < n; ++i) {
    pilot.When([] { return IsSectionShown(IDD_CLIENTMSG); }, [this] { TakeNotice(); }, "the refusal")
        .Type(IDD_LOGIN, IDC_LOGIN_NAME, name(i))
        .Type(IDD_LOGIN, IDC_LOGIN_PASSWORD, password(i))
        .Press(IDD_LOGIN, IDC_LOGIN_OK);
  }
  EXPECT_EQ(RunLogin(), 1);
  const std::vector<std::string> login = Records("Login");
  ASSERT_EQ(login.size(), n);
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(kTypedTexts[i].m_What + std::string("\n") + login[i]);
    CKCBL record;
    ASSERT_EQ(record.Import(login[i].c_str(), -1), 1);
    char typedName[128] = "?", typedPassword[128] = "?";
    int32_t cin = -1;
    EXPECT_EQ(record.GetItem("Login", KSTRING, 127, typedName, KSTRING, 127, typedPassword, KLONG, &cin, KEND), 1);
    EXPECT_EQ(typedName, name(i));
    EXPECT_EQ(typedPassword, password(i));
    EXPECT_EQ(record.FindItem("MachineInfo"), 1) << "the items behind the login keep their places";
  }
}

TEST_F(LoginRun, TheConnectionsProgressShowsInTheProgressDialog) {
  ASSERT_TRUE(Open());
  m_pSession->SetProgressDialogs(IDD_LOGIN_PROGRESS, IDD_LOGIN_BUSY);
  LogInBeforeRun("vera", "pw");
  ASSERT_TRUE(IsSectionShown(IDD_LOGIN_PROGRESS));
  EXPECT_FALSE(IsSectionShown(IDD_LOGIN));
  xSetLoginProgressText(10200);
  EXPECT_EQ(ControlText(IDD_LOGIN_PROGRESS, IDC_BUSY_TEXT), GetMainString(10200, "-"));
  glb->m_pWinCtrl->SendMessage(LOGIN_PROGRESS_END, IDD_LOGIN, 4, 4, nullptr);
  glb->m_pWinCtrl->SendMessage(LOGIN_PROGRESS_VALUE, IDD_LOGIN, 3, 3, nullptr);
  int32_t first = -1, last = -1;
  ASSERT_TRUE(BarRange(IDD_LOGIN_PROGRESS, IDC_BUSY_BAR, first, last));
  EXPECT_EQ(last, 4);
  EXPECT_EQ(BarValue(IDD_LOGIN_PROGRESS, IDC_BUSY_BAR), 3);
  Pilot().Do(IDD_LOGIN_PROGRESS, [](CDialog&) { EXPECT_TRUE(SaveShot("loginprogress_shipped.png")); }, "the picture");
  while (!m_pPilot->ScriptDone()) xHandler();
  xSetLoginProgressText(0);
  EXPECT_EQ(ControlText(IDD_LOGIN_PROGRESS, IDC_BUSY_TEXT), "");
  // Cancel in the progress dialog ends the login and asks the program to quit.
  LoginSession::DialogCallback(GUIMSG_COMMAND, IDD_LOGIN_PROGRESS, IDC_LOGIN_CANCEL, 0, m_pSession.get());
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_CANCELLED);
  EXPECT_FALSE(IsSectionShown(IDD_LOGIN_PROGRESS));
  EXPECT_EQ(xDoUserWantToQuit(), 1);
}

TEST_F(LoginRun, TheIdentityDocumentAskedForIsSentBeforeTheLoginEnds) {
  StandBeside();
  m_Fake.Answer("Login", {kSuccess + "IdVer = 1, \"\", \"\", \"\", \"20261212\"\n"});
  ASSERT_TRUE(Open());
  LogInBeforeRun("vera", "pw");
  FillIdDocument(Pilot());
  EXPECT_EQ(RunLogin(), 1);
  // The record reaches the fake once the login has let go of the node.
  for (int32_t pass = 0; pass < 200 && Records("IdVer").empty(); ++pass) {
    xHandler();
    m_Fake.Ticker();
  }
  const std::vector<std::string> sent = Records("IdVer");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].rfind("IdVer = 1, ", 0), 0u) << sent[0];
  EXPECT_NE(sent[0].find(", X1, Tromso\n"), std::string::npos) << sent[0];
}

TEST_F(LoginRun, ACancelledIdentityDocumentEndsTheLogin) {
  StandBeside();
  m_Fake.Answer("Login", {kSuccess + "IdVer = 1, \"\", \"\", \"\", \"20261212\"\n"});
  ASSERT_TRUE(Open());
  LogInBeforeRun("vera", "pw");
  Pilot().Press(IDD_IDVERIFICATION, IDC_IDVER_CANCEL);
  EXPECT_EQ(RunLogin(), 0);
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_CANCELLED);
}

// A new player on the login dialog: the new account's dialog (152) with the name check, the member
// form that makes the account, then the login with the new name.
TEST_F(LoginRun, ANewAccountFromTheLoginDialogMakesThePlayerAndLogsHimIn) {
  StandBeside();
  m_Fake.Answer("Login", {kSuccess});
  ASSERT_TRUE(Open());
  CAutopilot& pilot = Pilot();
  pilot.Press(IDD_LOGIN, IDC_LOGIN_NEWACCOUNT)
      .SetText(IDD_NEWACCOUNT, IDC_NEWACCOUNT_NAME, "newbie")
      .SetText(IDD_NEWACCOUNT, IDC_NEWACCOUNT_PASSWORD, "secret1")
      .SetText(IDD_NEWACCOUNT, IDC_NEWACCOUNT_REPEAT, "secret1")
      .Press(IDD_NEWACCOUNT, IDC_NEWACCOUNT_OK)
      .When([this] {
        CLoginDialog* account = m_pSession->NewAccountDialog();
        return account && account->MemberInfo() && account->MemberInfo()->GetStep() == CMemberInfo::STEP_EDIT;
      }, [] {}, "the member details");
  FillForm(pilot, kWholeForm);
  pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  FillIdDocument(pilot);
  pilot.Press(IDD_MEMBERCONFIRM, IDC_MEMBERCONFIRM_OK);
  EXPECT_EQ(RunLogin(), 1);
  EXPECT_EQ(Records("UsernameCheck"), std::vector<std::string>{"UsernameCheck = newbie, secret1, EN\n"});
  ASSERT_EQ(Records("SetUserInfo").size(), 1u);
  const std::vector<std::string> login = Records("Login");
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0].rfind("Login = newbie, secret1, ", 0), 0u) << login[0];
  EXPECT_STREQ(m_pSession->m_UserName, "newbie");
}

TEST_F(LoginRun, TheNicknameRule) {
  struct Case {
    const char* nickname;
    int32_t rule, realMoney, asks;
  };
  const Case cases[] = {{"12345", 1, 0, 1}, {"12345", 0, 1, 0}, {"A", 0, 1, 1}, {"A", 0, 0, 0}, {"A", 1, 0, 1},
                        {"", 0, 1, 1},      {"Vee", 1, 1, 0},   {"V2", 1, 0, 0}, {"07", 1, 1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(xNicknameNeedsDetails(c.nickname, c.rule, c.realMoney), c.asks) << c.nickname << c.rule << c.realMoney;
}

TEST_F(LoginRun, ANumericNicknameUnderTheRuleBringsUpTheMemberDetails) {
  ASSERT_NO_FATAL_FAILURE(Restart("    NICKMAYNOTBENNUMERIC = 0\n", "    NICKMAYNOTBENNUMERIC = 1\n"));
  StandBeside();
  m_Fake.Answer("Login", {"Login\nSuccess = 7, 5000.00, \"12345\", \"DK\", 1, 2, 0, \"\"\n"});
  ASSERT_TRUE(Open());
  LogInBeforeRun("careful", "pw-careful");
  // The player looks at the details a while (their reply has come by then) and cancels them.
  int32_t shownPasses = 0;
  Pilot().EachPass([&](int32_t) {
    if (IsSectionShown(IDD_MEMBERINFO) && ++shownPasses == 20)
      glb->m_pWinCtrl->SendMessage(GUIMSG_COMMAND, IDD_MEMBERINFO, IDC_MEMBER_CANCEL, 0, nullptr);
  });
  EXPECT_EQ(RunLogin(), 0);
  EXPECT_GE(shownPasses, 20);
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_CANCELLED);
}

// The first start for fun: no player in the new database, so the login fails, the new account
// runs hidden (the name check, then the member form that the player fills) and makes "vorrin",
// whose login then succeeds with the new database's refill; the next start logs in at once.
TEST_F(LoginRun, PlayForFunMakesVorrinAtTheFirstStartAndLogsInAtTheNext) {
  ASSERT_NO_FATAL_FAILURE(StartLocalOnNewDatabase());
  ASSERT_TRUE(Open(1));
  bool newAccountShown = false;
  CAutopilot& pilot = Pilot();
  pilot.EachPass([&](int32_t) { newAccountShown = newAccountShown || IsSectionShown(IDD_NEWACCOUNT); });
  FillForm(pilot, kWholeForm);
  pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  EXPECT_EQ(RunLogin(m_pLocal.get()), 1);
  EXPECT_FALSE(newAccountShown);
  EXPECT_STREQ(m_pSession->m_UserName, "vorrin");
  EXPECT_STREQ(m_pSession->m_Password, "gravelin");
  EXPECT_EQ(m_pSession->m_Balance, TKCBLMoney("5000"));
  const std::string cash = PythonCash(m_pSession->m_PlayerId, "5000.00");
  EXPECT_EQ(cash.substr(cash.size() < 4 ? 0 : cash.size() - 4), " 1 1") << cash;

  // The next start of the program on the same folder.
  m_pSession.reset();
  m_pLocal->Exit();
  ASSERT_NO_FATAL_FAILURE(StartLocalAgain());
  ASSERT_TRUE(Open(1));
  Pilot().QuitAfter(500);
  EXPECT_EQ(RunLogin(m_pLocal.get()), 1);
  EXPECT_STREQ(m_pSession->m_UserName, "vorrin");
  EXPECT_EQ(m_pSession->m_Balance, TKCBLMoney("5000"));
}

}  // namespace
