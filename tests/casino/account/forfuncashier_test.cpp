// The practice-money refill, driven by the autopilot: the amount way against a table of texts,
// and the e-mail way on the test clock with its code and counter in the folder's registry.
#include <gtest/gtest.h>

#include <string>

#include "accountkit.h"
#include "casino/account/forfuncashier.h"
#include "casino/account/forfuncode.h"
#include "casino/localuser/userprocessnode.h"
#include "ostrel/system/frameloop.h"
#include "support/controlreaders.h"
#include "support/readonlyfile.h"
#include "support/tables.h"

namespace {

const std::string kRegistryPath = "Software\\TestCasino\\";

class ForFunCashier : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    ASSERT_EQ(StartClient(), 1);
  }
  // Frames of the lobby's loop with the dialog until it finishes or the limit.
  int32_t RunDialog(ForFunCashierDialog& dialog, int32_t limit) {
    int32_t n = 0;
    while (n < limit && dialog.Show()) {
      xHandler();
      ++n;
    }
    return n;
  }
  void UseEmailWay() { EditMainScript("FF_CashierType = 0", "FF_CashierType = 1"); }
  // The program restarted on the e-mail way, with "vorrin" holding nothing.
  void StartEmailWayForAPlayer() {
    UseEmailWay();
    ASSERT_EQ(RestartClient(), 1);
    ASSERT_NE(AddPlayer("0.00"), 0u);
  }
  // The code typed into its field and redeemed.
  void Redeem(ForFunCashierDialog& dialog, const std::string& code) {
    m_pPilot.reset();
    Autopilot(400).SetText(IDD_FORFUN_EMAIL, IDC_FORFUN_CODE, code).Press(IDD_FORFUN_EMAIL, IDC_FORFUN_REDEEM);
    RunDialog(dialog, 10);
  }
  // The first code redeemed: the withdrawal amount booked to a player of 0, the code spent and
  // the counter at 1.
  void ExpectFirstCodeRedeemed(const ForFunCashierDialog& dialog) {
    EXPECT_EQ(dialog.GetState(), ForFunCashierDialog::FINISHED);
    EXPECT_EQ(Balance(), (std::vector<std::string>{"1000.00", "1000.00", "1000.00"}));
    EXPECT_EQ(RegistryText(kRegistryPath.c_str(), "Code"), "<none>");
    EXPECT_EQ(RegistryText(kRegistryPath.c_str(), "Counter"), "1");
  }
  // The pending code's digits, or "".
  static std::string PendingDigits() {
    const std::string stored = RegistryText(kRegistryPath.c_str(), "Code");
    char digits[FORFUN_CODE_DIGITS + 1] = {};
    return DecodeForFunCode(stored.c_str(), digits) ? digits : "";
  }
};

TEST_F(ForFunCashier, TheAmountWayCreditsOnlyAValidPositiveAmountWithinTheMaximum) {
  ASSERT_NE(AddPlayer("100.00"), 0u);
  for (const char* text : {"", "abc", "0", "-5", "0.00", "1e9", "5,00", "10000.01",
                           "1234567890123456789012345678901234567890"}) {
    ForFunCashierDialog dialog;
    ASSERT_EQ(dialog.Show(), 1);
    Autopilot(50).SetText(IDD_FORFUN_AMOUNT, IDC_FORFUN_AMOUNT, text).Press(IDD_FORFUN_AMOUNT, IDC_FORFUN_CREDIT);
    RunDialog(dialog, 20);
    EXPECT_EQ(dialog.GetState(), ForFunCashierDialog::SHOWN) << text;
    m_pPilot.reset();
  }
  EXPECT_EQ(Balance()[0], "100.00");
  ForFunCashierDialog dialog;
  ASSERT_EQ(dialog.Show(), 1);
  Autopilot(50).SetText(IDD_FORFUN_AMOUNT, IDC_FORFUN_AMOUNT, "250.55").Press(IDD_FORFUN_AMOUNT, IDC_FORFUN_CREDIT);
  RunDialog(dialog, 20);
  EXPECT_EQ(dialog.GetState(), ForFunCashierDialog::FINISHED);
  EXPECT_EQ(dialog.Show(), 0);
  EXPECT_EQ(Balance(), (std::vector<std::string>{"350.55", "350.55", "350.55"}));
}

