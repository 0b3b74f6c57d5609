// The member dialog's rules that stand apart from its windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casino/account/memberrules.h"
#include "common/info/countrylist.h"
#include "ostrel/resources/resdata.h"

namespace {

// Zero-initialises the TDate so any field not set here is 0, then narrows the three parts to
// int16_t.
TDate Day(int32_t year, int32_t month, int32_t day) {
  TDate d{};
  d.year = static_cast<int16_t>(year);
  d.month = static_cast<int16_t>(month);
  d.day = static_cast<int16_t>(day);
  return d;
}

TEST(MemberRules, AgeCountsTheBirthdaysThatCame) {
  const struct {
    int32_t y, m, d;
    TDate on;
    int32_t age;
  } cases[] = {
      {2000, 6, 15, Day(2026, 6, 15), 26},  // birthday today
      {2000, 6, 16, Day(2026, 6, 15), 25},  // tomorrow
      {2000, 7, 1, Day(2026, 6, 15), 25},   // a later month
      {2000, 5, 31, Day(2026, 6, 15), 26},
      {2004, 2, 29, Day(2025, 2, 28), 20},  // 29 February in a common year: not yet on the 28th
      {2004, 2, 29, Day(2025, 3, 1), 21},
      {2004, 2, 29, Day(2028, 2, 29), 24},
      {2026, 6, 15, Day(2026, 6, 15), 0},
  };
  // The age counts the birthdays passed up to and including the given day: 2000-06-16 on
  // 2026-06-15 gives 25, one day short of 26. A 29 February birthday counts from 1 March in a
  // common year, so 2004-02-29 is 20 on 2025-02-28 and 21 on 2025-03-01.
  for (const auto& c : cases)
    EXPECT_EQ(xAgeOnDate(c.y, c.m, c.d, c.on), c.age) << c.y << "-" << c.m << "-" << c.d << " on " << c.on.year
                                                     << "-" << c.on.month << "-" << c.on.day;
}

TEST(MemberRules, TheBirthDateMustBeARealDayNoLaterThanToday) {
  // Today is fixed so that 2026-12-13 is the day after it. Message 0 means accepted and 10513
  // refused.
  const TDate today = Day(2026, 12, 12);
  const struct {
    const char* year;
    int32_t month, day;
    int32_t message;
  } cases[] = {
      {"1980", 5, 17, 0},    {"2026", 12, 12, 0},   {"2000", 2, 29, 0},
      {"980", 5, 17, 10513},  // three digits
      {"0000", 5, 17, 10513},  // year 0
      {"1999", 2, 31, 10513},  // 31 February
      {"2001", 2, 29, 10513},  // 29 February of a common year
      {"2026", 12, 13, 10513},  // tomorrow
      {"2027", 1, 1, 10513},   {"19a0", 5, 17, 10513}, {"19800", 5, 17, 10513},
      {"", 5, 17, 10513},      {nullptr, 5, 17, 10513}, {"1980", 0, 17, 10513},
      {"1980", 13, 1, 10513},  {"1980", 5, 0, 10513},
  };
  // The year must be four digits and not 0000. Month and day must form a real date under the
  // leap-year rules: 2000-02-29 passes, while 2001-02-29 and 1999-02-31 fail. The date may not lie
  // after today, and a null or empty year is refused.
  for (const auto& c : cases)
    EXPECT_EQ(xCheckBirthDate(c.year, c.month, c.day, today), c.message)
        << (c.year ? c.year : "null") << " " << c.month << " " << c.day;
}

TEST(MemberRules, NicknamesNeedTwoCharactersAndMayNotBeAllDigits) {
  const struct {
    const char* nick;
    int32_t numericRefused;
    int32_t message;
  } cases[] = {
      {"12345", 1, 10512}, {"12345", 0, 0}, {"1a", 1, 0}, {"a1", 1, 0}, {"a", 1, 10509},
      {"a", 0, 10509},     {"", 0, 10509},  {nullptr, 1, 10509}, {"Ace", 1, 0}, {"00", 1, 10512},
  };
  // Length is checked first: a null, empty or one-character nick gives 10509 whatever the flag. An
  // all-digit nick such as "12345" or "00" gives 10512 only when the flag is non-zero, and a
  // single letter among digits passes.
  for (const auto& c : cases)
    EXPECT_EQ(xCheckNickname(c.nick, c.numericRefused), c.message) << (c.nick ? c.nick : "null") << " "
                                                                    << c.numericRefused;
}

TEST(MemberRules, UserInfoTextsBeginningWithABlank) {
  const struct {
    int32_t index;
    const char* text;
    const char* taken;
  } cases[] = {
      {1, " ", ""},   {1, " B", ""},    {1, "Bea", "Bea"},  // the middle name: any blank start
      {4, " ", ""},   {4, " B", " B"},  {5, " ", ""},      {6, " ", ""}, {9, " ", ""}, {9, " X", " X"},
      {3, " ", " "},  {0, " Ann", " Ann"}, {13, " ", " "}, {4, "", ""},  {2, nullptr, ""},
  };
  // At index 1 any text starting with a blank becomes "". At indices 4, 5, 6 and 9 only a lone
  // blank does, and elsewhere a lone blank is kept. Null gives "".
  for (const auto& c : cases)
    EXPECT_EQ(xUserInfoText(c.index, c.text), c.taken) << c.index << " [" << (c.text ? c.text : "null") << "]";
}

TEST(MemberRules, TheAgeShownLiesBetweenTwoAndHundredTwentyNine) {
  const struct {
    int32_t age;
    const char* text;
  } cases[] = {{0, ""}, {1, ""}, {2, "2"}, {129, "129"}, {130, ""}, {-5, ""}, {2147483647, ""}};
  // Only 2 to 129 inclusive give their digits; everything else, the largest int32 included, gives
  // "".
  for (const auto& c : cases) EXPECT_EQ(xShownAgeText(c.age), c.text) << c.age;
}

TEST(MemberRules, TheMemberNumberOnlineAndOffline) {
  // Online the prefix goes before the number and a null prefix adds nothing. Offline the text is
  // "OFFLINE" whatever the prefix and number.
  EXPECT_EQ(xMemberNumberText("VRN", 4711, 1), "VRN4711");
  EXPECT_EQ(xMemberNumberText(nullptr, 4711, 1), "4711");
  EXPECT_EQ(xMemberNumberText("VRN", 4711, 0), "OFFLINE");
}

TEST(MemberRules, TheSummaryHasFourLinesAndNeverFormatsTheName) {
  SMemberAddress a;
  a.m_FirstName = "Ann %s%n";
  a.m_LastName = "Berg";
  a.m_Lines[0] = "Storgata 1";
  a.m_Lines[2] = "Floor 3";
  a.m_PostalCode = "0155";
  a.m_City = "Oslo";
  EXPECT_EQ(xMemberSummary(a, "Norway"), "Ann %s%n Berg\nStorgata 1\nFloor 3\n0155 Oslo\nNorway");
  a.m_MiddleName = "Marie";
  a.m_State = "Viken";
  a.m_Lines[1] = "c/o Dahl";
  a.m_Lines[3] = "Door B";
  // With a middle name and state, the names are joined by ", ", the city stands alone and the
  // state comes before the postal code.
  EXPECT_EQ(xMemberSummary(a, "Norway"),
            "Ann %s%n, Marie, Berg\nStorgata 1\nc/o Dahl\nFloor 3\nDoor B\nOslo\nViken 0155\nNorway");
}

}  // namespace

