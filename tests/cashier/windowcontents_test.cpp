// What the cashier does to a window's controls: placeholders in texts and their expansion into
// the controls, the boxes filled from the resource script, and the control events.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cashierwindow.h"
#include "contentsfixture.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "placeholders.h"

namespace {

// The lookup returns false for a name it does not hold, which makes the expander keep that
// placeholder as written; "EMPTY" is known and expands to nothing.
TEST(CashierPlaceholders, TextWalk) {
  const std::map<std::string, std::string> values = {{"A", "x"}, {"LINES", "one\\ntwo"}, {"EMPTY", ""}};
  const auto lookup = [&](const std::string& name, std::string* value) {
    const auto found = values.find(name);
    if (found == values.end()) return false;
    *value = found->second;
    return true;
  };
  struct SCase {
    const char* m_Source;
    const char* m_Expanded;
    bool m_Replaced;
  };
  // Each case gives the source, the expected text and whether any replacement took place. "%%" is
  // an escaped percent and counts as a replacement. In "%UNKNOWN%A%" the unknown name takes its
  // closing percent with it, so "A%" is left with a lone percent and nothing is replaced. A
  // backslash-n pair becomes a line break only inside an expanded value, as "%LINES%" against the
  // literal case shows.
  const SCase cases[] = {
      {"no placeholders", "no placeholders", false},
      {"", "", false},
      {"100%% sure", "100% sure", true},
      {"%%%A%", "%x", true},
      {"[%A%][%EMPTY%]", "[x][]", true},
      {"%UNKNOWN% stays", "%UNKNOWN% stays", false},
      {"%UNKNOWN%A%", "%UNKNOWN%A%", false},
      {"lone % sign", "lone % sign", false},
      {"ends with %", "ends with %", false},
      {"%LINES%", "one\ntwo", true},
      {"literal \\n outside", "literal \\n outside", false},
      {"%%", "%", true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Source);
    std::string out;
    const SPlaceholderResult result = ExpandPlaceholderText(c.m_Source, lookup, &out);
    EXPECT_EQ(out, c.m_Expanded);
    EXPECT_EQ(result.m_Replaced, c.m_Replaced);
    EXPECT_FALSE(result.m_TooLong);
  }
}

TEST(CashierPlaceholders, AnExpansionPastTheLimitIsCutAndSaidSo) {
  // Each value is MAX/4 + 1 characters, so four of the five expansions already pass the limit; for
  // a MAX of 100 that is 26 each, or 104 after four.
  const std::string big(PLACEHOLDER_OUTPUT_MAX / 4 + 1, 'v');
  const auto lookup = [&](const std::string&, std::string* value) { return *value = big, true; };
  std::string out;
  const SPlaceholderResult result = ExpandPlaceholderText("%A%%A%%A%%A%%A%", lookup, &out);
  EXPECT_TRUE(result.m_TooLong);
  // The output is filled right up to the limit, not stopped after the last value that fits whole.
  EXPECT_EQ(out.size(), PLACEHOLDER_OUTPUT_MAX);
}

class CashierWindowTexts : public CCashierContentsTest {};

// The amount a text shows is the one the send reads, in cents; a typed text that is no amount shows
// as it was typed, never as a number read from part of it.
TEST_F(CashierWindowTexts, TheAmountPlaceholderShowsWhatIsSent) {
  ASSERT_NE(Open("IDW_DEPOSIT"), nullptr);
  // Plain decimals are shown with two decimals after the spaces are trimmed: "12.5" becomes
  // "12.50" and " 7 " becomes "7.00". An exponent, a separator, a hex prefix or a third decimal is
  // not read as an amount, and the text shows unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"12.5", "12.50"}, {" 7 ", "7.00"}, {"1e3", "1e3"}, {"1,000", "1,000"}, {"0x10", "0x10"}, {"12,50", "12,50"},
      {"12.345", "12.345"}, {"", ""}};
  for (const auto& [typed, shown] : cases) {
    Control("IDW_DEPOSIT", "IDE_AMOUNT")->SetText(typed);
    char out[64] = {};
    // The size passed is the whole buffer, so the expansion and its terminating zero must fit in
    // 64 bytes.
    m_pWindow->ExpandPlaceholders(out, "%AMOUNT%", sizeof out);
    EXPECT_STREQ(out, shown) << typed;
  }
}

