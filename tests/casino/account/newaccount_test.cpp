// A new account's first step: the input check of dialog 152, the account text of the "KXV"
// casino, and the name check against the fake user process over loopback and, for fun, against
// the local user process over the folder's player database.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "casino/account/accountdialogs.h"
#include "casino/account/accepttermsdialog.h"
#include "casino/account/newaccountdialog.h"
#include "casino/account/regionmemberdialog.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/controltext.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "newaccountfixture.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

// One row of an input-check table: the three typed texts, a label printed when a row fails, and
// the notice expected. A row with no notice must also leave its name and password stored on the
// dialog.
struct SInputCase {
  const char* m_What;
  const char* m_Name;
  const char* m_Password;
  const char* m_Repeat;
  const char* m_Notice;  // null: the check passes
};

class NewAccount : public CNewAccountTest {
 protected:
  // The check of these fields; the notice it showed ("" when none), closed again.
  std::string Check(const SInputCase& c, int32_t& passed) {
    CDialog* dialog = m_pLogin->Dialog();
    xSetControlText(dialog, IDC_NEWACCOUNT_NAME, c.m_Name);
    xSetControlText(dialog, IDC_NEWACCOUNT_PASSWORD, c.m_Password);
    xSetControlText(dialog, IDC_NEWACCOUNT_REPEAT, c.m_Repeat);
    // CheckInput's result is handed back through passed, so callers can compare it with the notice
    // on its own.
    passed = m_pLogin->CheckInput();
    // Only the notice's text is compared here. Its title is checked only in the tests that call
    // TakeNotice themselves.
    return IsSectionShown(IDD_CLIENTMSG) ? TakeNotice().second : "";
  }
  // The rows run in order on the same open dialog, so each row overwrites all three fields before
  // its check.
  void ExpectChecks(const std::vector<SInputCase>& cases) {
    for (const SInputCase& c : cases) {
      // Starting at -1 means a check that never set the value fails both possible expectations.
      int32_t passed = -1;
      const std::string notice = Check(c, passed);
      // A row passes (1) exactly when it expects no notice; any notice means 0.
      EXPECT_EQ(passed, c.m_Notice ? 0 : 1) << c.m_What;
      EXPECT_EQ(notice, c.m_Notice ? c.m_Notice : "") << c.m_What;
      if (!c.m_Notice) {
        EXPECT_EQ(m_pLogin->GetUserName(), c.m_Name) << c.m_What;
        EXPECT_EQ(m_pLogin->GetPassword(), c.m_Password) << c.m_What;
      }
    }
  }
  // The step that waits until the name check has left, then holds until the fake answered it.
  void AfterNameCheck(CAutopilot& pilot) {
    // Offline there is no name check to wait for, so no steps are added.
    if (!m_Online) return;
    // The >= also accepts a state already past the name check, so a fast answer does not stall
    // this step.
    pilot.When([this] { return m_pLogin->GetState() >= CLoginDialog::STATE_NAMECHECK; }, [] {}, "the name check");
    HoldForAnswer(pilot, "UsernameCheck",
                  [this] { return m_pLogin->GetState() != CLoginDialog::STATE_NAMECHECK; });
  }
  // The same for the member details' requests, once the member details run.
  void AfterMemberAnswer(CAutopilot& pilot, const std::string& keyword, int32_t waitStep) {
    // A missing member-details object counts as not waiting, so the request is not served before
    // the member details exist.
    const auto waiting = [this, waitStep] {
      return m_pLogin->MemberInfo() && m_pLogin->MemberInfo()->GetStep() == waitStep;
    };
    AwaitRequest(pilot, keyword, waiting);
  }
  bool MemberFormShown() const {
    return m_pLogin->MemberInfo() && m_pLogin->MemberInfo()->GetStep() == CMemberInfo::STEP_EDIT;
  }
};

const char kShort[] = "The new password needs at least 6 characters.";
const char kDiffer[] = "The two new passwords are not the same.";

