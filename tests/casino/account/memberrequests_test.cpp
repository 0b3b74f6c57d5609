// The "SetUserInfo" record for an existing member and for a new account, as KCBL text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/memberrequests.h"
#include "ostrel/kcbl/kcbl.h"

namespace {

// Builds the record with xAddSetUserInfo, asks ExportSize for its length and exports into a buffer
// one larger so the terminator fits. The returned string ends at the first NUL.
std::string Exported(const SMemberDetails& details, const SNewMemberExtras* extras) {
  CKCBL record;
  EXPECT_EQ(xAddSetUserInfo(record, details, extras), 1);
  int32_t length = 0;
  EXPECT_EQ(record.ExportSize(&length), 1);
  std::vector<char> text(static_cast<size_t>(length) + 1);
  EXPECT_EQ(record.Export(text.data(), static_cast<int32_t>(text.size()), &length, 0), 1);
  return text.data();
}

// The values of the record's one item, read back by position.
std::vector<std::string> Values(const std::string& text) {
  // MainChunk and FirstItem put the cursor at the start before FindItem. With no SetUserInfo item
  // the list stays empty, so any comparison against expected values fails.
  CKCBL record;
  EXPECT_EQ(record.Import(text.c_str(), static_cast<int32_t>(text.size())), 1);
  record.MainChunk();
  record.FirstItem();
  std::vector<std::string> values;
  if (!record.FindItem(MEMBER_SET_USER_INFO)) return values;
  for (int32_t i = 0; i < record.GetNumStrings(); ++i) values.push_back(record.GetString(i));
  return values;
}

SMemberDetails Details() {
  SMemberDetails d;
  d.m_UserName = "careful";
  d.m_Password = "s3cret pass";
  d.m_Address.m_FirstName = "Ann";
  d.m_Address.m_MiddleName = "";
  d.m_Address.m_LastName = "Berg";
  d.m_Address.m_Lines[0] = "Storgata 1";
  d.m_Address.m_Lines[3] = "Door \"B\"";
  d.m_Address.m_PostalCode = "0155";
  d.m_Address.m_City = "Oslo";
  d.m_Country = "NO";
  d.m_Contact1 = "+47 1234";
  d.m_Contact2 = "ann@example.no";
  d.m_Nickname = "Ace";
  d.m_FreeText = "50% off, %s %n";
  d.m_BirthDate = "19800517";
  d.m_Gender = 1;
  d.m_AgeShown = 46;
  d.m_Icon = 3;
  d.m_Choice = 0;
  d.m_ExtraDetails = "<user_details><region>7</region></user_details>";
  return d;
}

TEST(MemberRequests, AnExistingMembersValuesInTheirOrder) {
  const std::vector<std::string> values = Values(Exported(Details(), nullptr));
  // Twenty-three values: name, password, the three names, four address lines, postal code, city,
  // an empty value after the city, country, the two contacts, nickname, free text, birth date,
  // gender, age and icon. A choice of 0 goes out as FALSE, followed by the extra details.
  EXPECT_EQ(values, (std::vector<std::string>{"careful", "s3cret pass", "Ann", "", "Berg", "Storgata 1", "", "",
                                              "Door \"B\"", "0155", "Oslo", "", "NO", "+47 1234", "ann@example.no",
                                              "Ace", "50% off, %s %n", "19800517", "1", "46", "3", "FALSE",
                                              "<user_details><region>7</region></user_details>"}));
}

// With extras, seven values join. The campaign code comes after the free text and the customer
// number after the icon. The id type, expiry, number, place and language follow the choice, making
// thirty in all. 4000000000 lies above the int32 range, so it shows the number is written without
// wrapping to a negative.
TEST(MemberRequests, ANewAccountsValuesInTheirOrder) {
  SNewMemberExtras extras;
  extras.m_CampaignCode = "SPRING24";
  extras.m_CustomerNumber = 4000000000u;
  extras.m_IdType = 2;
  extras.m_IdExpiry = "20300101";
  extras.m_IdNumber = "DL-77";
  extras.m_IdPlace = "Bergen";
  extras.m_Language = "NO";
  SMemberDetails d = Details();
  d.m_Choice = 1;
  const std::vector<std::string> values = Values(Exported(d, &extras));
  EXPECT_EQ(values, (std::vector<std::string>{"careful", "s3cret pass", "Ann", "", "Berg", "Storgata 1", "", "",
                                              "Door \"B\"", "0155", "Oslo", "", "NO", "+47 1234", "ann@example.no",
                                              "Ace", "50% off, %s %n", "SPRING24", "19800517", "1", "46", "3",
                                              "4000000000", "TRUE", "2", "20300101", "DL-77", "Bergen", "NO",
                                              "<user_details><region>7</region></user_details>"}));
}

// Empty texts go out quoted, numbers bare, the choice as a bool word.
TEST(MemberRequests, TheRecordAsText) {
  // Only name, password and birth date are set. The texts go out as "", gender, age and icon as 0,
  // the unset choice as TRUE and the empty extra details quoted. The short name, password and date
  // go out bare.
  SMemberDetails d;
  d.m_UserName = "u";
  d.m_Password = "p";
  d.m_BirthDate = "20000101";
  // Fifteen empty quoted values, one for each text between the password and the birth date.
  const std::string empty15 = [] {
    std::string t;
    for (int i = 0; i < 15; ++i) t += "\"\", ";
    return t;
  }();
  EXPECT_EQ(Exported(d, nullptr), "SetUserInfo = u, p, " + empty15 + "20000101, 0, 0, 0, TRUE, \"\"\n");
}

}  // namespace
