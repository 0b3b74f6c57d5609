// The cashier's log filter: what it masks in records and in whole packets, and what it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logmask.h"

namespace {

// Masks a copy in place, passing its own length, and returns it, so each case compares whole
// strings.
std::string Masked(std::string bytes) {
  MaskCashierLogSecrets(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

struct SMaskCase {
  const char* m_Name;
  std::string m_In;
  std::string m_Out;
};

TEST(CashierLogMask, MasksThePasswordAndThePaymentValuesOnly) {
  // Each secret byte becomes '*' one for one, while quotes, commas, blanks and newlines stay. For
  // example, "hunter2" becomes seven stars, and the quoted a\"b,c becomes six stars, so an escaped
  // quote and a comma inside quotes are masked with the value. In the player's card and bank
  // lists, the nested chunk's name, number and flag are masked too. Inside ReqTransfer, every
  // value down to the nested chunk's name is masked, but the chunk header and the ReqLog after the
  // chunk stay.
  const std::vector<SMaskCase> cases = {
      {"the login's password, quoted", "Login = \"bob\", \"s3cret pass\", \"10.0.0.1\"\n",
       "Login = \"bob\", \"***********\", \"10.0.0.1\"\n"},
      {"the login's password, bare", "Login = bob, hunter2, 10.0.0.1\n", "Login = bob, *******, 10.0.0.1\n"},
      {"an escape inside the password", "Login = \"bob\", \"a\\\"b,c\", \"x\"\n", "Login = \"bob\", \"******\", \"x\"\n"},
      {"the login reply has no password", "Login\nSuccess = 77\n", "Login\nSuccess = 77\n"},
      {"a card removal", "RemoveCreditcard = \"Visa 4111\"\n", "RemoveCreditcard = \"*********\"\n"},
      {"a wire bank removal", "RemoveWirebank = \"Bank of Nowhere\"\n", "RemoveWirebank = \"***************\"\n"},
      {"a bank search by code", "ReqWireBankByCode = 2, \"50010517\", \"DE\"\n",
       "ReqWireBankByCode = *, \"********\", \"**\"\n"},
      {"the server's list of the player's cards",
       "{ = ReggedCreditcards\n{ = \"My card\", 17, TRUE\n    IDE_CARDNUMBER = \"4111 2222\"\n}\n}\nNext = 1\n",
       "{ = ReggedCreditcards\n{ = \"*******\", **, ****\n    IDE_CARDNUMBER = \"*********\"\n}\n}\nNext = 1\n"},
      {"the player's banks", "{ = ReggedWirebanks\n{ = \"Home\", 3\n    IDE_WIREACCOUNT = AT61\n}\n}\n",
       "{ = ReggedWirebanks\n{ = \"****\", *\n    IDE_WIREACCOUNT = ****\n}\n}\n"},
      {"the secure code among the text codes", "{ = TextCodes\n    Pincode = \"VOR4711\"\n    Other = 1\n}\n",
       "{ = TextCodes\n    Pincode = \"*******\"\n    Other = 1\n}\n"},
      {"a bank search by name", "ReqWireBankByName = \"Nord\", \"Main St 1\"\n",
       "ReqWireBankByName = \"****\", \"*********\"\n"},
      {"every item of a transfer, the chunk's name kept",
       "{ = \"PrivatePlayerData\", \"Cashier\", 77, 0\n"
       "    { = \"ReqTransfer\", \"IDW_DEPOSIT\"\n"
       "        IDE_AMOUNT = \"125.50\"\n"
       "        IDE_CARDNUMBER = \"4111111111111111\"\n"
       "        { = Nested\n"
       "            Cvc = 123\n"
       "        }\n"
       "    }\n"
       "    ReqLog = 1, 2\n"
       "}\n",
       "{ = \"PrivatePlayerData\", \"Cashier\", 77, 0\n"
       "    { = \"ReqTransfer\", \"IDW_DEPOSIT\"\n"
       "        IDE_AMOUNT = \"******\"\n"
       "        IDE_CARDNUMBER = \"****************\"\n"
       "        { = ******\n"
       "            Cvc = ***\n"
       "        }\n"
       "    }\n"
       "    ReqLog = 1, 2\n"
       "}\n"},
      {"other records", "ReqTextCodes\nReqLog = 1, 2\n{ = Strings\n    Name = \"x\"\n}\n",
       "ReqTextCodes\nReqLog = 1, 2\n{ = Strings\n    Name = \"x\"\n}\n"},
      {"a packet's binary header in front", std::string("PCKT\x02\0\0\x3d=\n\"Node\0", 17) + "Login = \"u\", \"pw\", \"ip\"\n",
       std::string("PCKT\x02\0\0\x3d=\n\"Node\0", 17) + "Login = \"u\", \"**\", \"ip\"\n"},
      {"a quote split over lines", "RemoveWirebank = \"abc\"\n                 \"def\"\nNext = 1\n",
       "RemoveWirebank = \"***\"\n                 \"***\"\nNext = 1\n"},
      {"an open quote at the end", "Login = \"u\", \"pass", "Login = \"u\", \"****"},
  };
  // SCOPED_TRACE names the failing case, because all cases share one test.
  for (const SMaskCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    const std::string out = Masked(c.m_In);
    EXPECT_EQ(out, c.m_Out);
    // The mask never inserts or removes bytes. Even the case with the 17-byte binary header, which
    // holds NUL bytes, keeps its length.
    EXPECT_EQ(out.size(), c.m_In.size());
  }
}

TEST(CashierLogMask, EmptyAndNullBytesAreLeftAlone) {
  // A null buffer with a nonzero length must return without touching memory. A bare "Login =" has
  // no values to mask.
  MaskCashierLogSecrets(nullptr, 10);
  EXPECT_EQ(Masked(""), "");
  EXPECT_EQ(Masked("Login ="), "Login =");
}

}  // namespace