TEST_F(NewAccount, TheInputCheckTakesOnlyAWholeAccount) {
  ASSERT_NE(Open(0), nullptr);
  // Six is the minimum when the script sets none.
  EXPECT_EQ(m_pLogin->GetMinPasswordLength(), 6u);
  // The row order pins the rule order. An empty name, password or repeat each has its own notice.
  // Length is judged before equality: 12345/54321 gets the length notice, not the mismatch. The
  // comparison is case-sensitive.
  ExpectChecks({{"no name", "", "secret1", "secret1", "Please choose a player name."},
                {"no password", "ann", "", "secret1", "Please choose a password."},
                {"no repeat", "ann", "secret1", "", "Please enter your password a second time."},
                {"one short of the minimum", "ann", "12345", "12345", kShort},
                {"a short password is told before a mismatch", "ann", "12345", "54321", kShort},
                {"a mismatch", "ann", "123456", "123457", kDiffer},
                {"case counts", "ann", "Secret1", "secret1", kDiffer},
                {"the minimum", "ann", "123456", "123456", nullptr}});
}

TEST_F(NewAccount, TheMinimumComesFromTheScriptAndItsMessageThroughTheCheckedFormat) {
  // Replacing the script's line with nothing removes the setting, and the minimum still comes out
  // as six.
  Restart("    MINPASSWORDLENGTH = 6\n", "");
  ASSERT_NE(Open(0), nullptr);
  EXPECT_EQ(m_pLogin->GetMinPasswordLength(), 6u);
  ExpectChecks({{"absent: six", "ann", "12345", "12345", kShort}, {"six", "ann", "123456", "123456", nullptr}});
  // The new setting goes in by replacing the FF_CashierType line with itself preceded by
  // MINPASSWORDLENGTH = 8.
  Restart("    FF_CashierType = 0\n", "    MINPASSWORDLENGTH = 8\n    FF_CashierType = 0\n");
  ASSERT_NE(Open(0), nullptr);
  ExpectChecks({{"seven of eight", "ann", "1234567", "1234567", "The new password needs at least 8 characters."},
                {"eight", "ann", "12345678", "12345678", nullptr}});
  // A format that would read a text where a number is given is not used.
  Restart("needs at least %d characters.", "needs at least %s characters.");
  ASSERT_NE(Open(0), nullptr);
  // The minimum of 8 from the previous restart still holds. With the changed format not used, the
  // expected notice is only the number "8".
  ExpectChecks({{"a text conversion", "ann", "1", "1", "8"}});
}

TEST_F(NewAccount, ForFunTheDefaultAccountPassesWhateverWasTyped) {
  // For fun, the dialog is never shown, yet the check still runs on whatever the fields hold.
  ASSERT_NE(Open(1), nullptr);
  EXPECT_FALSE(IsSectionShown(IDD_NEWACCOUNT));
  int32_t passed = -1;
  // An empty password and repeat would fail the normal check; here it passes and the typed name is
  // replaced.
  EXPECT_EQ(Check({"typed", "ann", "", "", nullptr}, passed), "");
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(m_pLogin->GetUserName(), "vorrin");
  EXPECT_EQ(m_pLogin->GetPassword(), "gravelin");
}

// ---- the "KXV" casino's account text ----

// The text of the first element of that name below node, depth first; "<none>" when absent.
std::string Libxml2Text(xmlNode* node, const char* name) {
  // Each sibling is tried first, then its subtree, before the next sibling, so the first match in
  // document order wins.
  for (; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(node->name)) == name) {
      // xmlNodeGetContent joins the text of all descendants into a new buffer, which must be
      // released with xmlFree.
      xmlChar* content = xmlNodeGetContent(node);
      std::string text(reinterpret_cast<const char*>(content));
      xmlFree(content);
      return text;
    }
    const std::string below = Libxml2Text(node->children, name);
    if (below != "<none>") return below;
  }
  return "<none>";
}

