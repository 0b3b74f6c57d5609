// After a login the local user process answers the logged-in player's requests, each in a
// packet of its own and in a fixed order, and leaves every other player's row alone.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "localuserkit.h"
#include "ostrelcomm/commnode.h"
#include "support/tables.h"

namespace {

using TItems = std::vector<std::string>;

class PostLogin : public LocalUserTest {
 protected:
  void SetUp() override {
    LocalUserTest::SetUp();
    // The process starts before the members are added. Otto is added first so he gets the lower
    // id, which the ORDER BY id checks rely on.
    ASSERT_TRUE(StartProcess());
    m_Other = AddMember("other", "Otto", "77");
    m_Self = AddMember("vorrin", "Vorrin", "250");
    ASSERT_NE(m_Other, 0u);
    ASSERT_NE(m_Self, 0u);
    ASSERT_TRUE(LogIn("vorrin"));
  }

  // The 22 values of a member's details: texts 0-17 (17 the birth date), gender, age shown, icon,
  // yes/no.
  static void Details(CKCBL& r, const char* name, const char* nickname, const char* city) {
    // The password must match the "pw-" plus name that LogIn used. The values after it are what
    // the UserInfo reply later returns as strings 0-15.
    r.NewItem("SetUserInfo", KSTRING, name, KSTRING, "pw-vorrin", KSTRING, "Ada", KSTRING, "", KSTRING, "Lovelace",
              KSTRING, "1 Road", KSTRING, "", KSTRING, "", KSTRING, "", KSTRING, "12345", KSTRING, city, KSTRING,
              "ST", KSTRING, "GB", KSTRING, "555", KSTRING, "ada@example.org", KSTRING, nickname, KSTRING, "hello",
              KSTRING, "18151210", KLONG, 1, KLONG, 36, KLONG, 5, KBOOL, 1, KSTRING, "<xml/>", KEND);
  }

