// The practice-money code as the registry keeps it, against a Python model written from its rule;
// and the checked format of several texts that the code's address is written through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/forfuncode.h"
#include "casino/mainclient/checkedformat.h"
#include "support/pyoracle.h"

namespace {

// Each code is sent to the Python model as an "E" line, then each stored text and each damaged
// text as a "D" line; the model answers one line per input line in that order, which the three
// checking loops below walk with one shared index.
TEST(ForFunCode, EncodesAndDecodesAsThePythonModelDoes) {
  std::vector<std::string> codes;
  // Four places times the digits 0 to 8 gives 36 codes; "0000" comes once per place.
  for (int place = 0; place < 4; ++place)
    for (char digit = '0'; digit <= '8'; ++digit) {
      std::string code = "0000";
      code[place] = digit;
      codes.push_back(code);
    }
  // "9999" has to encode too, even though the place loop stops at '8'.
  codes.insert(codes.end(), {"8888", "1234", "8076", "9999"});
  std::string input;
  std::vector<std::string> stored;
  for (const std::string& code : codes) {
    char text[FORFUN_CODE_STORED + 1] = {};
    ASSERT_TRUE(EncodeForFunCode(code.c_str(), text)) << code;
    stored.emplace_back(text);
    input += "E " + code + "\n";
  }
  // Each stored text back, and each with its check letter or a place changed.
  std::vector<std::string> damaged;
  for (const std::string& s : stored) {
    std::string bad = s;
    // Index 4 is the check letter; flipping between 'A' and 'B' always changes it.
    bad[4] = bad[4] == 'A' ? 'B' : 'A';
    damaged.push_back(bad);
    std::string other = s;
    // Bumping the second character breaks a code place while leaving the check letter as it was.
    other[1] = static_cast<char>(other[1] + 1);
    damaged.push_back(other);
  }
  damaged.insert(damaged.end(), {"", "ABCD", "ABCDEF", "ZZZZZ", "abcde"});
  for (const std::string& s : stored) input += "D " + s + "\n";
  for (const std::string& s : damaged) input += "D " + s + "\n";
  const auto oracle = RunPythonTool("forfun_code.py", input);
  // 40 codes, 40 stored texts and 80 + 5 damaged texts make 165 oracle lines.
  ASSERT_EQ(oracle.size(), codes.size() + stored.size() + damaged.size());
  size_t line = 0;
  for (const std::string& s : stored) EXPECT_EQ(s, oracle[line++]);
  for (size_t n = 0; n < stored.size(); ++n) {
    char digits[FORFUN_CODE_DIGITS + 1] = {};
    ASSERT_TRUE(DecodeForFunCode(stored[n].c_str(), digits)) << stored[n];
    EXPECT_EQ(digits, codes[n]);
    EXPECT_EQ(oracle[line++], codes[n]);
  }
  for (const std::string& s : damaged) {
    char digits[FORFUN_CODE_DIGITS + 1] = {};
    const bool decoded = DecodeForFunCode(s.c_str(), digits);
    // A refused decode is written as "-" to match the model's line.
    EXPECT_EQ(decoded ? std::string(digits) : "-", oracle[line++]) << s;
  }
}

TEST(ForFunCode, OnlyFourDigitsEncode) {
  char text[FORFUN_CODE_STORED + 1] = {};
  for (const char* bad : {"", "123", "12345", "12a4", "-123"}) EXPECT_FALSE(EncodeForFunCode(bad, text)) << bad;
}

// Four values are given, so only formats with exactly four text conversions are written; flags,
// width, precision and "%%" are allowed.
TEST(CheckedFormatTexts, OnlyTheCountOfTextConversionsIsUsed) {
  const char* values[] = {"a%40b", "ABCDE", "Casino", "7"};
  struct SCase {
    const char* m_Format;
    const char* m_Written;  // null: refused
  };
  const SCase cases[] = {
      {"https://x.example/?m=%s&c=%s&a=%s&n=%s", "https://x.example/?m=a%40b&c=ABCDE&a=Casino&n=7"},
      {"100%% %s|%-3s|%.2s|%s", "100% a%40b|ABCDE|Ca|7"},
      {"%s %s %s", nullptr},
      {"%s %s %s %s %s", nullptr},
      {"%s %d %s %s", nullptr},
      {"%s %s %s %n", nullptr},
      {"%s %s %s %*s", nullptr},
      {"%s %s %s %ls", nullptr},
      {"%s %s %s %", nullptr},
  };
  for (const SCase& c : cases) {
    // Starting with "x" shows that a refusal empties the output.
    char out[256] = "x";
    const int32_t result = xCheckedFormatTexts(out, sizeof out, c.m_Format, values, 4);
    if (c.m_Written) {
      EXPECT_EQ(result, 1) << c.m_Format;
      EXPECT_STREQ(out, c.m_Written) << c.m_Format;
    } else {
      EXPECT_EQ(result, 0) << c.m_Format;
      EXPECT_STREQ(out, "") << c.m_Format;
    }
  }
  char small[8];
  // 8 bytes hold 7 characters, "a%40b" plus "AB"; the truncated text is kept but the result is 0.
  EXPECT_EQ(xCheckedFormatTexts(small, sizeof small, "%s%s%s%s", values, 4), 0);
  EXPECT_STREQ(small, "a%40bAB");
}

}  // namespace
