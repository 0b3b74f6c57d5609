// Before a login the local user process answers a name's check, the login and a new account, and
// nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localuserkit.h"
#include "ostrelcomm/commnode.h"
#include "support/tables.h"

namespace {

using TItems = std::vector<std::string>;

// Every test here starts with a running process that has not logged in; an ASSERT failing in SetUp
// stops the test before its body runs.
class PreLogin : public LocalUserTest {
 protected:
  void SetUp() override {
    LocalUserTest::SetUp();
    ASSERT_TRUE(StartProcess());
  }
};

// Each name goes in a request of its own, so each case gets exactly one reply. The plain checks
// run first: a name with anything but ASCII letters and digits gets NOT_ALNUM without the database
// being asked. An empty name passes those checks and, since no member has it, gets Success.
TEST_F(PreLogin, UsernameCheckAnswersByTheNameAndTheDatabase) {
  ASSERT_NE(AddMember("vorrin", "Vorrin"), 0u);
  struct SCase {
    std::string m_Name;
    const char* m_Message;  // null: "Success"
  };
  const SCase cases[] = {
      {"newplayer", nullptr},
      {"vorrin", USERPROC_TEXT_NAME_TAKEN},
      {"VORRIN", USERPROC_TEXT_NAME_TAKEN},  // names compare without regard to case
      {"under_score", USERPROC_TEXT_NOT_ALNUM},
      {"with space", USERPROC_TEXT_NOT_ALNUM},
      {"quote'd", USERPROC_TEXT_NOT_ALNUM},
      {"per%cent", USERPROC_TEXT_NOT_ALNUM},
      {"\xC4rger", USERPROC_TEXT_NOT_ALNUM},  // 8-bit letters are no ASCII letters
      {"", nullptr},                          // an empty name goes on to the database
  };
  for (const SCase& c : cases) {
    const auto replies = Ask([&](CKCBL& r) { r.NewItem("UsernameCheck", KSTRING, c.m_Name.c_str(), KEND); });
    ASSERT_EQ(replies.size(), 1u) << c.m_Name;
    const TReply& reply = replies[0];
    if (!c.m_Message) {
      EXPECT_EQ(Keywords(reply), TItems({"UsernameCheck", "Success"})) << c.m_Name;
    } else {
      ASSERT_EQ(Keywords(reply), TItems({"UsernameCheck", "Message"})) << c.m_Name;
      // A refusal carries its text as the one value of the Message item.
      EXPECT_EQ(reply[1].m_Values, std::vector<std::string>{c.m_Message}) << c.m_Name;
    }
  }
}

// The login sends name, password, an empty value, currency and language. In the answer, index 0 is
// the id, 1 the cash, 2 the nickname, 6 the flag and 7 the news text; indexes 3 to 5 are not
// checked here.
TEST_F(PreLogin, ALoginAnswersTheMembersDataPlayForFunOnlyAndFlagZero) {
  const uint32_t id = AddMember("vorrin", "Vorrin", "120.50");
  ASSERT_NE(id, 0u);
  const auto replies = Ask([](CKCBL& r) {
    r.NewItem("Login", KSTRING, "vorrin", KSTRING, "pw-vorrin", KSTRING, "", KSTRING, "EUR", KSTRING, "EN", KEND);
  });
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_EQ(Keywords(replies[0]), TItems({"Login", "Success"}));
  const auto& v = replies[0][1].m_Values;
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[0], std::to_string(id));
  // Compared as money, so "120.50" and any other spelling of the same amount agree.
  EXPECT_EQ(TStovaMoney(v[1].c_str()), TStovaMoney("120.50"));
  EXPECT_EQ(v[2], "Vorrin");
  EXPECT_EQ(v[6], "0");  // the module-status flag
  EXPECT_EQ(v[7], "PLAY FOR FUN ONLY");
  EXPECT_EQ(m_pProcess->GetMode(), USERPROC_LOGGEDIN);
  EXPECT_EQ(m_pProcess->GetUserId(), id);
}