TEST_F(NewAccount, TheAccountTextKeepsWhatWasTypedAsText) {
  // The answers carry markup and a closing tag, to show they stay text inside their elements.
  const std::string text = xNewAccountXml("Rex & <b>", "O'Neil</sec_answer_2><currency>USD", "Euro - EUR");
  // The expected text escapes & and < but leaves > as is. The currency entry "Euro - EUR" is cut
  // to "EUR".
  EXPECT_EQ(text,
            "\n<create_user>\n<user_details>\n<sec_ques_1>reminder</sec_ques_1>\n<sec_answer_1>Rex &amp; &lt;b>"
            "</sec_answer_1>\n<sec_ques_2>mothers maiden name</sec_ques_2>\n<sec_answer_2>O'Neil&lt;/sec_answer_2>"
            "&lt;currency>USD</sec_answer_2></user_details>\n<currency>EUR</currency></create_user>");
  // Parsing the text back must give the typed answers unchanged, which proves the escaping
  // round-trips. XML_PARSE_NONET keeps the parser off the network.
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "account.xml", nullptr, XML_PARSE_NONET);
  ASSERT_NE(doc, nullptr);
  xmlNode* root = xmlDocGetRootElement(doc);
  EXPECT_EQ(Libxml2Text(root, "sec_answer_1"), "Rex & <b>");
  EXPECT_EQ(Libxml2Text(root, "sec_answer_2"), "O'Neil</sec_answer_2><currency>USD");
  EXPECT_EQ(Libxml2Text(root, "sec_ques_2"), "mothers maiden name");
  // The currency element is a child of create_user after user_details. The escaped "<currency>"
  // inside an answer is text, not an element, so it is never matched.
  EXPECT_EQ(Libxml2Text(root->children, "currency"), "EUR");
  xmlFreeDoc(doc);
  // The code is the entry's last three characters, whatever precedes them; a shorter entry whole.
  for (const auto& [entry, code] : std::vector<std::pair<std::string, std::string>>{
           {"Euro - EUR", "EUR"}, {"EUR", "EUR"}, {"xUSD", "USD"}, {"$", "$"}, {"", ""}})
    EXPECT_NE(xNewAccountXml("a", "b", entry).find("<currency>" + code + "</currency>"), std::string::npos) << entry;
}

TEST_F(NewAccount, KxvAsksForTheAnswersAndACurrency) {
  UseCasino("kxv");
  ASSERT_NE(Open(0), nullptr);
  // The KXV code makes the derived new-account dialog, not the plain login dialog.
  ASSERT_NE(dynamic_cast<CNewAccountDialog*>(m_pLogin.get()), nullptr);
  CDialog* dialog = m_pLogin->Dialog();
  auto* currencies = dynamic_cast<CCombobox*>(dialog->GetCtrl(IDC_NEWACCOUNT_CURRENCY));
  ASSERT_NE(currencies, nullptr);
  // Combobox entries count from 1, and the first entry is the prompt.
  EXPECT_EQ(std::string(currencies->GetEntry(1)->GetTextBuffer(0)), "Choose a currency");
  int32_t euro = 0;
  // The loop runs through the last entry inclusive, since numbering starts at 1.
  for (int32_t n = 2; n <= currencies->GetNumEntries(); ++n)
    if (std::string(currencies->GetEntry(n)->GetTextBuffer(0)) == "Euro - EUR") euro = n;
  ASSERT_GT(euro, 0);
  // The "$" entry is added last, so its number is the entry count right after adding it.
  currencies->Add("$");
  const int32_t dollarSign = currencies->GetNumEntries();
  struct SCase {
    const char* m_What;
    const char* m_Reminder;
    const char* m_Maiden;
    int32_t m_Currency;
    const char* m_Notice;
    const char* m_Code;
  };
  // The first row leaves everything unset and gets the reminder notice, which shows the reminder
  // is checked before the maiden name and the currency.
  const SCase cases[] = {
      {"no reminder (told first)", "", "", 1, "Please answer the reminder question.", nullptr},
      {"no maiden name", "Rex", "", euro, "Please enter your mother's maiden name.", nullptr},
      {"the prompt entry", "Rex", "Hansen", 1, "Please choose the currency of your account.", nullptr},
      {"all given", "Rex", "Hansen", euro, nullptr, "EUR"},
      {"a short entry", "Rex", "Hansen", dollarSign, nullptr, "$"},
  };
  for (const SCase& c : cases) {
    xSetControlText(dialog, IDC_NEWACCOUNT_REMINDER, c.m_Reminder);
    xSetControlText(dialog, IDC_NEWACCOUNT_MAIDENNAME, c.m_Maiden);
    currencies->SetSelected(c.m_Currency);
    int32_t passed = -1;
    // Name and passwords are always valid here, so only the KXV fields decide each row.
    EXPECT_EQ(Check({c.m_What, "ann", "123456", "123456", nullptr}, passed), c.m_Notice ? c.m_Notice : "") << c.m_What;
    EXPECT_EQ(passed, c.m_Notice ? 0 : 1) << c.m_What;
    if (c.m_Code) { EXPECT_EQ(m_pLogin->GetAccountXml(), xNewAccountXml("Rex", "Hansen", c.m_Code)) << c.m_What; }
  }
  // The base check comes first.
  int32_t passed = -1;
  // The KXV fields still hold the last row's valid answers, so only the empty name can cause this
  // notice.
  EXPECT_EQ(Check({"no name", "", "123456", "123456", nullptr}, passed), "Please choose a player name.");
}

