// The account dialogs of the shipped main script: the name and password change (180), the two
// practice-money dialogs (4600, 4601), the member details (160) and their address check (3300),
// and the new account's name and password (152) are
// made with every control the client reads, their chip stacks load, and the data items, strings
// and addresses are there in the form the client takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "casino/account/forfuncashier.h"
#include "casino/account/logindialog.h"
#include "casino/account/memberids.h"
#include "casino/account/memberpage.h"
#include "casino/account/regionmemberdialog.h"
#include "casino/account/namepasschange.h"
#include "casino/mainclient/checkedformat.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "support/runtimefixture.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

// The fixture loads the shipped main script into m_Res before each test, so every test reads the
// same resource data and releases it in TearDown.
class ShippedAccountDialogs : public CRuntimeTest {
 protected:
  // The working folder moves to the install folder before Load because the script names its files
  // relative to it; the old folder is kept so TearDown can return to it, and a failed Load stops
  // the test before its body runs.
  void SetUp() override {
    CRuntimeTest::SetUp();
    m_Previous = fs::current_path();
    fs::current_path(VORRIN_DIST_DIR);
    ASSERT_EQ(m_Res.Load("xrs/mc_main.xrs"), 1);
  }
  // Resources are freed before the working folder is restored, and the base fixture is torn down
  // last, the reverse of SetUp's order.
  void TearDown() override {
    m_Res.Free();
    fs::current_path(m_Previous);
    CRuntimeTest::TearDown();
  }
  // Value 0 of a named data item as text; it is empty when the data chunk cannot be entered, the
  // item is not found or it has no string 0. ExitDataChunk runs only on the path where
  // EnterDataChunk succeeded.
  std::string Data(const char* name) {
    std::string out;
    if (!m_Res.EnterDataChunk()) return out;
    m_Res.FirstItem();
    // GetString(0) is tested for null before it is copied, because assigning a null pointer to
    // std::string is undefined.
    if (m_Res.FindItem(name) && m_Res.GetString(0)) out = m_Res.GetString(0);
    m_Res.ExitDataChunk();
    return out;
  }
  fs::path m_Previous;
  CResData m_Res;
};

