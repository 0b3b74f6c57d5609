// The reply to "Login" as the session takes it: success with and without identity verification,
// the customer number, failures with and without the server's message, records of others, and
// replies too long or too short for their fields.
#include <gtest/gtest.h>

#include <string>

#include "casino/startup/cinregistry.h"
#include "loginfixture.h"
#include "ostrel/dialogs/dialog.h"

namespace {

// The success reply's eight items; its seventh item, 0 here, leaves IsTableLeftOpen at 0, while a
// 3 in that place gives 1.
const std::string kSuccess = "Success = 7, 5000.00, \"Vee\", \"DK\", 1, 2, 0, \"Welcome back\"\n";

class LoginReply : public CLoginTest {
 protected:
  // Each test starts with a session that stands beside the server, is opened, and waits for the
  // login's answer. The base SetUp runs first, and StandBeside comes before Open.
  void SetUp() override {
    CLoginTest::SetUp();
    StandBeside();
    ASSERT_TRUE(Open());
    m_pSession->SetStep(LOGIN_WAIT);
  }
};

TEST_F(LoginReply, SuccessTellsWhoThePlayerIs) {
  // AccessCashier = 0 forbids the cashier and SP = 1 lands in m_SP. With no IdVer item the step
  // moves straight to LOGIN_NICKNAME.
  ASSERT_TRUE(Reply("Login\n" + kSuccess + "AccessCashier = 0\nSP = 1\n"));
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_NICKNAME);
  EXPECT_EQ(m_pSession->m_PlayerId, 7);
  EXPECT_EQ(m_pSession->m_bBalanceValid, 1);
  // The reply's "5000.00" and the money "5000" compare equal, so the amount is compared as a
  // value, not as text.
  EXPECT_EQ(m_pSession->m_Balance, TKCBLMoney("5000"));
  EXPECT_STREQ(m_pSession->m_Nickname, "Vee");
  EXPECT_STREQ(m_pSession->m_CountryCode, "DK");
  EXPECT_EQ(m_pSession->m_Gender, 1);
  EXPECT_EQ(m_pSession->m_IconIndex, 2);
  EXPECT_STREQ(m_pSession->m_News, "Welcome back");
  EXPECT_EQ(m_pSession->IsTableLeftOpen(), 0);
  EXPECT_EQ(m_pSession->IsCashierAllowed(), 0);
  EXPECT_EQ(m_pSession->m_SP, 1);
}

TEST_F(LoginReply, TheCashierIsAllowedUnlessTheReplyForbidsIt) {
  // No AccessCashier item means the cashier is allowed. The empty news text is accepted.
  ASSERT_TRUE(Reply("Login\nSuccess = 7, 1.00, \"Vee\", \"DK\", 1, 2, 3, \"\"\n"));
  EXPECT_EQ(m_pSession->IsCashierAllowed(), 1);
  EXPECT_EQ(m_pSession->IsTableLeftOpen(), 1);
  ASSERT_TRUE(Reply("Login\n" + kSuccess + "AccessCashier = 1\n"));
  EXPECT_EQ(m_pSession->IsCashierAllowed(), 1);
  // After AccessCashier = 1, chat counts as forbidden for the empty host and allowed for a named
  // one.
  EXPECT_EQ(m_pSession->IsChatForbidden(""), 1);
  EXPECT_EQ(m_pSession->IsChatForbidden("chat.casino.example"), 0);
}

TEST_F(LoginReply, IdentityVerificationComesFirstWhenTheReplyAsksForIt) {
  // Three hundred digits overrun the number field, which keeps IDVER_NUMBER_SIZE - 1 of them.
  const std::string longNumber(300, '9');
  ASSERT_TRUE(Reply("Login\n" + kSuccess + "IdVer = 2, \"20301231\", \"" + longNumber + "\", \"Tromso\", \"20261212\"\n"));
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_IDVERIFICATION);
  EXPECT_EQ(m_pSession->m_IdVerification.nGetTypeOfVerification(), 2);
  EXPECT_STREQ(m_pSession->m_IdVerification.sGetExpireDate(), "20301231");
  EXPECT_EQ(std::string(m_pSession->m_IdVerification.sGetNumber()), longNumber.substr(0, IDVER_NUMBER_SIZE - 1));
  EXPECT_STREQ(m_pSession->m_IdVerification.sGetPlaceOfIssue(), "Tromso");
  // An identity item too short to read is no request.
  m_pSession->SetStep(LOGIN_WAIT);
  // An IdVer with only the type and one date is not read as a request, so the step goes to
  // LOGIN_NICKNAME as if no IdVer had come.
  ASSERT_TRUE(Reply("Login\n" + kSuccess + "IdVer = 2, \"20301231\"\n"));
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_NICKNAME);
}