// A balance holds no fraction of a cent: "0.001" is refused, the dialog stays for another try (the
// words it says are read in the road suite, with the shipped dialog), and nothing is booked.
TEST_F(ForFunCashier, AnAmountBelowACentIsRefusedAndNothingIsBooked) {
  ASSERT_NE(AddPlayer("100.00"), 0u);
  ForFunCashierDialog dialog;
  ASSERT_EQ(dialog.Show(), 1);
  Autopilot(50).SetText(IDD_FORFUN_AMOUNT, IDC_FORFUN_AMOUNT, "0.001").Press(IDD_FORFUN_AMOUNT, IDC_FORFUN_CREDIT);
  RunDialog(dialog, 20);
  EXPECT_EQ(dialog.GetState(), ForFunCashierDialog::SHOWN);
  const auto rows = RunPythonTool("stova_rows.py", m_Folder.File(STOVA_FILE_NAME) +
                                                       "\nSELECT u.cash, b.amount, b.balance FROM users u JOIN bookings b "
                                                       "ON b.user_id = u.id WHERE u.name = 'vorrin' ORDER BY b.id");
  ASSERT_EQ(rows.size(), 1u);  // the opening balance only
  EXPECT_EQ(Balance(), (std::vector<std::string>{"100.00", "100.00", "100.00"}));
}

TEST_F(ForFunCashier, ACreditWhileTheLocalProcessHoldsTheDatabaseOpenIsBooked) {
  ASSERT_NE(AddPlayer("5.00"), 0u);
  CUserProcessNode local;
  ASSERT_EQ(local.Init(111111, 1111), 1);
  ForFunCashierDialog dialog;
  ASSERT_EQ(dialog.Show(), 1);
  Autopilot(50).SetText(IDD_FORFUN_AMOUNT, IDC_FORFUN_AMOUNT, "0.01").Press(IDD_FORFUN_AMOUNT, IDC_FORFUN_CREDIT);
  RunDialog(dialog, 20);
  EXPECT_EQ(dialog.GetState(), ForFunCashierDialog::FINISHED);
  EXPECT_EQ(Balance()[0], "5.01");
  local.Exit();
}

TEST_F(ForFunCashier, ARefusedCreditKeepsTheDialogOpen) {
  // No member "vorrin": the database refuses the credit.
  ForFunCashierDialog dialog;
  ASSERT_EQ(dialog.Show(), 1);
  Autopilot(50).SetText(IDD_FORFUN_AMOUNT, IDC_FORFUN_AMOUNT, "10").Press(IDD_FORFUN_AMOUNT, IDC_FORFUN_CREDIT);
  RunDialog(dialog, 20);
  EXPECT_EQ(dialog.GetState(), ForFunCashierDialog::SHOWN);
  EXPECT_TRUE(IsSectionShown(IDD_FORFUN_AMOUNT));
}

// The database refuses the write because its file is read-only: nothing is credited, the file
// is untouched and the dialog stays open.
TEST_F(ForFunCashier, AReadOnlyDatabaseRefusesTheCreditAndTheDialogStays) {
  ASSERT_NE(AddPlayer("100.00"), 0u);
  const std::string file = m_Folder.File(STOVA_FILE_NAME);
  const std::string before = ReadWholeFile(file);
  {
    CReadOnlyFile readOnly(file);
    ASSERT_TRUE(readOnly.Made());
    ForFunCashierDialog dialog;
    ASSERT_EQ(dialog.Show(), 1);
    Autopilot(50).SetText(IDD_FORFUN_AMOUNT, IDC_FORFUN_AMOUNT, "10").Press(IDD_FORFUN_AMOUNT, IDC_FORFUN_CREDIT);
    RunDialog(dialog, 20);
    EXPECT_TRUE(Autopilot().ScriptDone());
    EXPECT_EQ(dialog.GetState(), ForFunCashierDialog::SHOWN);
    EXPECT_TRUE(IsSectionShown(IDD_FORFUN_AMOUNT));
  }
  EXPECT_EQ(ReadWholeFile(file), before);
  EXPECT_EQ(Balance(), (std::vector<std::string>{"100.00", "100.00", "100.00"}));
}