// Each dialog in the table must be created from the script, and every listed control id must
// resolve through GetCtrl. A failure message reads "dialog.control" and so names the exact id that
// is missing.
TEST_F(ShippedAccountDialogs, EachDialogHasTheControlsTheClientReads) {
  // One dialog id with the control ids the client looks up in it.
  struct SCase {
    int32_t m_Dialog;
    std::vector<int32_t> m_Controls;
  };
  const SCase cases[] = {
      {IDD_NAMEPASS,
       {IDC_NAMEPASS_NAME, IDC_NAMEPASS_PASSWORD, IDC_NAMEPASS_NEWNAME, IDC_NAMEPASS_NEWPASSWORD, IDC_NAMEPASS_REPEAT,
        IDC_NAMEPASS_OK, IDC_NAMEPASS_CANCEL, IDC_NAMEPASS_CLOSE}},
      {IDD_FORFUN_AMOUNT, {IDC_FORFUN_AMOUNT, IDC_FORFUN_CREDIT, IDC_FORFUN_CLOSE}},
      {IDD_FORFUN_EMAIL,
       {IDC_FORFUN_EMAIL, IDC_FORFUN_REQUEST, IDC_FORFUN_CODE, IDC_FORFUN_REDEEM, IDC_FORFUN_PAGE, IDC_FORFUN_CLOSE}},
      {IDD_MEMBERINFO,
       {IDC_MEMBER_FIRSTNAME, IDC_MEMBER_MIDDLENAME, IDC_MEMBER_LASTNAME, IDC_MEMBER_ADDRESS1, IDC_MEMBER_ADDRESS2,
        IDC_MEMBER_ADDRESS3, IDC_MEMBER_ADDRESS4, IDC_MEMBER_POSTALCODE, IDC_MEMBER_CITY, IDC_MEMBER_STATE,
        IDC_MEMBER_COUNTRY, IDC_MEMBER_CONTACT1, IDC_MEMBER_CONTACT2, IDC_MEMBER_NUMBER, IDC_MEMBER_NICKNAME,
        IDC_MEMBER_AGE, IDC_MEMBER_FREETEXT, IDC_MEMBER_GENDER, IDC_MEMBER_MALE, IDC_MEMBER_FEMALE, IDC_MEMBER_ICON,
        IDC_MEMBER_ICONPREV, IDC_MEMBER_ICONNEXT, IDC_MEMBER_NAMEPASS, IDC_MEMBER_BIRTHYEAR, IDC_MEMBER_BIRTHMONTH,
        IDC_MEMBER_BIRTHDAY, IDC_MEMBER_SHOWAGE, IDC_MEMBER_CHOICE, IDC_MEMBER_PROTECTION, IDC_MEMBER_OK,
        IDC_MEMBER_CANCEL, IDC_MEMBER_CLOSE}},
      {IDD_MEMBERCONFIRM,
       {IDC_MEMBERCONFIRM_TEXT, IDC_MEMBERCONFIRM_COPY, IDC_MEMBERCONFIRM_OK, IDC_MEMBERCONFIRM_BACK}},
      {IDD_NEWACCOUNT,
       {IDC_NEWACCOUNT_NAME, IDC_NEWACCOUNT_PASSWORD, IDC_NEWACCOUNT_REPEAT, IDC_NEWACCOUNT_OK, IDC_NEWACCOUNT_CANCEL,
        IDC_NEWACCOUNT_CLOSE}},
  };
  for (const SCase& c : cases) {
    CDialog dialog;
    // ASSERT ends the whole test at the first dialog that cannot be created, since its controls
    // could not be looked up.
    ASSERT_EQ(dialog.Create(&m_Res, c.m_Dialog, nullptr, 0, nullptr), 1) << c.m_Dialog;
    for (int32_t control : c.m_Controls) EXPECT_NE(dialog.GetCtrl(control), nullptr) << c.m_Dialog << "." << control;
    dialog.HideWindow();
  }
  // w and h start at 0, so a GetBm that writes nothing shows up as a 0 size rather than as
  // garbage.
  int32_t w = 0, h = 0;
  EXPECT_NE(m_Res.GetBm("ChipStack", &w, &h), nullptr);
  EXPECT_EQ(w, 112);
  EXPECT_EQ(h, 84);
}

// Values are compared as text, so "10000.00" must match with both decimals; an absent item gives
// "" and fails.
TEST_F(ShippedAccountDialogs, TheDataItemsAndAddressesAreThere) {
  EXPECT_EQ(Data("MINPASSWORDLENGTH"), "6");
  EXPECT_EQ(Data("FF_CashierType"), "0");
  EXPECT_EQ(Data("FF_MaxWithdraw"), "10000.00");
  EXPECT_EQ(Data("FF_WithdrawAmount"), "1000.00");
  EXPECT_EQ(Data("FF_RequestInterval"), "60000");
  // The request address must be a format whose conversions match four text values. xIsFormatOf
  // takes the kinds array together with its count.
  const EValueKind four[] = {EValueKind::Text, EValueKind::Text, EValueKind::Text, EValueKind::Text};
  EXPECT_EQ(xIsFormatOf(m_Res.GetResString(STR_FORFUN_REQUEST_URL, ""), four, 4), 1);
  EXPECT_EQ(std::string(m_Res.GetResString(STR_FORFUN_PAGE_URL, "")).rfind("https://", 0), 0u);
  const EValueKind one[] = {EValueKind::Integer};
  EXPECT_EQ(xIsFormatOf(m_Res.GetResString(STR_NAMEPASS_LENGTH, ""), one, 1), 1);
  // Passing "" as the fallback makes a missing string fail the same way an empty one does.
  for (int32_t id : {STR_NAMEPASS_ERROR, STR_NAMEPASS_CURRENT, STR_NAMEPASS_REPEAT, STR_NAMEPASS_WRONG,
                     STR_ACCOUNT_TITLE, STR_PASSWORDS_DIFFER})
    EXPECT_STRNE(m_Res.GetResString(id, ""), "") << id;
}

