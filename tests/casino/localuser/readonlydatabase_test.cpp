// A player database the process may only read ("c2user.stova" without write permission): the
// process starts on it and answers what it reads, each write is refused with its answer's text,
// and the file is left as it was, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localuserkit.h"
#include "support/readonlyfile.h"
#include "support/tables.h"
#include "support/tempdir.h"

namespace {

using TItems = std::vector<std::string>;

class ReadOnlyDatabase : public LocalUserTest {};

TEST_F(ReadOnlyDatabase, ReadsAreAnsweredAndEveryWriteRefused) {
  ASSERT_NE(AddMember("other", "Otto", "77"), 0u);
  ASSERT_NE(AddMember("vorrin", "Vorrin", "250"), 0u);
  const std::string before = ReadWholeFile(DbPath());
  ASSERT_FALSE(before.empty());
  {
    CReadOnlyFile readOnly(DbPath());
    ASSERT_TRUE(readOnly.Made());
    ASSERT_TRUE(StartProcess());

    // A new account cannot be written.
    auto replies = Ask([](CKCBL& r) { r.NewItem("SetUserInfo", KSTRING, "newbie", KSTRING, "secret", KEND); });
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(Keywords(replies[0]), TItems({"SetUserInfo", "Message"}));
    EXPECT_EQ(replies[0][1].m_Values[0], USERPROC_TEXT_CREATE_FAILED);
    replies = Ask([](CKCBL& r) { r.NewItem("UsernameCheck", KSTRING, "newbie", KEND); });
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(Keywords(replies[0]), TItems({"UsernameCheck", "Success"}));

    // The login and the balance only read.
    ASSERT_TRUE(LogIn("vorrin"));
    replies = Ask([](CKCBL& r) { r.NewItem("BalanceInfo", KEND); });
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(Keywords(replies[0]), TItems({"BalanceCheck", "Success"}));
    EXPECT_EQ(TStovaMoney(replies[0][1].m_Values[0].c_str()), TStovaMoney("250"));

    // The player's own changes cannot be written.
    replies = Ask([](CKCBL& r) { r.NewItem("NamePassChange", KSTRING, "vorrin2", KSTRING, "newpass1", KEND); });
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(Keywords(replies[0]), TItems({"NamePassChange", "Message"}));
    EXPECT_EQ(replies[0][1].m_Values[0], USERPROC_TEXT_UPDATE_NAME_PASS);
    replies = Ask([](CKCBL& r) { r.NewItem("SetUserInfo", KSTRING, "vorrin", KSTRING, "pw-vorrin", KEND); });
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(Keywords(replies[0]), TItems({"SetUserInfo", "Message"}));
    EXPECT_EQ(replies[0][1].m_Values[0], USERPROC_TEXT_DB_ERROR);

    // A refused write leaves no error behind for the next request.
    replies = Ask([](CKCBL& r) { r.NewItem("BalanceInfo", KEND); });
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(Keywords(replies[0]), TItems({"BalanceCheck", "Success"}));
    StopProcess();
  }
  EXPECT_EQ(ReadWholeFile(DbPath()), before);
  EXPECT_EQ(Rows("SELECT name, password FROM users ORDER BY id"),
            TItems({Hex("other") + "\t" + Hex("pw-other"), Hex("vorrin") + "\t" + Hex("pw-vorrin")}));
}

}  // namespace