TEST_F(ForFunCashier, TheEmailWaySendsTheEncodedAddressOnceAnIntervalAndRedeemsItsCode) {
  ASSERT_NO_FATAL_FAILURE(StartEmailWayForAPlayer());
  ForFunCashierDialog dialog;
  ASSERT_EQ(dialog.Show(), 1);
  EXPECT_EQ(ControlText(IDD_FORFUN_EMAIL, IDC_FORFUN_EMAIL), FORFUN_EMAIL_HINT);
  // No "@": nothing goes out (and the interval starts all the same).
  Autopilot(400)
      .SetText(IDD_FORFUN_EMAIL, IDC_FORFUN_EMAIL, "nobody")
      .Press(IDD_FORFUN_EMAIL, IDC_FORFUN_REQUEST);
  RunDialog(dialog, 10);
  EXPECT_TRUE(m_pLaunches->m_Started.empty());
  m_pClock->Advance(60001);
  m_pPilot.reset();
  Autopilot(400)
      .SetText(IDD_FORFUN_EMAIL, IDC_FORFUN_EMAIL, "a&b c?#%\xE9@mail.example")
      .Press(IDD_FORFUN_EMAIL, IDC_FORFUN_REQUEST)
      .SetText(IDD_FORFUN_EMAIL, IDC_FORFUN_EMAIL, "second@mail.example")
      .Press(IDD_FORFUN_EMAIL, IDC_FORFUN_REQUEST);
  RunDialog(dialog, 10);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);  // the second request fell within the interval
  const std::string stored = RegistryText(kRegistryPath.c_str(), "Code");
  const std::string expected = "https://practice.casino.example/code?mail=a%26b%20c%3F%23%25%E9%40mail.example&code=" +
                               stored + "&casino=TestCasino&count=0";
  EXPECT_EQ(m_pLaunches->m_Started[0].back(), expected);
  EXPECT_EQ(RegistryText(kRegistryPath.c_str(), "Counter"), "0");
  const std::string digits = PendingDigits();
  ASSERT_EQ(digits.size(), 4u);
  for (char d : digits) EXPECT_LE(d, '8');

  // A wrong code clears the field; the right one credits the withdrawal amount and spends it.
  Redeem(dialog, digits == "0000" ? "1111" : "0000");
  EXPECT_EQ(ControlText(IDD_FORFUN_EMAIL, IDC_FORFUN_CODE), "");
  EXPECT_EQ(dialog.GetState(), ForFunCashierDialog::SHOWN);
  Redeem(dialog, digits);
  ExpectFirstCodeRedeemed(dialog);
}

TEST_F(ForFunCashier, APendingCodeSurvivesARestartAndARefusedRedeemSpendsNothing) {
  UseEmailWay();
  ASSERT_EQ(RestartClient(), 1);
  std::string digits;
  {
    ForFunCashierDialog dialog;
    ASSERT_EQ(dialog.Show(), 1);
    Autopilot(400).SetText(IDD_FORFUN_EMAIL, IDC_FORFUN_EMAIL, "p@mail.example").Press(IDD_FORFUN_EMAIL, IDC_FORFUN_REQUEST);
    RunDialog(dialog, 10);
    digits = PendingDigits();
    ASSERT_EQ(digits.size(), 4u);
    m_pPilot.reset();
  }
  ASSERT_EQ(RestartClient(), 1);
  ForFunCashierDialog dialog;
  ASSERT_EQ(dialog.Show(), 1);
  Autopilot(400).SetText(IDD_FORFUN_EMAIL, IDC_FORFUN_EMAIL, "p@mail.example").Press(IDD_FORFUN_EMAIL, IDC_FORFUN_REQUEST);
  RunDialog(dialog, 10);
  EXPECT_EQ(PendingDigits(), digits);  // reused
  ASSERT_EQ(m_pLaunches->m_Started.size(), 2u);
  EXPECT_EQ(m_pLaunches->m_Started[0].back(), m_pLaunches->m_Started[1].back());
  // No member "vorrin": the redeem is refused and the code and counter stay.
  Redeem(dialog, digits);
  EXPECT_EQ(dialog.GetState(), ForFunCashierDialog::SHOWN);
  EXPECT_EQ(PendingDigits(), digits);
  EXPECT_EQ(RegistryText(kRegistryPath.c_str(), "Counter"), "0");
}

