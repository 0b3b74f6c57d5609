// The user agreement's texts: the stored checksum's forms, the file's lines and the print page's
// escapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/lobby/agreementtext.h"

namespace {
// The cases show the accepted range runs from -2147483648 to 4294967295. Surrounding whitespace
// and a leading sign are allowed, and a negative value reads as the same 32 bits, so "-1" gives
// 0xFFFFFFFF. Zero in either sign, hex, inner spaces, an empty text and anything out of range are
// refused.
TEST(StoredChecksum, UnsignedAndSignedDecimalOfTheSameBitsReadAlike) {
  struct SCase {
    const char* m_Text;
    bool m_Read;
    uint32_t m_Crc;
  } cases[] = {
      {"1", true, 1u},
      {"4294967295", true, 0xFFFFFFFFu},
      {"-1", true, 0xFFFFFFFFu},
      {"2147483648", true, 0x80000000u},
      {"-2147483648", true, 0x80000000u},
      {"-2147483649", false, 0},
      {"4294967296", false, 0},
      {"99999999999", false, 0},
      {"  305419896\t", true, 0x12345678u},
      {"+305419896", true, 0x12345678u},
      {"0", false, 0},
      {"-0", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"abc", false, 0},
      {"12 34", false, 0},
      {"0x10", false, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Text);
    // crc starts at 7 so that a successful read must have written the expected value; after a
    // refusal its value is not checked.
    uint32_t crc = 7;
    EXPECT_EQ(ReadStoredChecksum(c.m_Text, crc), c.m_Read);
    if (c.m_Read) {
      EXPECT_EQ(crc, c.m_Crc);
    }
  }
  uint32_t crc = 0;
  EXPECT_FALSE(ReadStoredChecksum(nullptr, crc));
  // Each value formatted and read back gives the same bits, including values with the top bit set.
  for (const uint32_t value : {1u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    EXPECT_TRUE(ReadStoredChecksum(FormatChecksum(value).c_str(), crc));
    EXPECT_EQ(crc, value);
  }
  EXPECT_EQ(FormatChecksum(0xDEADBEEFu), "3735928559");
}

// Only a literal backslash-n pair or CR LF breaks a line; a lone CR or LF stays in the text. A
// trailing break adds no empty line, and the embedded NUL ends the text. In "a\\\\nb" the second
// backslash pairs with n, so the first is kept.
TEST(AgreementLines, BackslashNPairsAndCarriageReturnLineFeedsBreakTheText) {
  using TLines = std::vector<std::string>;
  struct SCase {
    std::string m_Text;
    TLines m_Lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\\ntwo", {"one", "two"}},
      {"one\\n\\ntwo\\n", {"one", "", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\rtwo\ntwo", {"one\rtwo\ntwo"}},
      {"a\\\\nb", {"a\\", "b"}},
      {"trailing backslash\\", {"trailing backslash\\"}},
      {"\\N is no break", {"\\N is no break"}},
      {std::string("before\0after", 12), {"before"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Text);
    EXPECT_EQ(AgreementLines(c.m_Text), c.m_Lines);
  }
}

// Quotes and apostrophes pass through unescaped, and each line, even an empty one, is followed by
// "<BR>" and a newline inside BODY.
TEST(AgreementPrintPage, LinesAreEscapedBetweenTheHeadAndTheFoot) {
  EXPECT_EQ(EscapeHtml("a & b < c > d \"e\" 'f'"), "a &amp; b &lt; c &gt; d \"e\" 'f'");
  EXPECT_EQ(AgreementPrintPage({}),
            "<HTML>\n<HEAD>\n<TITLE>\nLicense agreement\n</TITLE>\n</HEAD>\n<BODY>\n</BODY>\n</HTML>");
  EXPECT_EQ(AgreementPrintPage({"<script>", ""}),
            "<HTML>\n<HEAD>\n<TITLE>\nLicense agreement\n</TITLE>\n</HEAD>\n<BODY>\n&lt;script&gt;<BR>\n<BR>\n"
            "</BODY>\n</HTML>");
}
}  // namespace