// A new account: the plain dialogs serve this casino, its texts are there, and the member page's
// address takes the id in its one text conversion.
TEST_F(ShippedAccountDialogs, TheNewAccountHasItsTextsAndThePlainDialogs) {
  EXPECT_STREQ(m_Res.GetResString("STR_MEMBERTYPE", "<none>"), "");
  EXPECT_STREQ(m_Res.GetResString("STR_LANGUAGE_ISO", ""), "EN");
  for (int32_t id : {STR_NEWACCOUNT_NO_NAME, STR_NEWACCOUNT_NO_PASSWORD, STR_NEWACCOUNT_NO_REPEAT, STR_MEMBER_REGION_ERROR})
    EXPECT_STRNE(m_Res.GetResString(id, ""), "") << id;
  std::string address;
  // The id "a b" comes back in the address with its space written as %20, and the call returns 1.
  EXPECT_EQ(xMemberPageAddress(m_Res.GetResString(STR_MEMBER_PAGE_URL, ""), "a b", address), 1);
  EXPECT_EQ(address, "https://www.vorrin.example/member/?id=a%20b");
  CDialog dialog;
  ASSERT_EQ(dialog.Create(&m_Res, IDD_NEWACCOUNT, nullptr, 0, nullptr), 1);
  // The password and repeat fields must carry CNTRL_PASSWORD in their flags, and the name field
  // must not, so only the two password fields hide their text.
  for (int32_t id : {IDC_NEWACCOUNT_PASSWORD, IDC_NEWACCOUNT_REPEAT})
    EXPECT_NE(dialog.GetCtrl(id)->GetFlags() & CNTRL_PASSWORD, 0u) << id;
  EXPECT_EQ(dialog.GetCtrl(IDC_NEWACCOUNT_NAME)->GetFlags() & CNTRL_PASSWORD, 0u);
  dialog.HideWindow();
}

// The member details' options as a for-fun first start needs them, and every string of their
// messages; the month and day lists give the value as the entry.
TEST_F(ShippedAccountDialogs, TheMemberDetailsHaveTheirOptionsStringsAndLists) {
  EXPECT_EQ(Data("NICKMAYNOTBENNUMERIC"), "0");
  EXPECT_EQ(Data("RANDOMNEWUSERICON"), "1");
  EXPECT_EQ(Data("GETUSERINFOFROMFILE"), "1");
  EXPECT_EQ(Data("NETWORKMAXTIMEOUT"), "2000");
  // Ids 10500 through 10517 inclusive are 18 strings; one is skipped, and each of the other 17
  // must be non-empty.
  for (int32_t id = 10500; id <= 10517; ++id) {
    if (id == 10511) continue;  // the icon sheet's file, checked with the pictures
    EXPECT_STRNE(m_Res.GetResString(id, ""), "") << id;
  }
  EXPECT_STREQ(m_Res.GetResString(STR_MEMBER_SELECT_COUNTRY, ""), "<Select country>");
  CDialog dialog;
  ASSERT_EQ(dialog.Create(&m_Res, IDD_MEMBERINFO, nullptr, 0, nullptr), 1);
  CControlBase* month = dialog.GetCtrl(IDC_MEMBER_BIRTHMONTH);
  CControlBase* day = dialog.GetCtrl(IDC_MEMBER_BIRTHDAY);
  // Both pointers are checked before the casts to CCombobox, so a missing control stops the test
  // there.
  ASSERT_TRUE(month && day);
  auto* months = static_cast<CCombobox*>(month);
  auto* days = static_cast<CCombobox*>(day);
  // There are 31 day entries and GetEntry(31) must read "31", so the day texts run from "1" at
  // index 1 to "31" at index 31.
  ASSERT_EQ(months->GetNumEntries(), 12);
  ASSERT_EQ(days->GetNumEntries(), 31);
  EXPECT_STREQ(months->GetEntry(1)->GetTextBuffer(0), "January");
  EXPECT_STREQ(days->GetEntry(1)->GetTextBuffer(0), "1");
  EXPECT_STREQ(days->GetEntry(31)->GetTextBuffer(0), "31");
  dialog.HideWindow();
}

}  // namespace