// The password compares with case: "PW-VORRIN" is refused even though names compare without it.
// Each refusal leaves the mode and the user id as they were before the login.
TEST_F(PreLogin, AWrongPasswordOrUnknownNameKeepsTheProcessBeforeLogin) {
  ASSERT_NE(AddMember("vorrin", "Vorrin"), 0u);
  for (const char* password : {"wrong", "PW-VORRIN", ""}) {
    const auto replies = Ask([&](CKCBL& r) { r.NewItem("Login", KSTRING, "vorrin", KSTRING, password, KEND); });
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(Keywords(replies[0]), TItems({"Login", "Message"}));
    EXPECT_EQ(replies[0][1].m_Values[0], USERPROC_TEXT_WRONG_LOGIN);
  }
  // A Login with no values is answered with a Message, not dropped.
  const auto unknown = Ask([](CKCBL& r) { r.NewItem("Login", KEND); });  // no values at all
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(Keywords(unknown[0]), TItems({"Login", "Message"}));
  EXPECT_EQ(m_pProcess->GetMode(), USERPROC_PRELOGIN);
  EXPECT_EQ(m_pProcess->GetUserId(), USERPROC_NO_USER);
}

// These requests get no reply at all before the login. The UsernameCheck that follows still gets
// its one reply, showing that the ignored requests left the process answering.
TEST_F(PreLogin, RequestsOfALoggedInPlayerAreNotAnsweredBeforeTheLogin) {
  ASSERT_NE(AddMember("vorrin", "Vorrin"), 0u);
  for (const char* item : {"BalanceInfo", "GetUserInfo", "JoinTable", "CreateTable", "PlayerHistory", "Nonsense"})
    EXPECT_TRUE(Ask([&](CKCBL& r) { r.NewItem(item, KEND); }).empty()) << item;
  const auto next = Ask([](CKCBL& r) { r.NewItem("UsernameCheck", KSTRING, "vorrin", KEND); });
  EXPECT_EQ(next.size(), 1u);
}

// The refill at login: only where the member's cash is at or below the minimum, and only with a
// database this start made.
struct SRefillCase {
  // The member's cash when the login happens.
  const char* m_Cash;
  const char* m_Minimum;
  // True: the member is written before the process starts, so the database file exists when the
  // process opens it. False: the process makes the file and the member is added afterwards.
  bool m_FileExisted;
  const char* m_After;
};

// Has no SetUp of its own, because each case decides whether the member exists before or after
// StartProcess.
class Refill : public LocalUserTest, public ::testing::WithParamInterface<SRefillCase> {};

// StartProcess(5000, minimum) adds 5000 to the cash when it is at or below the minimum. Trace:
// 99.99 with minimum 100 becomes 5099.99, so the sum is added rather than replacing the cash.
// 100.01 stays as it is. With a file that already existed, 0 at minimum 0 stays 0.00.
TEST_P(Refill, AtLoginTheCashIsRefilledOnlyAtTheMinimumWithANewFile) {
  const SRefillCase& c = GetParam();
  if (c.m_FileExisted) {
    ASSERT_NE(AddMember("vorrin", "Vorrin", c.m_Cash), 0u);
    ASSERT_TRUE(StartProcess(5000, c.m_Minimum));
    EXPECT_EQ(m_pProcess->DatabaseFileExisted(), 1);
  } else {
    ASSERT_TRUE(StartProcess(5000, c.m_Minimum));
    EXPECT_EQ(m_pProcess->DatabaseFileExisted(), 0);
    // The file was made by this start, so a member added now is refilled at its login.
    ASSERT_NE(AddMember("vorrin", "Vorrin", c.m_Cash), 0u);
  }
  ASSERT_TRUE(LogIn("vorrin"));
  EXPECT_EQ(Balance("vorrin"), c.m_After);
  // The login's answer and a later balance read agree with the database.
  const auto balance = Ask([](CKCBL& r) { r.NewItem("BalanceInfo", KEND); });
  ASSERT_EQ(balance.size(), 1u);
  ASSERT_EQ(Keywords(balance[0]), TItems({"BalanceCheck", "Success"}));
  EXPECT_EQ(TStovaMoney(balance[0][1].m_Values[0].c_str()), TStovaMoney(c.m_After));
}

