// The refer-a-friend address: the player's details put into a template in one pass, each value
// percent-encoded.
#include <gtest/gtest.h>

#include <string>

#include "casino/mainclient/userinformation.h"
#include "casino/mainclient/usertemplate.h"
#include "common/info/countrylist.h"
#include "ostrel/resources/resdata.h"

namespace {

// Loads a two-country list from an inline resource and gives each of the texts a distinct value,
// so every key's output can be told apart.
class UserTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    static const char kCountries[] = "{ = CountryList\n    Country = \"Norway\", NO\n    Country = \"C\xF4te d'Ivoire\", CI\n}\n";
    ASSERT_EQ(m_Countries.Import(kCountries, -1), 1);
    ASSERT_EQ(CCountryList::LoadFromRes(&m_Countries), 1);
    const char* texts[] = {"Ann", "Marie", "Berg", "Storgata 1", "Flat 2", "Box 3", "East", "0155", "Oslo", "Viken",
                           "NO", "+47 1234", "ann@example.no", "Ace", "Hello", "19800517", "<x/>"};
    // The texts array follows m_Texts index order and needs at least SUserInformation::TEXTS
    // entries for this loop.
    for (int32_t i = 0; i < SUserInformation::TEXTS; ++i) m_Info.m_Texts[i] = texts[i];
    m_Info.m_PinText = "VRN1234";
    m_Info.m_Age = 46;
    m_Info.m_Sex = 1;
    m_Info.m_UserName = "careful";
  }
  void TearDown() override {
    CCountryList::DumpList();
    m_Countries.Free();
  }
  // The default code FRIENDS is what %REFCODE% gives; passing nullptr tests the N/A fallback.
  std::string Expand(const std::string& source, const char* refCode = "FRIENDS") {
    return xExpandUserTemplate(source, m_Info, refCode);
  }

  CResData m_Countries;
  SUserInformation m_Info;
};

TEST_F(UserTemplate, EveryKeyTakesItsValue) {
  const std::pair<const char*, const char*> rows[] = {
      {"%USERNAME%", "careful"}, {"%FIRSTNAME%", "Ann"},     {"%MIDDLENAME%", "Marie"},
      {"%LASTNAME%", "Berg"},    {"%ADDRESS1%", "Storgata%201"}, {"%ADDRESS2%", "Flat%202"},
      {"%ADDRESS3%", "Box%203"}, {"%REGION%", "East"},       {"%ZIPCODE%", "0155"},
      {"%TOWN%", "Oslo"},        {"%STATE%", "Viken"},       {"%COUNTRY%", "Norway"},
      {"%PHONE%", "%2B47%201234"}, {"%EMAIL%", "ann%40example.no"}, {"%NICK%", "Ace"},
      {"%ABOUT%", "Hello"},      {"%BIRTHDAY%", "19800517"}, {"%AGE%", "46"},
      {"%SEX%", "1"},            {"%PIN%", "VRN1234"},       {"%REFCODE%", "FRIENDS"},
  };
  // Each key sits between the letters a and b, so text around a key must pass through unchanged;
  // spaces, plus and @ come out as %20, %2B and %40, and COUNTRY turns NO into the list's name.
  for (const auto& [key, value] : rows) EXPECT_EQ(Expand(std::string("a") + key + "b"), std::string("a") + value + "b") << key;
}

TEST_F(UserTemplate, KeysTwiceUnknownWordsAndAMissingCode) {
  EXPECT_EQ(Expand("%NICK%/%NICK%"), "Ace/Ace");
  // Keys match only in upper case with both percent signs; near-misses are copied as they are.
  EXPECT_EQ(Expand("%NICKNAME%%nick%%NICK"), "%NICKNAME%%nick%%NICK");
  // %FOO is copied as no key, and the scan resumes at the next %, where %NICK% is found.
  EXPECT_EQ(Expand("%FOO%NICK%"), "%FOOAce") << "a key right after an unknown word";
  // The first % is followed by another %, so it is copied; then %AGE% gives 46 and the trailing %
  // is copied.
  EXPECT_EQ(Expand("100%%AGE%%"), "100%46%");
  EXPECT_EQ(Expand("code=%REFCODE%", nullptr), "code=N%2FA");
  EXPECT_EQ(Expand(""), "");
}

TEST_F(UserTemplate, ValuesArePercentEncodedAndNeverExpandedAgain) {
  const std::pair<const char*, const char*> nicks[] = {
      {"a b", "a%20b"}, {"x&ref=1", "x%26ref%3D1"}, {"50%", "50%25"}, {"a/b", "a%2Fb"},
      {"J\xF8rn \xE9\x80", "J%F8rn%20%E9%80"},  // Windows-1252 bytes, the euro sign among them
      {"%PIN%", "%25PIN%25"}, {"%NICK%", "%25NICK%25"}, {"-._~", "-._~"},
  };
  // Encoded values are not scanned again, so a nick of %PIN% stays %25PIN%25 while the real %PIN%
  // is still replaced; -._~ pass unchanged.
  for (const auto& [nick, encoded] : nicks) {
    m_Info.m_Texts[SUserInformation::NICK] = nick;
    EXPECT_EQ(Expand("n=%NICK%&p=%PIN%"), std::string("n=") + encoded + "&p=VRN1234") << nick;
  }
  m_Info.m_Texts[SUserInformation::COUNTRY] = "CI";
  EXPECT_EQ(Expand("%COUNTRY%"), "C%F4te%20d%27Ivoire");
}

TEST_F(UserTemplate, UnknownCountriesAndAnEmptyRecord) {
  m_Info.m_Texts[SUserInformation::COUNTRY] = "ZZ";
  // An unknown country code expands to nothing.
  EXPECT_EQ(Expand("[%COUNTRY%]"), "[]");
  CCountryList::DumpList();
  m_Info.m_Texts[SUserInformation::COUNTRY] = "NO";
  // After DumpList no list is loaded, so even NO gives an empty name.
  EXPECT_EQ(Expand("[%COUNTRY%]"), "[]") << "no list loaded";
  const SUserInformation empty;
  // A default record has empty texts and zero numbers, so AGE and SEX print 0 while the texts, pin
  // and country are empty.
  EXPECT_EQ(xExpandUserTemplate("u=%USERNAME%&n=%NICK%&p=%PIN%&a=%AGE%&s=%SEX%&c=%COUNTRY%&r=%REFCODE%", empty, "R"),
            "u=&n=&p=&a=0&s=0&c=&r=R");
}

}  // namespace
