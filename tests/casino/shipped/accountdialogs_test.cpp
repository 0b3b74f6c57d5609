// The account dialogs of the shipped main script: the name and password change (180) and the two
// practice-money dialogs (4600, 4601) are made with every control the client reads, their chip
// stacks load, and the data items and addresses are there in the form the client takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "casino/account/forfuncashier.h"
#include "casino/account/namepasschange.h"
#include "casino/mainclient/checkedformat.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "support/runtimefixture.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

class ShippedAccountDialogs : public CRuntimeTest {
 protected:
  void SetUp() override {
    CRuntimeTest::SetUp();
    m_Previous = fs::current_path();
    fs::current_path(VORRIN_DIST_DIR);
    ASSERT_EQ(m_Res.Load("xrs/mc_main.xrs"), 1);
  }
  void TearDown() override {
    m_Res.Free();
    fs::current_path(m_Previous);
    CRuntimeTest::TearDown();
  }
  std::string Data(const char* name) {
    std::string out;
    if (!m_Res.EnterDataChunk()) return out;
    m_Res.FirstItem();
    if (m_Res.FindItem(name) && m_Res.GetString(0)) out = m_Res.GetString(0);
    m_Res.ExitDataChunk();
    return out;
  }
  fs::path m_Previous;
  CResData m_Res;
};

TEST_F(ShippedAccountDialogs, EachDialogHasTheControlsTheClientReads) {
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
  };
  for (const SCase& c : cases) {
    CDialog dialog;
    ASSERT_EQ(dialog.Create(&m_Res, c.m_Dialog, nullptr, 0, nullptr), 1) << c.m_Dialog;
    for (int32_t control : c.m_Controls) EXPECT_NE(dialog.GetCtrl(control), nullptr) << c.m_Dialog << "." << control;
    dialog.HideWindow();
  }
  int32_t w = 0, h = 0;
  EXPECT_NE(m_Res.GetBm("ChipStack", &w, &h), nullptr);
  EXPECT_EQ(w, 112);
  EXPECT_EQ(h, 84);
}

TEST_F(ShippedAccountDialogs, TheDataItemsAndAddressesAreThere) {
  EXPECT_EQ(Data("MINPASSWORDLENGTH"), "6");
  EXPECT_EQ(Data("FF_CashierType"), "0");
  EXPECT_EQ(Data("FF_MaxWithdraw"), "10000.00");
  EXPECT_EQ(Data("FF_WithdrawAmount"), "1000.00");
  EXPECT_EQ(Data("FF_RequestInterval"), "60000");
  const EValueKind four[] = {EValueKind::Text, EValueKind::Text, EValueKind::Text, EValueKind::Text};
  EXPECT_EQ(xIsFormatOf(m_Res.GetResString(STR_FORFUN_REQUEST_URL, ""), four, 4), 1);
  EXPECT_EQ(std::string(m_Res.GetResString(STR_FORFUN_PAGE_URL, "")).rfind("https://", 0), 0u);
  const EValueKind one[] = {EValueKind::Integer};
  EXPECT_EQ(xIsFormatOf(m_Res.GetResString(STR_NAMEPASS_LENGTH, ""), one, 1), 1);
  for (int32_t id : {STR_NAMEPASS_ERROR, STR_NAMEPASS_CURRENT, STR_NAMEPASS_REPEAT, STR_NAMEPASS_WRONG,
                     STR_ACCOUNT_TITLE, STR_PASSWORDS_DIFFER})
    EXPECT_STRNE(m_Res.GetResString(id, ""), "") << id;
}

}  // namespace