TEST_F(CashierWindowTexts, TheNamedPlaceholdersAndTheTextCodes) {
  ASSERT_NE(Open("IDW_DEPOSIT"), nullptr);
  Control("IDW_DEPOSIT", "IDE_AMOUNT")->SetText("12.5");
  // The doubled backslash in the script text leaves a backslash-n pair in the stored code, which
  // expansion turns into a line break, as "Hi\nthere" below shows.
  ASSERT_EQ(ReadTextCodes("UserEmail = \"bob@example.org\"\nBonusBalance = \"7.25\"\nWelcome = \"Hi\\\\nthere\"\n"
                          "Sec = \"short\"\nSecCodeAmount = \"100\"\nReversalOrder = \"R-17\""),
            1);
  // The e-wallet account is what %FIREPAYCARD% expands to.
  m_pWindow->SetEWalletAccount("FP-1");
  struct SCase {
    const char* m_Source;
    const char* m_Expanded;
  };
  const SCase cases[] = {
      {"%%%AMOUNT%", "%12.50"},
      {"%USEREMAIL%/%BONUSBALANCE%", "bob@example.org/7.25"},
      {"%FIREPAYCARD% %REVERSALORDER%", "FP-1 R-17"},
      {"%ACCOUNTID%|%SECUREID%|%GCBANK%|%GCDEPOSITREFNO%", "|||"},
      {"%welcome%", "Hi\nthere"},
      // A name is looked up as the first text code it begins with.
      {"%SecCodeAmount%", "short"},
      {"%WelcomeBack%", "Hi\nthere"},
      {"%Nothing%", "%Nothing%"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Source);
    // A null buffer with size 0 asks only for the size needed. That is 0 when nothing would
    // change, otherwise the expanded length plus 2; for "%%%AMOUNT%" it is 6 + 2 = 8.
    const int32_t needed = m_pWindow->ExpandPlaceholders(nullptr, c.m_Source, 0);
    if (std::string(c.m_Source) == c.m_Expanded) {
      EXPECT_EQ(needed, 0);
      continue;
    }
    EXPECT_EQ(needed, static_cast<int32_t>(std::strlen(c.m_Expanded)) + 2);
    // The buffer is prefilled with 'X' so that a missing terminating zero would show in the
    // comparison.
    std::vector<char> out(static_cast<size_t>(needed), 'X');
    m_pWindow->ExpandPlaceholders(out.data(), c.m_Source, needed);
    EXPECT_STREQ(out.data(), c.m_Expanded);
  }
  // A small output takes size - 1 characters and the zero.
  char small[4] = {'X', 'X', 'X', 'X'};
  m_pWindow->ExpandPlaceholders(small, "%%%AMOUNT%", 4);
  EXPECT_STREQ(small, "%12");
}

TEST_F(CashierWindowTexts, TheAmountIsEmptyWithoutItsControl) {
  // No window is open, so %AMOUNT% is empty and "[]" needs 2 + 2 = 4.
  EXPECT_EQ(m_pWindow->ExpandPlaceholders(nullptr, "[%AMOUNT%]", 0), 4);
}

TEST_F(CashierWindowTexts, ControlTextsAreExpandedAndTextsWithoutPlaceholdersKeepTheirBuffer) {
  CDialog* window = Open("IDW_DEPOSIT");
  ASSERT_NE(window, nullptr);
  CControlBase* title = Control("IDW_DEPOSIT", "IDS_DEPOSIT_TITLE");
  CControlBase* help = Control("IDW_DEPOSIT", "IDS_DEPOSIT_HELP");
  // The title has no placeholders, so its buffer pointer is kept to prove later that ExpandTexts
  // left that buffer in place.
  const char* titleBuffer = title->GetTextBuffer(0);
  EXPECT_EQ(Text("IDW_DEPOSIT", "IDS_DEPOSIT_HELP"), "") << "no help texts for the window";
  help->SetText("Fee %%%AMOUNT% of %NAME%");
  Control("IDW_DEPOSIT", "IDE_AMOUNT")->SetText("3");
  ASSERT_EQ(ReadTextCodes("Name = \"the deposit\""), 1);
  // ExpandTexts returns 1 when each text with placeholders was expanded into its control.
  EXPECT_EQ(m_pWindow->ExpandTexts(window), 1);
  EXPECT_EQ(Text("IDW_DEPOSIT", "IDS_DEPOSIT_HELP"), "Fee %3.00 of the deposit");
  EXPECT_EQ(title->GetTextBuffer(0), titleBuffer) << "untouched";
  EXPECT_EQ(Text("IDW_DEPOSIT", "IDS_DEPOSIT_TITLE"), "Make a deposit");
}