// The rows cover the boundary at 100 from both sides (99.99, 100, 100.01) and the zero minimum,
// with and without a file that already existed.
INSTANTIATE_TEST_SUITE_P(Cases, Refill,
                         ::testing::Values(SRefillCase{"0", "0", false, "5000.00"},
                                           SRefillCase{"100", "100", false, "5100.00"},
                                           SRefillCase{"99.99", "100", false, "5099.99"},
                                           SRefillCase{"100.01", "100", false, "100.01"},
                                           SRefillCase{"0", "0", true, "0.00"},
                                           SRefillCase{"50", "100", true, "50.00"}));

// The third value is the 60-character first name, which is stored cut to STOVA_NAME_SIZE - 1
// characters. Quotes, the percent sign, 8-bit bytes, the semicolon and the braces in the free text
// are stored unchanged. Customer number 0 goes through as well.
TEST_F(PreLogin, ANewAccountStoresEveryValueLiterallyCutToItsField) {
  const std::string longName(60, 'n');
  const std::string freeText = "it's 100% \"mine\" \xE9\xE8; {not} a chunk";
  Send([&](CKCBL& r) {
    r.NewItem("SetUserInfo", KSTRING, "newbie", KSTRING, "secret", KSTRING, longName.c_str(), KSTRING, "M",
              KSTRING, "O'Brien", KSTRING, "1 Road", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "12345",
              KSTRING, "City", KSTRING, "ST", KSTRING, "SE", KSTRING, "555", KSTRING, "a@b.example", KSTRING,
              "Newbie", KSTRING, freeText.c_str(), KSTRING, "CAMPAIGN", KSTRING, "19800102", KLONG, 1, KLONG, 44,
              KLONG, 7, KULONG, 0, KBOOL, 1, KLONG, 0, KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "SV", KEND);
  });
  const auto replies = Tick();
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_EQ(Keywords(replies[0]), TItems({"SetUserInfo", "Success"}));
  // Rows returns each row as tab-separated cells, with text columns as hex and numbers as plain
  // digits.
  const auto rows = Rows(
      "SELECT name, first_name, last_name, free_text, birth_date, gender, age_shown, icon_index, yes_no, cash, "
      "language FROM users");
  ASSERT_EQ(rows.size(), 1u);
  // The KBOOL 1 shows up as yes_no 1, and cash starts as the text "0.0000000000", which is
  // compared in its hex form.
  const std::vector<std::string> expected = {Hex("newbie"),
                                             Hex(longName.substr(0, STOVA_NAME_SIZE - 1)),
                                             Hex("O'Brien"),
                                             Hex(freeText),
                                             Hex("19800102"),
                                             "1",
                                             "44",
                                             "7",
                                             "1",
                                             Hex("0.0000000000"),
                                             Hex("SV")};
  std::string want;
  // Joins the cells with a tab only between them, the same shape Rows gives a row.
  for (const std::string& cell : expected) want += (want.empty() ? "" : "\t") + cell;
  EXPECT_EQ(rows[0], want);
}