namespace {

// Six male, four female and three other icons of 48 x 40.
const SIconSheet kSheet{48, 40, 6, 4, 3};

TEST(MemberRules, TheIconIndexStaysWithinTheGendersIconsAndTheOthers) {
  const struct {
    int32_t gender, index, kept, x, y;
  } cases[] = {
      {0, 0, 0, 1, 1},         {0, 5, 5, 246, 1},      {0, 6, 6, 1, 83},  // the first of the others
      {0, 8, 8, 99, 83},       {0, 9, 8, 99, 83},      {0, -1, 0, 1, 1},  {0, 1000000, 8, 99, 83},
      {1, 0, 0, 1, 42},        {1, 3, 3, 148, 42},     {1, 4, 4, 1, 83},  {1, 6, 6, 99, 83},
      {1, 7, 6, 99, 83},
  };
  // Gender 0 owns indices 0 to 5 and gender 1 owns 0 to 3, each followed by the three others (6 to
  // 8, or 4 to 6). Past the end an index goes to the last other and below 0 it goes to 0. Cells
  // step 49 across and 41 down from (1, 1), so index 5 of gender 0 sits at x = 1 + 5 * 49 = 246.
  for (const auto& c : cases) {
    EXPECT_EQ(xClampIconIndex(kSheet, c.gender, c.index), c.kept) << c.gender << " " << c.index;
    int32_t x = -1, y = -1;
    xIconCell(kSheet, c.gender, c.index, x, y);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({c.x, c.y})) << c.gender << " " << c.index;
  }
  // With no icons the index is 0.
  EXPECT_EQ(xClampIconIndex(SIconSheet{}, 0, 5), 0) << "an empty sheet";
}