// ---- the name check over loopback ----

TEST_F(NewAccount, AnAcceptedNameGoesOnToTheMemberDetailsWhichMakeTheAccount) {
  StandOnline();
  ASSERT_NE(Open(0), nullptr);
  bool hidden = false;
  CAutopilot& pilot = Pilot();
  // The picture is taken before OK, while the filled dialog is still up.
  pilot.SetText(IDD_NEWACCOUNT, IDC_NEWACCOUNT_NAME, "newbie")
      .SetText(IDD_NEWACCOUNT, IDC_NEWACCOUNT_PASSWORD, "secret1")
      .SetText(IDD_NEWACCOUNT, IDC_NEWACCOUNT_REPEAT, "secret1")
      .Do(IDD_NEWACCOUNT, [](CDialog&) { EXPECT_TRUE(SaveShot("newaccount.png")); }, "the picture")
      .Press(IDD_NEWACCOUNT, IDC_NEWACCOUNT_OK)
      .When([] { return true; }, [&] { hidden = !IsSectionShown(IDD_NEWACCOUNT); }, "the dialog hidden");
  AfterNameCheck(pilot);
  pilot.When([this] { return MemberFormShown(); }, [] {}, "the member details");
  FillForm(pilot, kWholeForm);
  pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  FillIdDocument(pilot);
  pilot.Press(IDD_MEMBERCONFIRM, IDC_MEMBERCONFIRM_OK);
  AfterMemberAnswer(pilot, "SetUserInfo", CMemberInfo::STEP_WAIT);
  AfterMemberAnswer(pilot, "AgeVerification", CMemberInfo::STEP_AGE_WAIT);
  // RunLogin returns 1 once the account is made.
  EXPECT_EQ(RunLogin(), 1);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(m_pLogin->MemberInfo(), nullptr);
  // Exactly one name check is sent, carrying the name, the password and EN.
  EXPECT_EQ(m_Hosted.Records("UsernameCheck"), std::vector<std::string>{"UsernameCheck = newbie, secret1, EN\n"});
  const std::vector<std::string> saves = m_Hosted.Records("SetUserInfo");
  ASSERT_EQ(saves.size(), 1u);
  // rfind at position 0 is a prefix test; the rest of the saved record is not pinned.
  EXPECT_EQ(saves[0].rfind("SetUserInfo = newbie, secret1, Ann, ", 0), 0u) << saves[0];
}

// A refusal shows the server's text (none when it has none) and gives the dialog back.
TEST_F(NewAccount, ARefusedNameGivesTheDialogBack) {
  for (const bool withText : {true, false}) {
    // The first pass sends a refusal with text. The second sends no verdict text, which should
    // show no notice.
    m_Member.m_NameRefusal = withText ? "The name newbie is taken." : "";
    m_Member.m_NameCheckWithoutVerdict = !withText;
    // The fixture stays online after the first pass, so it is started only once.
    if (!m_Online) StandOnline();
    // The fake's orders are given again on each pass, so the changed refusal takes effect.
    for (const std::string& order : m_Member.Orders()) ASSERT_TRUE(m_Hosted.Order(order));
    ASSERT_NE(Open(0), nullptr);
    std::pair<std::string, std::string> notice;
    int32_t state = -1, nameState = -1;
    bool shown = false;
    CAutopilot& pilot = Pilot();
    TypeAccount(pilot, "newbie", "secret1", "secret1");
    AfterNameCheck(pilot);
    pilot.When([this] { return m_pLogin->GetState() == CLoginDialog::STATE_INPUT; },
               [&] {
                 state = m_pLogin->GetState();
                 shown = IsSectionShown(IDD_NEWACCOUNT);
                 nameState = ControlState(IDD_NEWACCOUNT, IDC_NEWACCOUNT_NAME);
                 // With no notice shown, notice stays the empty pair the second pass expects.
                 if (IsSectionShown(IDD_CLIENTMSG)) notice = TakeNotice();
               },
               "the dialog back")
        .Press(IDD_NEWACCOUNT, IDC_NEWACCOUNT_CANCEL);
    // Cancel ends the attempt, and Run returns 0.
    EXPECT_EQ(RunLogin(), 0);
    EXPECT_EQ(state, CLoginDialog::STATE_INPUT);
    EXPECT_TRUE(shown);
    // The name field must be enabled again, not merely shown.
    EXPECT_NE(nameState, XGUI_DISABLED);
    if (withText) EXPECT_EQ(notice, std::make_pair(std::string("Your account"), std::string("The name newbie is taken.")));
    else EXPECT_EQ(notice, std::make_pair(std::string(), std::string()));
  }
}