TEST_F(CashierWindowTexts, AnOverlongTextIsLeftAndReported) {
  CDialog* window = Open("IDW_DEPOSIT");
  ASSERT_NE(window, nullptr);
  // The leading "%%" marks the text as one to expand, while its length of
  // CASHIER_EXPAND_SOURCE_MAX + 2 is more than the expander takes as a source.
  const std::string longText = "%%" + std::string(CASHIER_EXPAND_SOURCE_MAX, 'a');
  Control("IDW_DEPOSIT", "IDS_DEPOSIT_HELP")->SetText(longText.c_str());
  Control("IDW_DEPOSIT", "IDS_DEPOSIT_TITLE")->SetText("%%");
  // A return of 0 reports that at least one text was left as it was, though the shorter texts in
  // the same window are still expanded.
  EXPECT_EQ(m_pWindow->ExpandTexts(window), 0);
  EXPECT_EQ(Text("IDW_DEPOSIT", "IDS_DEPOSIT_HELP"), longText);
  EXPECT_EQ(Text("IDW_DEPOSIT", "IDS_DEPOSIT_TITLE"), "%") << "the others are still expanded";
}

TEST_F(CashierWindowTexts, HugeTextCodesExpandIntoTheirControl) {
  std::string codes;
  // Ten thousand small codes and one code of a mebibyte check that neither the count nor the size
  // of a value is capped; all 10001 codes are kept.
  for (int i = 0; i < 10000; ++i) codes += "Code" + std::to_string(i) + " = \"text " + std::to_string(i) + "\"\n";
  const std::string big(1 << 20, 'b');
  codes += "Big = \"" + big + "\"\n";
  ASSERT_EQ(ReadTextCodes(codes), 1);
  EXPECT_EQ(m_pWindow->GetTextCodes().size(), 10001u);
  CDialog* window = Open("IDW_DEPOSIT");
  ASSERT_NE(window, nullptr);
  // A name takes the first code it begins with: "Code9999" is found as "Code9".
  Control("IDW_DEPOSIT", "IDS_DEPOSIT_HELP")->SetText("%Code9999%|%Big%");
  EXPECT_EQ(m_pWindow->ExpandTexts(window), 1);
  EXPECT_TRUE(Text("IDW_DEPOSIT", "IDS_DEPOSIT_HELP") == "text 9|" + big);
}

TEST_F(CashierWindowTexts, TheHelpTextOfTheWindow) {
  CKCBL record;
  // A help-text reply for IDW_DEPOSIT that names control 1216 as its target and gives three
  // numbered lines, the last of them 300 characters long.
  const std::string reply = "{ = HelpTexts\n{ = IDW_DEPOSIT\nCtrlID = 1216\n1 = \"First line\"\n2 = \"ab\"\n3 = \"" +
                            std::string(300, 'x') + "\"\n}\n}\n";
  ASSERT_TRUE(record.Import(reply.c_str(), static_cast<int32_t>(reply.size())));
  // MainChunk puts the record at its top before ReadHelpTexts walks it.
  record.MainChunk();
  ASSERT_EQ(Window().ReadHelpTexts(record), 1);
  ASSERT_NE(Open("IDW_DEPOSIT"), nullptr);
  // Lines of two characters or less are left out; a line is cut to 255 characters.
  EXPECT_EQ(Text("IDW_DEPOSIT", "IDS_DEPOSIT_HELP"), "First line\n\n" + std::string(255, 'x') + "\n\n");
}

}  // namespace