TEST_F(LoginReply, ANewCustomerNumberIsKeptAndWrittenZeroAndTheSameAreNot) {
  // The registry starts with 55, so each case can show whether the reply's number replaced it.
  xSetCin(55);
  ASSERT_EQ(WriteCinToRegistry(), 1);
  struct Case {
    const char* cin;
    int32_t kept;
  };
  // The cases run in order and share state. "0" and "55" leave 55. "77" is kept and written. The
  // quoted text "x" is no number, so 77 from the case before stays.
  const Case cases[] = {{"0", 55}, {"55", 55}, {"77", 77}, {"\"x\"", 77}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Reply(std::string("Login\nCIN = ") + c.cin + "\n" + kSuccess));
    EXPECT_EQ(xGetCin(), c.kept) << c.cin;
    // Clearing the number in memory and reading it back from the registry shows that the kept
    // number was also written there.
    xSetCin(0);
    ASSERT_EQ(ReadCinFromRegistry(), 1);
    EXPECT_EQ(xGetCin(), c.kept) << c.cin;
  }
}

TEST_F(LoginReply, WithoutSuccessTheServersMessageOrOursAndTheDialogAgain) {
  struct Case {
    std::string record;
    std::string text;
  };
  // A server Message is shown word for word. A reply with no Success, one cut to three items, or
  // one with a word where the gender number belongs gets the fixed text instead.
  const Case cases[] = {
      {"Login\nMessage = \"Wrong password.\"\n", "Wrong password."},
      {"Login\n", "The casino did not accept your player name and password. Please try again."},
      {"Login\nSuccess = 7, 5000.00, \"Vee\"\n", "The casino did not accept your player name and password. Please try again."},
      {"Login\nSuccess = 7, 5000.00, \"Vee\", \"DK\", \"male\", 2, 0, \"news\"\n",
       "The casino did not accept your player name and password. Please try again."},
  };
  for (const Case& c : cases) {
    // The step is reset and the dialog shown again for each case, so the check that the dialog is
    // visible measures this reply alone.
    m_pSession->SetStep(LOGIN_WAIT);
    m_pSession->ShowLoginDialog(0);
    ASSERT_TRUE(Reply(c.record));
    EXPECT_EQ(m_pSession->GetStep(), LOGIN_AGAIN) << c.record;
    EXPECT_FALSE(m_pSession->LoginDialog()->IsHidden()) << c.record;
    EXPECT_EQ(TakeNotice().second, c.text) << c.record;
    EXPECT_EQ(m_pSession->m_bBalanceValid, 0);
  }
}

TEST_F(LoginReply, PlayForFunWithoutSuccessGoesToTheNewAccount) {
  // Play for fun (Open(1)): a refused login goes on to the new account and shows no notice.
  ASSERT_TRUE(Open(1));
  m_pSession->SetStep(LOGIN_WAIT);
  ASSERT_TRUE(Reply("Login\nMessage = \"Unknown player.\"\n"));
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_NEWACCOUNT_RUN);
  EXPECT_EQ(TakeNotice().first, "");
}

TEST_F(LoginReply, ARecordWithoutLoginIsIgnored) {
  // Without a leading "Login" item the Success and Message items are not acted on: the step stays
  // LOGIN_WAIT and no notice appears.
  ASSERT_TRUE(Reply(kSuccess + "Message = \"not for the login\"\n"));
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_WAIT);
  EXPECT_EQ(m_pSession->m_bBalanceValid, 0);
  EXPECT_EQ(TakeNotice().first, "");
}

TEST_F(LoginReply, LongTextsAreCutToTheirFields) {
  // A 5 KiB nickname, a 50 KiB news text and a 300-character country code.
  const std::string nickname(5 * 1024, 'N'), news(50 * 1024, 'w'), country(300, 'C');
  ASSERT_TRUE(Reply("Login\nSuccess = 7, 5000.00, \"" + nickname + "\", \"" + country + "\", 1, 2, 0, \"" + news + "\"\n"));
  EXPECT_EQ(m_pSession->GetStep(), LOGIN_NICKNAME);
  // Nickname and country keep 99 characters and the news keeps 999, and the step still reaches
  // LOGIN_NICKNAME, so overlong texts are cut rather than failing the reply.
  EXPECT_EQ(std::string(m_pSession->m_Nickname), nickname.substr(0, 99));
  EXPECT_EQ(std::string(m_pSession->m_CountryCode), country.substr(0, 99));
  EXPECT_EQ(std::string(m_pSession->m_News), news.substr(0, 999));
}

}  // namespace