  uint32_t m_Other = 0, m_Self = 0;
};

TEST_F(PostLogin, JoinAndCreateInOnePacketGetTwoAnswersRequestAnswerFirst) {
  const auto replies = Ask([](CKCBL& r) {
    r.NewItem("CreateTable", KEND);
    // Tbl holds the table id followed by nine longs, and its fifth and sixth values are the
    // settings 1 and 2.
    r.NewItem("Tbl", KLONG, 1020001, KLONG, 0, KLONG, 0, KLONG, 0, KLONG, 1, KLONG, 2, KLONG, 0, KLONG, 0, KLONG, 0,
              KLONG, 0, KEND);
    r.NewItem("JoinTable", KEND);
    r.NewItem("TableId", KLONG, 1020001, KLONG, 2, KEND);
  });
  ASSERT_EQ(replies.size(), 2u);
  // The join is listed after the create, yet its RequestAnswer is sent first.
  ASSERT_EQ(Keywords(replies[0]), TItems({"RequestAnswer", "Answer"}));
  EXPECT_EQ(replies[0][1].m_Values, std::vector<std::string>{"1"});
  ASSERT_EQ(Keywords(replies[1]), TItems({"ProcessCreated", "Answer"}));
  EXPECT_EQ(replies[1][1].m_Values, (std::vector<std::string>{"1", "1020001"}));
}

TEST_F(PostLogin, ACreateWithoutATableIdIsRefusedWithAMessage) {
  for (int variant = 0; variant < 3; ++variant) {
    const auto replies = Ask([&](CKCBL& r) {
      r.NewItem("CreateTable", KEND);
      // There are three variants: no Tbl, a Tbl whose id is 0, and a Tbl holding text. Each gets
      // Answer 0, 0 and a Message.
      if (variant == 1) r.NewItem("Tbl", KLONG, 0, KLONG, 0, KEND);
      if (variant == 2) r.NewItem("Tbl", KSTRING, "table", KEND);
    });
    ASSERT_EQ(replies.size(), 1u) << variant;
    ASSERT_EQ(Keywords(replies[0]), TItems({"ProcessCreated", "Answer", "Message"})) << variant;
    EXPECT_EQ(replies[0][1].m_Values, (std::vector<std::string>{"0", "0"}));
  }
}

TEST_F(PostLogin, BalanceInfoIsAnsweredByBalanceCheckAndSuccess) {
  const auto replies = Ask([](CKCBL& r) { r.NewItem("BalanceInfo", KEND); });
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_EQ(Keywords(replies[0]), TItems({"BalanceCheck", "Success"}));
  // The reply's text is parsed as money and compared with the Python read of the same row, and
  // that row holds the 250 given in SetUp.
  EXPECT_EQ(TStovaMoney(replies[0][1].m_Values[0].c_str()), TStovaMoney(Balance("vorrin").c_str()));
  EXPECT_EQ(Balance("vorrin"), "250.00");
}

TEST_F(PostLogin, AnotherPlayersInfoThenOwnDetailsLeaveTheOtherRowUnchanged) {
  const std::string before = Rows("SELECT * FROM users WHERE id = " + std::to_string(m_Other))[0];
  // The upper-case "OTTO" still finds Otto.
  const auto info = Ask([](CKCBL& r) { r.NewItem("GetPlayerInfo", KSTRING, "OTTO", KEND); });
  ASSERT_EQ(info.size(), 1u);
  ASSERT_EQ(Keywords(info[0]), TItems({"PlayerInfo"}));
  EXPECT_EQ(info[0][0].m_Values, (std::vector<std::string>{"0", "0", "Otto", "0", "", ""}));

  const auto set = Ask([](CKCBL& r) { Details(r, "vorrin", "Vorrin", "London"); });
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(Keywords(set[0]), TItems({"SetUserInfo", "Success"}));
  EXPECT_EQ(Rows("SELECT * FROM users WHERE id = " + std::to_string(m_Other))[0], before);
  // The age shown, 36, comes from Details, while cash stays at the 250 the member was created
  // with.
  EXPECT_EQ(Rows("SELECT name, city, age_shown, cash FROM users WHERE id = " + std::to_string(m_Self)), TItems({Hex("vorrin") + "\t" + Hex("London") + "\t36\t" + Hex("250.0000000000")}));
}

TEST_F(PostLogin, OwnDetailsWithAnotherPlayersNicknameAreRefused) {
  // The lower-case "otto" is refused because Otto holds that nickname. Both rows keep an empty
  // city.
  const auto set = Ask([](CKCBL& r) { Details(r, "vorrin", "otto", "Paris"); });
  ASSERT_EQ(set.size(), 1u);
  ASSERT_EQ(Keywords(set[0]), TItems({"SetUserInfo", "Message"}));
  EXPECT_EQ(set[0][1].m_Values[0], USERPROC_TEXT_DB_ERROR);
  EXPECT_EQ(Rows("SELECT city, nickname FROM users ORDER BY id"), TItems({"\t" + Hex("Otto"), "\t" + Hex("Vorrin")}));
}

TEST_F(PostLogin, GetPlayerInfoWithoutANicknameOrForNobodyIsNotAnswered) {
  EXPECT_TRUE(Ask([](CKCBL& r) { r.NewItem("GetPlayerInfo", KEND); }).empty());
  EXPECT_TRUE(Ask([](CKCBL& r) { r.NewItem("GetPlayerInfo", KSTRING, "nobody", KEND); }).empty());
  // Unanswered requests do not stop the next request from being answered.
  EXPECT_EQ(Ask([](CKCBL& r) { r.NewItem("BalanceInfo", KEND); }).size(), 1u);
}

// The reply as the client's reader takes it: strings 0-15 by index, then the member number,
// gender and age shown, icon and yes/no as longs.
TEST_F(PostLogin, GetUserInfoReadsBackThroughTheRepliesLayout) {
  ASSERT_EQ(Ask([](CKCBL& r) { Details(r, "vorrin", "Vorrin", "London"); }).size(), 1u);
  Send([](CKCBL& r) { r.NewItem("GetUserInfo", KEND); });
  ASSERT_EQ(m_pProcess->Ticker(), 1);
  ASSERT_TRUE(m_pClient->IsDataAvailable());
  ASSERT_EQ(m_pClient->RecvKCBLPacket(), 1);
  // The raw record is read here rather than through ReadItems, so that the types of values 16-20
  // are checked with GetLong and GetBool.
  CKCBL& reply = m_pClient->m_RecvKCBL;
  ASSERT_EQ(reply.FindItem("UserInfo"), 1);
  const char* texts[16] = {"Ada", "", "Lovelace", "1 Road", "", "", "", "12345", "London", "ST", "GB",
                           "555", "ada@example.org", "Vorrin", "hello", "18151210"};
  for (int32_t n = 0; n < 16; ++n) EXPECT_STREQ(reply.GetString(n), texts[n]) << n;
  int32_t number = 0, gender = 0, age = 0, icon = 0, yesNo = 0;
  ASSERT_EQ(reply.GetLong(16, &number), 1);
  ASSERT_EQ(reply.GetLong(17, &gender), 1);
  ASSERT_EQ(reply.GetLong(18, &age), 1);
  ASSERT_EQ(reply.GetLong(19, &icon), 1);
  ASSERT_EQ(reply.GetBool(20, &yesNo), 1);
  // The member number sent back is the logged-in player's id.
  EXPECT_EQ(static_cast<uint32_t>(number), m_Self);
  EXPECT_EQ(gender, 1);
  EXPECT_EQ(age, 36);
  EXPECT_EQ(icon, 5);
  EXPECT_EQ(yesNo, 1);
  m_pClient->RecvKCBLFree();
}

TEST_F(PostLogin, NamePassChangeToAFreeNameTakesEffect) {
  const auto replies = Ask([](CKCBL& r) { r.NewItem("NamePassChange", KSTRING, "vorrin2", KSTRING, "newpw", KEND); });
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(Keywords(replies[0]), TItems({"NamePassChange", "Success"}));
  EXPECT_EQ(Rows("SELECT name, password FROM users WHERE id = " + std::to_string(m_Self)), TItems({Hex("vorrin2") + "\t" + Hex("newpw")}));
}

TEST_F(PostLogin, NamePassChangeToAnotherPlayersNameInAnyCaseChangesNobody) {
  const auto before = Rows("SELECT * FROM users ORDER BY id");
  // All three spellings are refused with the same text, so the name comparison ignores case.
  for (const char* name : {"other", "OTHER", "Other"}) {
    const auto replies = Ask([&](CKCBL& r) { r.NewItem("NamePassChange", KSTRING, name, KSTRING, "x", KEND); });
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(Keywords(replies[0]), TItems({"NamePassChange", "Message"}));
    EXPECT_EQ(replies[0][1].m_Values[0], USERPROC_TEXT_UPDATE_NAME_PASS);
  }
  EXPECT_EQ(Rows("SELECT * FROM users ORDER BY id"), before);
  // Without both values there is nothing to set.
  const auto partial = Ask([](CKCBL& r) { r.NewItem("NamePassChange", KSTRING, "solo", KEND); });
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_EQ(partial[0][1].m_Values[0], USERPROC_TEXT_SET_NAME_PASS);
  EXPECT_EQ(Rows("SELECT * FROM users ORDER BY id"), before);
}

TEST_F(PostLogin, UsernameCheckAfterLoginKeepsTheUserId) {
  struct SCase {
    bool m_WithName;
    const char* m_Name;
    const char* m_Message;
  };
  const SCase cases[] = {{false, "", USERPROC_TEXT_NO_NAME},
                         {true, "Other", USERPROC_TEXT_NAME_TAKEN},
                         {true, "free_name", nullptr}};  // no alphanumeric rule after login
  for (const SCase& c : cases) {
    const auto replies = Ask([&](CKCBL& r) {
      if (c.m_WithName) r.NewItem("UsernameCheck", KSTRING, c.m_Name, KEND);
      else r.NewItem("UsernameCheck", KEND);
    });
    ASSERT_EQ(replies.size(), 1u) << c.m_Name;
    if (c.m_Message) {
      ASSERT_EQ(Keywords(replies[0]), TItems({"UsernameCheck", "Message"}));
      EXPECT_EQ(replies[0][1].m_Values[0], c.m_Message);
    } else {
      EXPECT_EQ(Keywords(replies[0]), TItems({"UsernameCheck", "Success"}));
    }
    // Neither a failed check nor a passed one replaces the logged-in user id.
    EXPECT_EQ(m_pProcess->GetUserId(), m_Self);
  }
}

TEST_F(PostLogin, PlayerHistoryUnknownItemsAndEmptyPacketsGetNoAnswerAndTheNextIsAnswered) {
  EXPECT_TRUE(Ask([](CKCBL& r) { r.NewItem("PlayerHistory", KLONG, 0, KLONG, 10, KEND); }).empty());
  EXPECT_TRUE(Ask([](CKCBL& r) { r.NewItem("NoSuchRequest", KSTRING, "x", KEND); }).empty());
  // Even UserQuit gets no answer, and the session still answers the BalanceInfo that follows.
  EXPECT_TRUE(Ask([](CKCBL& r) { r.NewItem("UserQuit", KEND); }).empty());
  EXPECT_TRUE(Ask([](CKCBL&) {}).empty());
  EXPECT_EQ(m_pClient->NumWaitingPackets(), 0);
  const auto next = Ask([](CKCBL& r) { r.NewItem("BalanceInfo", KEND); });
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(Keywords(next[0]), TItems({"BalanceCheck", "Success"}));
}

TEST_F(PostLogin, AllTenRequestsInOnePacketAreAnsweredOneByOneInTheFixedOrder) {
  const auto replies = Ask([](CKCBL& r) {
    r.NewItem("UserQuit", KEND);
    r.NewItem("CreateTable", KEND);
    r.NewItem("Tbl", KLONG, 1020002, KLONG, 0, KLONG, 0, KLONG, 0, KLONG, 1, KLONG, 2, KLONG, 0, KLONG, 0, KLONG, 0,
              KLONG, 0, KEND);
    r.NewItem("JoinTable", KEND);
    r.NewItem("BalanceInfo", KEND);
    r.NewItem("SetUserInfo", KSTRING, "vorrin", KSTRING, "pw-vorrin", KEND);
    r.NewItem("UsernameCheck", KSTRING, "someone", KEND);
    r.NewItem("NamePassChange", KSTRING, "vorrin", KSTRING, "pw-vorrin", KEND);
    r.NewItem("GetUserInfo", KEND);
    r.NewItem("GetPlayerInfo", KSTRING, "Otto", KEND);
    r.NewItem("PlayerHistory", KEND);
  });
  std::vector<std::string> first;
  for (const TReply& reply : replies) first.push_back(reply.empty() ? "" : reply[0].m_Keyword);
  // There are eight answers for ten items, since UserQuit and PlayerHistory get none. A JoinTable
  // with no TableId still gets a RequestAnswer, and the answers come in this order whatever the
  // items' order in the packet.
  EXPECT_EQ(first, TItems({"PlayerInfo", "UserInfo", "NamePassChange", "UsernameCheck", "SetUserInfo",
                                 "BalanceCheck", "RequestAnswer", "ProcessCreated"}));
}

TEST_F(PostLogin, TenThousandPacketsOneATickAreEachAnsweredWithoutGrowth) {
  for (int n = 0; n < 10000; ++n) {
    Send([](CKCBL& r) { r.NewItem("JoinTable", KEND); });
    // Each tick must empty the process node's queue and leave exactly one packet at the client.
    // Reading and freeing that packet keeps either side from growing over the 10000 rounds.
    ASSERT_EQ(m_pProcess->Ticker(), 1);
    ASSERT_EQ(m_pProcess->GetNode()->NumWaitingPackets(), 0) << n;
    ASSERT_EQ(m_pClient->NumWaitingPackets(), 1) << n;
    ASSERT_EQ(m_pClient->RecvKCBLPacket(), 1);
    m_pClient->RecvKCBLFree();
  }
}

// Another program holds the file's exclusive lock: the read fails after the library's wait, and
// its own error text reaches the client.
TEST_F(PostLogin, ADatabaseLockedByAnotherConnectionAnswersItsErrorText) {
  sqlite3* holder = nullptr;
  // A separate sqlite3 connection takes the exclusive lock on the same file the process uses.
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto replies = Ask([](CKCBL& r) { r.NewItem("BalanceInfo", KEND); });
  // The lock is released before any assertion, so a failed assertion cannot leave the database
  // held for the later request.
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_EQ(Keywords(replies[0]), TItems({"BalanceCheck", "Message"}));
  // The text checked is the library's own lock error, passed through in the Message.
  EXPECT_NE(replies[0][1].m_Values[0].find("locked"), std::string::npos) << replies[0][1].m_Values[0];
  // The next request finds the database free again and no stale error.
  const auto next = Ask([](CKCBL& r) { r.NewItem("BalanceInfo", KEND); });
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(Keywords(next[0]), TItems({"BalanceCheck", "Success"}));
}

}  // namespace