// The customer number comes from the registry, where any 32-bit value may stand: one past what
// numbers a member (a negative one kept by an older program) gives the next number, not a refusal
// that would keep the player out for good.
TEST_F(PreLogin, ACustomerNumberNoMemberCanHaveMakesTheAccountWithTheNextNumber) {
  // 0x80000000 and 0xFFFFFFFF are negative when read as signed 32-bit values, and 4000000000 is
  // above the signed range. Each still makes an account.
  for (const uint32_t customer : {4000000000u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(customer);
    const std::string name = "n" + std::to_string(customer);
    Send([&](CKCBL& r) {
      r.NewItem("SetUserInfo", KSTRING, name.c_str(), KSTRING, "pw", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING,
                "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING,
                "", KSTRING, "", KSTRING, name.c_str(), KSTRING, "", KSTRING, "", KSTRING, "19800102", KLONG, 1, KLONG,
                0, KLONG, 0, KULONG, customer, KBOOL, 1, KLONG, 0, KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "EN",
                KEND);
    });
    const auto replies = Tick();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(Keywords(replies[0]), TItems({"SetUserInfo", "Success"}));
  }
  // Ids are handed out 1, 2, 3 in turn whatever customer number came in.
  EXPECT_EQ(Rows("SELECT id FROM users ORDER BY id"), TItems({"1", "2", "3"}));
}

TEST_F(PreLogin, ANewAccountKeepsWhatCameBeforeTheFirstMissingOrWrongValue) {
  // Value 17 missing: the texts before it stand, the numbers after it do not.
  Send([](CKCBL& r) {
    r.NewItem("SetUserInfo", KSTRING, "short", KSTRING, "pw", KSTRING, "First", KEND);
  });
  // The request holds only name, password and first name; the account is still made, with Success.
  auto replies = Tick();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(Keywords(replies[0]), TItems({"SetUserInfo", "Success"}));
  // A gender that is no number stops the copy there.
  Send([](CKCBL& r) {
    r.NewItem("SetUserInfo", KSTRING, "wrongtype", KSTRING, "pw", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "",
              KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "",
              KSTRING, "", KSTRING, "Wrong", KSTRING, "", KSTRING, "", KSTRING, "19990101", KSTRING, "female",
              KLONG, 30, KEND);
  });
  replies = Tick();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(Keywords(replies[0]), TItems({"SetUserInfo", "Success"}));
  const auto rows = Rows("SELECT name, first_name, nickname, birth_date, age_shown FROM users ORDER BY id");
  // First row: the name and first name that were sent, empty nickname and birth date, age_shown 0.
  // Second row: empty first name, and the nickname and birth date that came before the text gender
  // are stored, but the age 30 sent after it is not.
  EXPECT_EQ(rows, TItems({Hex("short") + "\t" + Hex("First") + "\t\t\t0",
                                Hex("wrongtype") + "\t\t" + Hex("Wrong") + "\t" + Hex("19990101") + "\t0"}));
}

// The name compares without case, so "VORRIN" is refused, and the existing member's name and
// password stay byte for byte.
TEST_F(PreLogin, ANameAlreadyTakenInAnyCaseIsRefusedAndTheHolderUnchanged) {
  ASSERT_NE(AddMember("vorrin", "Vorrin"), 0u);
  const auto replies = Ask([](CKCBL& r) { r.NewItem("SetUserInfo", KSTRING, "VORRIN", KSTRING, "other", KEND); });
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_EQ(Keywords(replies[0]), TItems({"SetUserInfo", "Message"}));
  EXPECT_EQ(replies[0][1].m_Values[0], USERPROC_TEXT_CREATE_FAILED);
  EXPECT_EQ(Rows("SELECT name, password FROM users"), TItems({Hex("vorrin") + "\t" + Hex("pw-vorrin")}));
}

// The packet sends SetUserInfo, Login, UsernameCheck, but the replies come back as check, login,
// account, whatever order the packet used.
TEST_F(PreLogin, ThreeRequestsInOnePacketAreAnsweredInTheFixedOrder) {
  ASSERT_NE(AddMember("vorrin", "Vorrin"), 0u);
  const auto replies = Ask([](CKCBL& r) {
    r.NewItem("SetUserInfo", KSTRING, "second", KSTRING, "pw", KEND);
    r.NewItem("Login", KSTRING, "vorrin", KSTRING, "pw-vorrin", KEND);
    r.NewItem("UsernameCheck", KSTRING, "second", KEND);
  });
  ASSERT_EQ(replies.size(), 3u);
  // The check runs before the account is made, so the name is still free.
  EXPECT_EQ(Keywords(replies[0]), TItems({"UsernameCheck", "Success"}));
  EXPECT_EQ(Keywords(replies[1]), TItems({"Login", "Success"}));
  EXPECT_EQ(Keywords(replies[2]), TItems({"SetUserInfo", "Success"}));
}

}  // namespace
