// The "UserInfo" reply as the member dialog takes it, from servers that send what they like.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "casino/account/memberreplies.h"
#include "ostrel/kcbl/kcbl.h"

namespace {

// Imports the text into a CKCBL record, which must succeed with 1, and runs xReadUserInfo on it.
// The reader's own result reaches *found only when a pointer is passed, so cases that check only
// the fields pass none.
SUserInfoReply Read(const std::string& text, int32_t* found = nullptr) {
  CKCBL record;
  EXPECT_EQ(record.Import(text.c_str(), static_cast<int32_t>(text.size())), 1);
  SUserInfoReply reply;
  const int32_t ok = xReadUserInfo(record, reply);
  if (found) *found = ok;
  return reply;
}

// Fifteen texts in m_Texts order. Those starting with a blank exercise the reader's rules: " B" at
// index 1 and the lone blanks at 4, 6 and 9 read as "", while " x" at index 5 stays as sent. The
// bare words NO and Ace read as text.
const std::string kTexts =
    "\"Ann\", \" B\", \"Berg\", \"Storgata 1\", \" \", \" x\", \" \", \"0155\", \"Oslo\", \" \", NO, \"+47\", "
    "\"a@b.no\", Ace, \"free\"";

TEST(MemberReplies, AWholeReplyWithTheBlankRules) {
  int32_t found = 0;
  // The birth date comes as one number, 19800517, and is split into year 1980, month 5 and day 17.
  // TRUE as the choice reads as 1.
  const SUserInfoReply r = Read("UserInfo = " + kTexts + ", 19800517, 4711, 1, 46, 3, TRUE, \"<x/>\"\n", &found);
  EXPECT_EQ(found, 1);
  std::vector<std::string> texts;
  for (const auto& t : r.m_Texts) texts.push_back(t.value_or("<none>"));
  EXPECT_EQ(texts, (std::vector<std::string>{"Ann", "", "Berg", "Storgata 1", "", " x", "", "0155", "Oslo", "", "NO",
                                             "+47", "a@b.no", "Ace", "free"}));
  EXPECT_EQ((std::vector<int32_t>{*r.m_BirthYear, r.m_BirthMonth, r.m_BirthDay, *r.m_MemberNumber, *r.m_Gender,
                                  *r.m_AgeShown, *r.m_Icon, *r.m_Choice}),
            (std::vector<int32_t>{1980, 5, 17, 4711, 1, 46, 3, 1}));
  EXPECT_EQ(r.m_ExtraDetails.value_or("<none>"), "<x/>");
}

TEST(MemberReplies, OddValuesAreTakenSafely) {
  const struct {
    const char* name;
    std::string tail;  // values 15 onwards
    // Gender 7 and -3 come back as 0. A birth date of zeros, of seven digits or with letters gives
    // year 0. Age and icon are kept as sent, even -5, -1 or 2147483647. A value past 32 bits or
    // not a number leaves its field without a value.
    int32_t birthYear, gender, choice;
    bool hasAge, hasIcon;
    int32_t age, icon;
  } cases[] = {
      {"no birth date", "00000000, 1, 0, 0, 0, FALSE, \"\"", 0, 0, 0, true, true, 0, 0},
      {"a birth date of seven digits", "1980051, 1, 0, 2, 0, 0, \"\"", 0, 0, 0, true, true, 2, 0},
      {"a birth date with letters", "1980-5-1, 1, 7, 129, -1, 1, \"\"", 0, 0, 1, true, true, 129, -1},
      {"the choice as a long", "19800517, 1, -3, 130, 1000000, 1, \"\"", 1980, 0, 1, true, true, 130, 1000000},
      {"the choice as a long 0", "19800517, 1, 1, -5, 2, 0, \"\"", 1980, 1, 0, true, true, -5, 2},
      {"numbers past 32 bits are missing", "19800517, 99999999999, 1, 99999999999, abc, TRUE", 1980, 1, 1, false,
       false, 0, 0},
      {"the largest long", "19800517, 1, 1, 2147483647, 0, NO", 1980, 1, 0, true, true, 2147483647, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SUserInfoReply r = Read("UserInfo = " + kTexts + ", " + c.tail + "\n");
    EXPECT_EQ(r.m_BirthYear.value_or(-1), c.birthYear);
    EXPECT_EQ(r.m_Gender.value_or(-1), c.gender);
    EXPECT_EQ(r.m_Choice.value_or(-1), c.choice);
    EXPECT_EQ(r.m_AgeShown.has_value(), c.hasAge);
    EXPECT_EQ(r.m_Icon.has_value(), c.hasIcon);
    // The value is read only when present, since dereferencing an empty optional is undefined.
    if (c.hasAge) {
      EXPECT_EQ(*r.m_AgeShown, c.age);
    }
    if (c.hasIcon) {
      EXPECT_EQ(*r.m_Icon, c.icon);
    }
  }
}

TEST(MemberReplies, MissingValuesChangeNothingAndLongTextsStayWhole) {
  // 10 KiB of text must come back whole, uncut.
  const std::string big(10 * 1024, 'z');
  const SUserInfoReply r = Read("UserInfo = \"" + big + "\", \" \", \"Berg\"\n");
  EXPECT_EQ(r.m_Texts[0].value_or(""), big);
  EXPECT_EQ(r.m_Texts[1].value_or("<none>"), "");
  // The reply stops after three texts, so index 3 and every later field keep their empty defaults.
  EXPECT_FALSE(r.m_Texts[3].has_value());
  EXPECT_FALSE(r.m_BirthYear.has_value());
  EXPECT_FALSE(r.m_MemberNumber.has_value());
  EXPECT_FALSE(r.m_Choice.has_value());
  EXPECT_FALSE(r.m_ExtraDetails.has_value());
  int32_t found = 1;
  // found starts at 1, so the 0 the reader writes for a record whose item is not UserInfo is seen.
  Read("SetUserInfo = 1\n", &found);
  EXPECT_EQ(found, 0);
  Read("", &found);
  EXPECT_EQ(found, 0);
}

}  // namespace
