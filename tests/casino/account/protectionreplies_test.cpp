// The two replies as the client reads them, from servers that send what they like.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "casino/account/decimalreading.h"
#include "casino/account/protectionreplies.h"
#include "ostrel/kcbl/kcbl.h"

namespace {

// Imports the text as one record, then reads its limit rows and flattens each to
// "name|value|pending|note" so a whole reply is compared in one expectation; found, when given,
// receives the reader's return.
std::vector<std::string> Rows(const std::string& text, int32_t* found = nullptr) {
  CKCBL record;
  EXPECT_EQ(record.Import(text.c_str(), static_cast<int32_t>(text.size())), 1);
  std::vector<SProtectionLimitText> rows;
  const int32_t ok = xReadProtectionLimits(record, rows);
  if (found) *found = ok;
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.m_Name + "|" + r.m_Value + "|" + r.m_Pending + "|" + r.m_Note);
  return out;
}

// A row is kept only with a name and three texts. LossPerWeek has one text and is left out, and a
// fifth text after "n" is dropped. The values stay as sent with no number check, so "abc" and
// "99999999999" pass through. The nested Inner block's row is not read, and comment lines are
// skipped.
TEST(ProtectionReplies, LimitRowsNeedFourTextsAndKeepWhatTheyHold) {
  // The 10 KB value and note on SelfExclusion show that long texts are kept whole, not cut.
  const std::string big(10 * 1024, 'x');
  const std::string text = "SC_GetPlayerProtectionLimits = 1\n{ = PlayerProtectionLimits\n"
                           "    Limit = LossPerDay, \"100\", \" \", \"\"\n"
                           "    Limit = LossPerWeek, \"5\"\n"
                           "    Limit = Nonsense, \"abc\", \"99999999999\", \"n\", \"extra\"\n"
                           "    ; a comment\n"
                           "    { = Inner\n        Limit = LossPerMonth, 1, 2, 3\n    }\n"
                           "    Limit = SelfExclusion, \"" + big + "\", \"-1\", \"" + big + "\"\n}\n";
  int32_t found = 0;
  EXPECT_EQ(Rows(text, &found), (std::vector<std::string>{"LossPerDay|100| |", "Nonsense|abc|99999999999|n",
                                                          "SelfExclusion|" + big + "|-1|" + big}));
  EXPECT_EQ(found, 1);
  // Each of these returns 0 and no rows: the settings header with a limits block, the limits
  // header with no block, a block with no header, and an empty text.
  for (const char* other : {"SC_PlayerProtectionGetSettings = 1\n{ = PlayerProtectionLimits\n Limit = a, b, c, d\n}\n",
                            "SC_GetPlayerProtectionLimits = 1\n", "{ = PlayerProtectionLimits\n Limit = a, b, c, d\n}\n",
                            ""}) {
    EXPECT_EQ(Rows(other, &found), std::vector<std::string>{}) << other;
    EXPECT_EQ(found, 0) << other;
  }
}

// The six values are read in the order PendingDays, MinTotalLossPerDay, MinTotalLossPerWeek,
// MinTotalLossPerMonth, MinMaxSessionTime and MaxSelfExclusion. An entry that is missing, has no
// "=", or holds no digits ("abc") keeps its earlier value. Numbers past the 32-bit range clamp,
// and "12a" reads as 12.
TEST(ProtectionReplies, MissingOrBrokenSettingsKeepTheEarlierValues) {
  const struct {
    const char* text;
    std::vector<int32_t> values;
  } cases[] = {
      {"SC_PlayerProtectionGetSettings = 1\n{ = PlayerProtectionSettings\n PendingDays = 7\n MinTotalLossPerDay = 10\n"
       " MinTotalLossPerWeek = 50\n MinTotalLossPerMonth = 100\n MinMaxSessionTime = 15\n MaxSelfExclusion = 365\n}\n",
       {7, 10, 50, 100, 15, 365}},
      {"SC_PlayerProtectionGetSettings = 1\n{ = PlayerProtectionSettings\n MaxSelfExclusion = 30\n}\n",
       {1, 2, 3, 4, 5, 30}},
      {"SC_PlayerProtectionGetSettings = 1\n{ = PlayerProtectionSettings\n PendingDays = abc\n"
       " MinTotalLossPerDay = 99999999999\n MinTotalLossPerWeek = -99999999999\n MinTotalLossPerMonth\n"
       " MinMaxSessionTime = \"12a\"\n}\n",
       {1, 2147483647, -2147483647 - 1, 4, 12, 6}},
  };
  for (const auto& c : cases) {
    CKCBL record;
    ASSERT_EQ(record.Import(c.text, static_cast<int32_t>(std::strlen(c.text))), 1);
    // The earlier values 1 to 6 make each kept entry visible in the result.
    int32_t values[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(xReadProtectionSettings(record, values), 1) << c.text;
    EXPECT_EQ(std::vector<int32_t>(values, values + 6), c.values) << c.text;
  }
  // A limits reply is not a settings reply, so the reader returns 0.
  CKCBL other;
  ASSERT_EQ(other.Import("SC_GetPlayerProtectionLimits = 1\n", 32), 1);
  int32_t values[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(xReadProtectionSettings(other, values), 0);
}

// Leading spaces and a "+" are allowed, and reading stops at the first non-digit. Values past the
// 32-bit range clamp to its ends. No digits, a space between the sign and the digits, and null all
// give 0.
TEST(ProtectionReplies, TheDecimalReadingHoldsToThirtyTwoBits) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"12a", 12},          {"-5", -5},         {"", 0},
               {"abc", 0},           {"  +42", 42},      {"99999999999", 2147483647},
               {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"-2147483648", -2147483647 - 1},
               {"-2147483649", -2147483647 - 1}, {"000000000000000000000000012", 12}, {"- 5", 0},
               {"9999999999999999999999999999999999", 2147483647}, {nullptr, 0}};
  for (const auto& c : cases) EXPECT_EQ(xReadDecimal(c.text), c.value) << (c.text ? c.text : "null");
}

}  // namespace