// Silence: after 2000 passes the dialog is the player's again, shown and enabled, and a second
// try asks again.
TEST_F(NewAccount, SilenceGivesTheDialogBackAfterTheWait) {
  // The fake never answers, so only the wait can hand the dialog back.
  m_Member.m_AnswerNameCheck = false;
  StandOnline();
  ASSERT_NE(Open(0), nullptr);
  int32_t passesAtSend = 0, passesBack = 0, nameState = -1;
  bool shown = false;
  CAutopilot& pilot = Pilot(2600);
  TypeAccount(pilot, "newbie", "secret1", "secret1");
  // The pass counts at sending and at return measure the wait in passes.
  pilot.When([this] { return m_pLogin->GetState() == CLoginDialog::STATE_NAMECHECK; },
             [&] { passesAtSend = pilot.Passes(); }, "the name check")
      .When([this] { return m_pLogin->GetState() == CLoginDialog::STATE_INPUT; },
            [&] {
              passesBack = pilot.Passes();
              shown = IsSectionShown(IDD_NEWACCOUNT);
              nameState = ControlState(IDD_NEWACCOUNT, IDC_NEWACCOUNT_NAME);
            },
            "the dialog back")
      .Press(IDD_NEWACCOUNT, IDC_NEWACCOUNT_OK)
      .When([this] { return m_pLogin->GetState() == CLoginDialog::STATE_NAMECHECK; }, [] {}, "the second check")
      .HoldUntil(
          [this] {
            // Served meanwhile: the request may still wait at the client's link.
            m_Hosted.AnswerWaiting(*m_pNode);
            // Serving waiting requests here moves a request still queued at the client's link on
            // to the fake.
            return m_Hosted.Records("UsernameCheck").size() == 2;
          },
          "the second request at the fake")
      .When([] { return true; }, [this] { m_pLogin->SetState(CLoginDialog::STATE_ENDED); }, "the owner giving up");
  EXPECT_EQ(RunLogin(), 0);
  // Two passes of slack on each side absorb the passes spent on the steps that record the counts.
  EXPECT_GE(passesBack - passesAtSend, static_cast<int32_t>(NEWACCOUNT_NAMECHECK_PASSES) - 2);
  EXPECT_LE(passesBack - passesAtSend, static_cast<int32_t>(NEWACCOUNT_NAMECHECK_PASSES) + 2);
  EXPECT_TRUE(shown);
  EXPECT_NE(nameState, XGUI_DISABLED);
}

// ---- for fun, against the local user process ----