TEST(MemberRules, TheControlStateMatrix) {
  const std::vector<int32_t> account{186, 313};
  const std::vector<int32_t> form{161, 162, 163, 164, 166, 167, 168, 169, 170, 171, 300, 301, 307};
  // Appends and sorts, so m_Disabled must come back in ascending order to match.
  const auto join = [](std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
  };
  // An existing member with the link has nothing disabled. A new member always has 186 and 313
  // disabled, plus 101 until a country is chosen. Without the link and not from file, the form
  // controls are disabled too and the choice is read-only.
  const struct {
    int32_t newMember, link, fromFile, countryChosen;
    std::vector<int32_t> disabled;
    int32_t readOnly;
  } cases[] = {
      {0, 1, 0, 1, {}, 0},
      {0, 1, 1, 1, {}, 0},
      {1, 1, 0, 0, join(account, {101}), 0},
      {1, 1, 1, 0, join(account, {101}), 0},
      {1, 1, 1, 1, account, 0},
      {0, 0, 0, 1, join(account, form), 1},
      {0, 0, 1, 1, account, 0},
      {1, 0, 0, 0, join(account, form), 1},
      {1, 0, 1, 0, account, 0},
  };
  for (const auto& c : cases) {
    // The last argument is 1 across the whole table. At 0, an existing member with the link has
    // 302 to 305 disabled.
    const SMemberStates s = xMemberControlStates(c.newMember, c.link, c.fromFile, c.countryChosen, 1);
    EXPECT_EQ(s.m_Disabled, c.disabled) << c.newMember << c.link << c.fromFile << c.countryChosen;
    EXPECT_EQ(s.m_ChoiceReadOnly, c.readOnly) << c.newMember << c.link << c.fromFile << c.countryChosen;
  }
  EXPECT_EQ(xMemberControlStates(0, 1, 0, 1, 0).m_Disabled, (std::vector<int32_t>{302, 303, 304, 305}));
}

}  // namespace

namespace {

TEST(MemberRules, TheCountryEntriesEndWithTheList) {
  // The country list is emptied first so earlier tests leave nothing behind. With the list empty,
  // flag 1 gives only "<Select country>" and flag 0 gives nothing.
  CCountryList::DumpList();
  EXPECT_EQ(xMemberCountryEntries(1, nullptr), std::vector<std::string>{"<Select country>"}) << "no list: no hang";
  EXPECT_EQ(xMemberCountryEntries(0, nullptr), std::vector<std::string>{});
  CResData res;
  ASSERT_EQ(res.Import("{ = CountryList\n    Country = \"Norway\", NO\n    Country = \"Sweden\", SE\n}\n"), 1);
  ASSERT_EQ(CCountryList::LoadFromRes(&res), 1);
  // A given first entry replaces "<Select country>", and the countries follow in the resource's
  // order.
  EXPECT_EQ(xMemberCountryEntries(1, "Choose your country"),
            (std::vector<std::string>{"Choose your country", "Norway", "Sweden"}));
  EXPECT_EQ(xMemberCountryEntries(0, nullptr), (std::vector<std::string>{"Norway", "Sweden"}));
  // The list is emptied and the resource freed so later tests start without countries.
  CCountryList::DumpList();
  res.Free();
}

}  // namespace
