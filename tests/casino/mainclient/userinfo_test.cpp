// The player's details: asked for on the info node, read from the fake user process's reply (and
// from the local user process's shorter one), and put into the refer-a-friend page's address.
#include <gtest/gtest.h>

#include <string>

#include "casino/mainclient/clientresids.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "infonodefixture.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/shell.h"
#include "support/comm/fakemember.h"

namespace {

using Info = SUserInformation;

// The record of a text, read as the client reads it.
struct CRecord {
  // m_Ok records whether Import reported success (nonzero); each test asserts it first, so a text
  // the parser rejects fails there rather than inside xReadUserInformation.
  explicit CRecord(const std::string& text) { m_Ok = m_Kcbl.Import(text.c_str(), -1) != 0; }
  CKCBL m_Kcbl;
  bool m_Ok = false;
};

// What the local user process answers: the member's 21 values, without the extra details.
std::string LocalUserInfo() {
  return xFakeRecordText([](CKCBL& r) {
    // Sixteen texts then five numbers, 21 values in all; the first number (98765) becomes the pin
    // behind the VRN prefix, the second (0) the sex and the third (56) the age, and with no 22nd
    // value the extra details are not read.
    r.NewItem("UserInfo", KSTRING, "Per", KSTRING, "", KSTRING, "Lund", KSTRING, "Gata 5", KSTRING, "", KSTRING, "",
              KSTRING, "", KSTRING, "211 20", KSTRING, "Malm\xF6", KSTRING, "", KSTRING, "SE", KSTRING, "+46 40",
              KSTRING, "per@example.se", KSTRING, "Pelle", KSTRING, "", KSTRING, "19700101", KLONG, 98765, KLONG, 0,
              KLONG, 56, KLONG, 3, KLONG, 1, KEND);
  });
}

TEST(UserInformation, TheFakesRecordFillsTheNamedFields) {
  const CFakeMember member;
  CRecord record(member.UserInfoRecord());
  ASSERT_TRUE(record.m_Ok);
  Info info;
  // The prefix passed here is put in front of the record's member number, giving VRN1234 for the
  // fake's record.
  ASSERT_EQ(xReadUserInformation(record.m_Kcbl, "VRN", info), 1);
  const auto& t = member.m_Details.m_Texts;
  // The record's first 15 texts land at the same indices in m_Texts as in the fake's own details.
  for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(info.m_Texts[i], t[i]) << i;
  EXPECT_EQ(info.m_Texts[Info::BIRTHDAY], "19800517");
  EXPECT_EQ(info.m_Texts[Info::EXTRA], "<user_details/>");
  EXPECT_EQ(info.m_PinText, "VRN1234");
  EXPECT_EQ(info.m_Sex, 1);
  EXPECT_EQ(info.m_Age, 46);
}

TEST(UserInformation, TheLocalProcesssShorterRecordToo) {
  CRecord record(LocalUserInfo());
  ASSERT_TRUE(record.m_Ok);
  Info info;
  // Set beforehand so the check at the end shows that a record without the extra-details value
  // leaves EXTRA as it was instead of clearing it.
  info.m_Texts[Info::EXTRA] = "kept";
  ASSERT_EQ(xReadUserInformation(record.m_Kcbl, "VRN", info), 1);
  EXPECT_EQ(info.m_Texts[Info::TOWN], "Malm\xF6");
  EXPECT_EQ(info.m_Texts[Info::COUNTRY], "SE");
  EXPECT_EQ(info.m_Texts[Info::NICK], "Pelle");
  EXPECT_EQ(info.m_Texts[Info::EXTRA], "kept");
  EXPECT_EQ(info.m_PinText, "VRN98765");
  EXPECT_EQ(info.m_Sex, 0);
  EXPECT_EQ(info.m_Age, 56);
}

TEST(UserInformation, WhatCannotBeReadKeepsItsValue) {
  Info before;
  // Every field gets a distinct old value, so each case can tell a field left alone from one
  // overwritten.
  for (int32_t i = 0; i < Info::TEXTS; ++i) before.m_Texts[i] = "old" + std::to_string(i);
  before.m_PinText = "VRN1";
  before.m_Sex = 1;
  before.m_Age = 30;
  // Longer than USERINFO_TEXT_LIMIT, so the long-texts case can see its first and last texts cut
  // to that limit.
  const std::string big(10 * 1024, 'x');
  struct SCase {
    const char* m_Name;
    std::string m_Record;
    void (*m_Check)(const Info&, const Info&);
  } cases[] = {
      {"three texts", "UserInfo = \"Ann\", \"\", \"Berg\"\n",
       [](const Info& i, const Info& b) {
         // Only three texts: those present are written, the empty middle name included, while
         // later texts, the pin and the age keep their old values.
         EXPECT_EQ(i.m_Texts[Info::FIRSTNAME], "Ann");
         EXPECT_EQ(i.m_Texts[Info::MIDDLENAME], "");
         EXPECT_EQ(i.m_Texts[Info::ADDRESS1], b.m_Texts[Info::ADDRESS1]);
         EXPECT_EQ(i.m_PinText, b.m_PinText);
         EXPECT_EQ(i.m_Age, b.m_Age);
       }},
      {"numbers that are words",
       "UserInfo = a,b,c,d,e,f,g,h,i,j,NO,l,m,n,o,p, many, male, old\n",
       [](const Info& i, const Info& b) {
         // The sixteen words fill the texts, so BIRTHDAY takes p; where numbers belong come words,
         // which are not read, so pin, sex and age stay as they were.
         EXPECT_EQ(i.m_Texts[Info::BIRTHDAY], "p");
         EXPECT_EQ(i.m_PinText, b.m_PinText);
         EXPECT_EQ(i.m_Sex, b.m_Sex);
         EXPECT_EQ(i.m_Age, b.m_Age);
       }},
      {"long texts", "UserInfo = \"" + big + "\",b,c,d,e,f,g,h,i,j,\"NORWAY\",l,m,n,o,p,7,0,18,1,1,\"" + big + "\"\n",
       [](const Info& i, const Info&) {
         // Both long texts are cut to USERINFO_TEXT_LIMIT, NORWAY is kept as its first two
         // characters, and 7 and 18 give VRN7 and age 18.
         EXPECT_EQ(i.m_Texts[Info::FIRSTNAME], std::string(USERINFO_TEXT_LIMIT, 'x'));
         EXPECT_EQ(i.m_Texts[Info::EXTRA].size(), USERINFO_TEXT_LIMIT);
         EXPECT_EQ(i.m_Texts[Info::COUNTRY], "NO");
         EXPECT_EQ(i.m_PinText, "VRN7");
         EXPECT_EQ(i.m_Age, 18);
       }},
      {"no item", "PlayerInfo = 1, 2\n",
       [](const Info& i, const Info& b) { EXPECT_EQ(i.m_Texts[Info::NICK], b.m_Texts[Info::NICK]); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    CRecord record(c.m_Record);
    ASSERT_TRUE(record.m_Ok);
    // Each case starts from a fresh copy of before, so no case sees another's writes.
    Info info = before;
    // Only the record without a UserInfo item returns 0; every other case, even a partial one,
    // returns 1.
    EXPECT_EQ(xReadUserInformation(record.m_Kcbl, "VRN", info), std::string(c.m_Name) == "no item" ? 0 : 1);
    c.m_Check(info, before);
  }
}

// Runs the client against the fake info node with the shipped country list loaded, so the page
// address can turn the country code into a name.
class UserDetails : public CInfoNodeClientTest {
 protected:
  void SetUp() override {
    CInfoNodeClientTest::SetUp();
    ASSERT_EQ(CCountryList::LoadFromRes(GetMainResources()), 1);
  }
  void TearDown() override {
    // The country list is static, so it is unloaded here to keep it from reaching the next test.
    CCountryList::DumpList();
    CInfoNodeClientTest::TearDown();
  }
  CFakeMember m_Member;
};

// The request goes out bare; the reply fills the record, and the page's address is the shipped
// template filled from it.
TEST_F(UserDetails, TheReplyFillsTheRecordAndThePageAddress) {
  // A space in the first name and a query-like nickname at index 13 exercise the encoding checked
  // below.
  m_Member.m_Details.m_Texts[0] = "Ann Marie";
  m_Member.m_Details.m_Texts[13] = "x&ref=1";
  m_Member.Install(m_Fake);
  m_pClient->m_UserInfo.m_UserName = "careful";
  m_pClient->GetUserInfo();
  // GetUserInfo only sends and marks the request; received stays 0 until the run below has read
  // the reply.
  EXPECT_EQ(m_pClient->m_bUserInfoRequested, 1);
  EXPECT_EQ(m_pClient->m_bUserInfoReceived, 0);
  // Run stops once m_bUserInfoReceived turns nonzero.
  Pilot().When([this] { return m_pClient->m_bUserInfoReceived != 0; }, [] {}, "the details");
  Run();
  ASSERT_EQ(m_Fake.Received().size(), 1u);
  EXPECT_STREQ(m_Fake.Received()[0].c_str(), "GetUserInfo\n");
  // Reading the reply clears the requested flag.
  EXPECT_EQ(m_pClient->m_bUserInfoRequested, 0);
  EXPECT_EQ(m_pClient->m_UserInfo.m_PinText, "VRN1234");

  std::string address;
  m_pClient->ExpandUserTemplate(GetMainString(STR_REFER_PAGE), address);
  EXPECT_EQ(address,
            "https://www.vorrin.example/refer/?user=careful&first=Ann%20Marie&last=Berg&mail=ann%40example.no"
            "&member=VRN1234&country=Norway&code=VORRIN-FRIENDS");
  // A value that looks like a key is encoded, not expanded again, so the last name %NICK% comes
  // out as %25NICK%25.
  m_pClient->m_UserInfo.m_Texts[SUserInformation::LASTNAME] = "%NICK%";
  m_pClient->ExpandUserTemplate("%LASTNAME%|%NICK%", address);
  EXPECT_EQ(address, "%25NICK%25|x%26ref%3D1");
  // The page reaches the browser as one argument.
  ASSERT_EQ(xShowURL(address.c_str()), 1);
  ASSERT_FALSE(m_pLaunches->m_Started.empty());
  // The launch's last argument is the whole address, so its & and = did not split it.
  EXPECT_EQ(m_pLaunches->m_Started.back().back(), address);
}

// A reply that nobody asked for changes nothing; one that comes twice is read once.
TEST_F(UserDetails, AReplyNotAskedForIsIgnored) {
  CRecord record(m_Member.UserInfoRecord());
  ASSERT_TRUE(record.m_Ok);
  // With no request pending the reply is refused with 0 and nothing is written.
  EXPECT_EQ(m_pClient->ReadUserInfoReply(record.m_Kcbl), 0);
  EXPECT_EQ(m_pClient->m_UserInfo.m_Texts[SUserInformation::NICK], "");
  EXPECT_EQ(m_pClient->m_bUserInfoReceived, 0);
  m_pClient->GetUserInfo();
  EXPECT_EQ(m_pClient->ReadUserInfoReply(record.m_Kcbl), 1);
  EXPECT_EQ(m_pClient->m_UserInfo.m_Texts[SUserInformation::NICK], "Ace");
  m_pClient->m_UserInfo.m_Texts[SUserInformation::NICK] = "changed";
  // The accepted reply ended the pending request, so the same record again returns 0 and the
  // changed nick stays.
  EXPECT_EQ(m_pClient->ReadUserInfoReply(record.m_Kcbl), 0);
  EXPECT_EQ(m_pClient->m_UserInfo.m_Texts[SUserInformation::NICK], "changed");
}

// Without string 13211 the code is "N/A" (encoded like every value).
TEST_F(UserDetails, WithoutTheReferralCode) {
  // Renaming the string away and restarting leaves the client without a referral code.
  ASSERT_NO_FATAL_FAILURE(RestartEditing("STR_REFER_CODE = 13211", "STR_REFER_CODE_GONE = 13299"));
  std::string address;
  m_pClient->ExpandUserTemplate("code=%REFCODE%", address);
  EXPECT_EQ(address, "code=N%2FA");
}

}  // namespace