TEST_F(NewAccount, ForFunAFirstStartMakesVorrinAndASecondIsRefused) {
  StartLocal();
  ASSERT_NE(Open(1), nullptr);
  bool ever = false;
  std::string number;
  CAutopilot& pilot = Pilot();
  // Every pass is checked, so even a one-pass showing of the dialog would be caught.
  pilot.EachPass([&](int32_t) { ever = ever || IsSectionShown(IDD_NEWACCOUNT); });
  pilot.When([this] { return MemberFormShown(); },
             [&] { number = ControlText(IDD_MEMBERINFO, IDC_MEMBER_NUMBER); }, "the member details");
  FillForm(pilot, kWholeForm);
  pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK);
  EXPECT_EQ(RunLogin(), 1);
  EXPECT_FALSE(ever);
  EXPECT_EQ(m_pLogin->GetUserName(), "vorrin");
  EXPECT_EQ(m_pLogin->GetPassword(), "gravelin");
  // The player database is read directly to confirm the member details were saved under the
  // default account.
  CStovaConn db;
  ASSERT_EQ(db.Init(), 1);
  uint32_t id = 0;
  int32_t found = 0;
  // A return of 1 means the query ran; found says whether the user exists.
  ASSERT_EQ(db.GetUserId("vorrin", id, found), 1);
  EXPECT_EQ(found, 1);
  c2stovaUser read;
  c2stovaUser* into = &read;
  ASSERT_EQ(db.GetUserInfo(id, into, found), 1);
  EXPECT_STREQ(read.m_Password, "gravelin");
  EXPECT_STREQ(read.m_FirstName, "Ann");
  EXPECT_STREQ(read.m_Nickname, "Ace");
  db.Exit();

  // vorrin now exists: the refusal, then the hidden dialog shown; cancel ends the run.
  ASSERT_NE(Open(1), nullptr);
  std::pair<std::string, std::string> notice;
  bool shown = false;
  Pilot()
      .When([] { return IsSectionShown(IDD_CLIENTMSG); },
            [&] {
              notice = TakeNotice();
              shown = IsSectionShown(IDD_NEWACCOUNT);
            },
            "the refusal")
      .Press(IDD_NEWACCOUNT, IDC_NEWACCOUNT_CANCEL);
  // Cancel after the refusal makes Run return 0.
  EXPECT_EQ(RunLogin(), 0);
  EXPECT_EQ(notice.first, "Your account");
  EXPECT_FALSE(notice.second.empty());
  EXPECT_TRUE(shown);
}

// The fake beside the node shows what the for-fun check carries.
TEST_F(NewAccount, ForFunTheCheckCarriesTheDefaultAccount) {
  m_Member.m_NameRefusal = "taken";
  StandBeside();
  ASSERT_NE(Open(1), nullptr);
  Pilot().When([] { return IsSectionShown(IDD_CLIENTMSG); }, [this] { TakeNotice(); }, "the refusal")
      .Press(IDD_NEWACCOUNT, IDC_NEWACCOUNT_CLOSE);
  EXPECT_EQ(RunLogin(), 0);
  std::vector<std::string> checks;
  // rfind at position 0 keeps only records that begin with UsernameCheck.
  for (const std::string& record : m_Fake.Received())
    if (record.rfind("UsernameCheck", 0) == 0) checks.push_back(record.c_str());
  // The check sends the default account, not typed text, and is sent exactly once.
  EXPECT_EQ(checks, std::vector<std::string>{"UsernameCheck = vorrin, gravelin, EN\n"});
}

// The exact class, not a class derived from it.
template <class T, class U>
bool MadeAs(const std::unique_ptr<U>& made) {
  // A null pointer is never a match.
  const U* object = made.get();
  // typeid on the dereferenced object gives its dynamic type, so a derived class does not count as
  // T.
  return object && typeid(*object) == typeid(T);
}

TEST_F(NewAccount, TheCasinoCodeChoosesTheDialogs) {
  // With no casino chosen, the code is empty.
  EXPECT_EQ(xCasinoCode(), "");
  EXPECT_TRUE(MadeAs<CLoginDialog>(xMakeLoginDialog("", 0)));
  EXPECT_TRUE(MadeAs<CNewAccountDialog>(xMakeLoginDialog("KXV", 0)));
  // For QRN only the member step differs: the login dialog stays plain.
  EXPECT_TRUE(MadeAs<CLoginDialog>(xMakeLoginDialog("QRN", 0)));
  EXPECT_TRUE(MadeAs<CMemberInfo>(xMakeMemberDialog("")));
  EXPECT_TRUE(MadeAs<CAcceptTermsDialog>(xMakeMemberDialog("KXV")));
  EXPECT_TRUE(MadeAs<CRegionMemberDialog>(xMakeMemberDialog("QRN")));
  // MakeMemberInfo gives what the casino code asks for, so the dialog class alone does not decide
  // it.
  EXPECT_TRUE(MadeAs<CMemberInfo>(CLoginDialog(0).MakeMemberInfo()));
  EXPECT_TRUE(MadeAs<CAcceptTermsDialog>(CNewAccountDialog(0).MakeMemberInfo()));
  UseCasino("qrn");
  // The lowercase "qrn" passed in is reported as "QRN".
  EXPECT_EQ(xCasinoCode(), "QRN");
  // Under QRN even the plain login dialog makes the region member dialog, so the choice follows
  // the current code.
  EXPECT_TRUE(MadeAs<CRegionMemberDialog>(CLoginDialog(0).MakeMemberInfo()));
}

}  // namespace