// A redeem that a read-only database refuses spends nothing: the code and the counter stay, and
// the same code credits once the file may be written again.
TEST_F(ForFunCashier, ARedeemThatAReadOnlyDatabaseRefusesKeepsTheCodeForLater) {
  ASSERT_NO_FATAL_FAILURE(StartEmailWayForAPlayer());
  ForFunCashierDialog dialog;
  ASSERT_EQ(dialog.Show(), 1);
  Autopilot(400).SetText(IDD_FORFUN_EMAIL, IDC_FORFUN_EMAIL, "p@mail.example").Press(IDD_FORFUN_EMAIL, IDC_FORFUN_REQUEST);
  RunDialog(dialog, 10);
  const std::string digits = PendingDigits();
  ASSERT_EQ(digits.size(), 4u);
  const std::string file = m_Folder.File(STOVA_FILE_NAME);
  const std::string before = ReadWholeFile(file);
  {
    CReadOnlyFile readOnly(file);
    ASSERT_TRUE(readOnly.Made());
    Redeem(dialog, digits);
    EXPECT_TRUE(Autopilot().ScriptDone());
    EXPECT_EQ(dialog.GetState(), ForFunCashierDialog::SHOWN);
    EXPECT_EQ(PendingDigits(), digits);
    EXPECT_EQ(RegistryText(kRegistryPath.c_str(), "Counter"), "0");
  }
  EXPECT_EQ(ReadWholeFile(file), before);
  EXPECT_EQ(Balance()[0], "0.00");
  Redeem(dialog, digits);
  ExpectFirstCodeRedeemed(dialog);
}

TEST_F(ForFunCashier, ACodeWithAWrongCheckLetterIsReplacedAndABadCounterRewritten) {
  UseEmailWay();
  ASSERT_EQ(RestartClient(), 1);
  {
    CRegKey key;
    ASSERT_EQ(key.Create(XREG_LOCAL_MACHINE, kRegistryPath.c_str()), 1);
    ASSERT_EQ(key.SetString("Code", "ABCDA"), 1);
    ASSERT_EQ(key.SetString("Counter", "many"), 1);
  }
  ForFunCashierDialog dialog;
  ASSERT_EQ(dialog.Show(), 1);
  Autopilot(400).SetText(IDD_FORFUN_EMAIL, IDC_FORFUN_EMAIL, "q@mail.example").Press(IDD_FORFUN_EMAIL, IDC_FORFUN_REQUEST);
  RunDialog(dialog, 10);
  EXPECT_EQ(PendingDigits().size(), 4u);
  EXPECT_NE(RegistryText(kRegistryPath.c_str(), "Code"), "ABCDA");
  EXPECT_EQ(RegistryText(kRegistryPath.c_str(), "Counter"), "0");
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
}

TEST_F(ForFunCashier, WithoutItsSettingsTheDialogIsNotMade) {
  EditMainScript("FF_MaxWithdraw = 10000.00", "FF_MaxWithdraw = lots");
  ASSERT_EQ(RestartClient(), 1);
  ForFunCashierDialog dialog;
  EXPECT_EQ(dialog.Show(), 0);
  EXPECT_FALSE(IsSectionShown(IDD_FORFUN_AMOUNT));
}

}  // namespace
