// The foreground windows that are prepared apart when they open: the e-wallet deposit shows the
// account number, the local bank windows choose the player's country (and with
// account-country-only allow no other), the reversals window asks for its list.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cashierwindow.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "scriptfixture.h"

namespace {

// Opens the special windows through the main handler's foreground path on the fixture script.
// Reload rewrites the staged script and sets the window up again between cases.
class CashierSpecialWindows : public CCashierScriptTest {
 protected:
  // Opens the window in slot 5 as the main handler does; null when it did not open.
  CDialog* OpenForeground(const char* name) {
    // Cleared first, so BoxTexts afterwards shows only what ran while this window opened.
    RecordedBoxes().clear();
    // The id and the foreground state must both be set before MainHandler, which opens the window
    // into CASHIER_FOREGROUND_SLOT.
    m_pWindow->SetForegroundWindowId(Id(name));
    m_pWindow->SetState(CASHIER_STATE_FOREGROUND);
    if (m_pWindow->MainHandler() != 1) return nullptr;
    CDialog* window = m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT);
    // Also null when the slot is empty or holds another window, for example when the window's own
    // script closed it.
    return window && window->GetID() == Id(name) ? window : nullptr;
  }
  using TEdit = std::pair<std::string, std::string>;
  // The staged fixture script with these edits, read again.
  void Reload(const std::vector<TEdit>& edits) {
    const std::string path = m_Folder.File("xrs/cashier.xrs");
    // The first call keeps the unedited text, and every Reload restarts from it, so edits from
    // earlier cases never pile up.
    if (m_Original.empty()) m_Original = ReadWholeFile(path);
    WriteWholeFile(path, m_Original);
    for (const TEdit& edit : edits) EditScript(edit.first, edit.second);
    // EditScript only rewrites the file; Setup has to run again for the window to read the edited
    // script.
    ASSERT_EQ(m_pWindow->Setup(CASHIER_WINDOW_SCRIPT, nullptr, 4711, "VOR"), 1);
    RecordedBoxes().clear();
  }
  void SetAccountCountryOnly(bool only) {
    Reload(only ? std::vector<TEdit>{kCountryOnly} : std::vector<TEdit>{});
    // Confirms the edit reached the window: 1 with the edit, 0 without.
    ASSERT_EQ(m_pWindow->GetAccountCountryOnly(), only ? 1 : 0);
  }
  // The text must match the fixture script exactly, or EditScript fails the test.
  const TEdit kCountryOnly = {"ACCOUNTCOUNTRY_ONLY = FALSE", "ACCOUNTCOUNTRY_ONLY = TRUE"};
  std::string m_Original;

  static std::vector<std::string> EntryTexts(CCombobox* box) {
    std::vector<std::string> texts;
    // Entries are numbered from 1 up to GetNumEntries.
    for (int32_t n = 1; n <= box->GetNumEntries(); ++n) texts.push_back(box->GetEntry(n)->GetTextBuffer(0));
    return texts;
  }
};

TEST_F(CashierSpecialWindows, TheEWalletDepositShowsTheAccountNumber) {
  // Covers an ordinary number, an empty one and a long one; each must appear in the edit exactly
  // as set.
  for (const char* number : {"FP-4711-0815", "", "1234567890123456789"}) {
    SCOPED_TRACE(number);
    m_pWindow->SetEWalletAccount(number);
    CDialog* window = OpenForeground("IDW_DFIREPAY");
    ASSERT_NE(window, nullptr);
    CControlBase* edit = window->GetCtrl(Id("IDE_DFIREPAY_ACCOUNTNUM"));
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->GetTextBuffer(0), number);
    EXPECT_TRUE(RecordedBoxes().empty());
  }
}

TEST_F(CashierSpecialWindows, TheLocalBankWindowsChooseThePlayersCountry) {
  struct SWindow {
    const char* m_Name;
    const char* m_Combo;
    const char* m_NoCountry;
    std::vector<const char*> m_Buttons;
    std::vector<std::string> m_Scripts;  // what opening with a known country runs
  };
  const std::vector<SWindow> windows = {
      {"IDW_DLOCALBANK", "IDC_GLOBALCOLLECTCOUNTRY", "No valid country!", {"IDB_LOCALBANKTRANSFER_PROCEED"},
       {"InitDepositLocalBank"}},
      {"IDW_ADDLOCALBANK", "IDC_ADDWIREBANKCOUNTRIES", "No valid country! ",
       {"IDB_REGISTERNEWWIREBANK", "IDB_SEARCHBYBANKADDRESS"}, {}},
  };
  struct SCase {
    const char* m_What;
    bool m_Only;
    const char* m_Country;
    int32_t m_Selected;  // 0: the box's own entries, none chosen; -1: the one entry left
    bool m_Disabled;
  };
  // The country is matched regardless of case, so "aUSTRIA" selects entry 2. With country-only,
  // the box holds a single entry. That entry is the country itself, or the window's no-country
  // text when the country is not listed; in that case the window's buttons are disabled.
  const std::vector<SCase> cases = {
      {"no country known", false, "", 0, false},
      {"no country known, country only", true, "", 0, false},
      {"a listed country in other case", false, "aUSTRIA", 2, false},
      {"an unlisted country", false, "Spain", 0, false},
      {"a listed country, country only", true, "Austria", -1, false},
      {"an unlisted country, country only", true, "Spain", -1, true},
  };
  for (const SWindow& w : windows) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(w.m_Name) + ": " + c.m_What);
      SetAccountCountryOnly(c.m_Only);
      m_pWindow->SetCountryName(c.m_Country);
      CDialog* window = OpenForeground(w.m_Name);
      ASSERT_NE(window, nullptr);
      // Only a non-empty country makes opening run the window's scripts. The fixture's scripts
      // show their own name in a box, so BoxTexts lists the scripts that ran.
      const bool known = *c.m_Country != 0;
      EXPECT_EQ(BoxTexts(), known ? w.m_Scripts : std::vector<std::string>{});
      auto* box = dynamic_cast<CCombobox*>(window->GetCtrl(Id(w.m_Combo)));
      ASSERT_NE(box, nullptr);
      const std::vector<std::string> listed = EntryTexts(box);
      if (c.m_Selected >= 0) {
        EXPECT_GE(listed.size(), 2u);
        // Without country-only the box keeps its own entries, beginning with Germany, whether or
        // not one is selected.
        EXPECT_EQ(listed.front(), "Germany");
        if (c.m_Selected > 0) {
          EXPECT_EQ(box->GetSelected(), c.m_Selected);
          EXPECT_EQ(box->GetSelectedControl(), box->GetEntry(c.m_Selected));
        }
      } else {
        // The two windows' no-country texts differ by a trailing space, so each window's own text
        // is compared.
        const std::string only = c.m_Disabled ? w.m_NoCountry : c.m_Country;
        EXPECT_EQ(listed, std::vector<std::string>{only});
        ASSERT_EQ(box->GetNumEntries(), 1);
        EXPECT_EQ(box->GetSelected(), 1);
        EXPECT_EQ(box->GetSelectedControl(), box->GetEntry(1));
        EXPECT_EQ(box->GetEntry(1)->GetFlags(), 0x401002u);
        EXPECT_EQ(box->GetEntry(1)->GetID(), 0);
      }
      for (const char* name : w.m_Buttons) {
        CControlBase* button = window->GetCtrl(Id(name));
        ASSERT_NE(button, nullptr) << name;
        // The buttons are disabled only in the unlisted-country, country-only case.
        EXPECT_EQ(button->GetState() == XGUI_DISABLED, c.m_Disabled) << name;
      }
    }
  }
}

// The local bank deposit's own script may close the window it prepares: the cashier goes on
// without it and touches nothing of the window that is gone.
TEST_F(CashierSpecialWindows, ALocalBankScriptThatClosesItsWindowLeavesItClosed) {
  // Both the bare command and the one naming the window must close the window in the same way.
  for (const std::string closing : {"CloseWindows", "CloseWindows = IDW_DLOCALBANK"}) {
    SCOPED_TRACE(closing);
    const std::string show = "ShowMessage = \"InitDepositLocalBank\"";
    // Puts the closing command right after the script's ShowMessage, so the window's own opening
    // script closes it. Country-only plus the unlisted "Spain" set below makes that script run.
    Reload({kCountryOnly, {show, show + "\n" + closing}});
    // A background window is opened first, as in a running cashier.
    ASSERT_EQ(RunServer("Windows = IDW_BGROUND"), 1);
    m_pWindow->SetCountryName("Spain");
    m_pWindow->SetForegroundWindowId(Id("IDW_DLOCALBANK"));
    m_pWindow->SetState(CASHIER_STATE_FOREGROUND);
    EXPECT_EQ(m_pWindow->MainHandler(), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"InitDepositLocalBank"});
    EXPECT_EQ(m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT), nullptr);
    // The handler returns to idle instead of staying in the foreground state for a window that is
    // gone.
    EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_IDLE);
    // The next window opens as ever.
    ASSERT_NE(OpenForeground("IDW_DEPOSIT"), nullptr);
    // Closes every window, so the next pass starts from the same empty slots.
    ASSERT_EQ(RunServer("CloseWindows"), 1);
  }
}

TEST_F(CashierSpecialWindows, OnlyTheReversalsWindowAsksForItsList) {
  struct SCase {
    const char* m_Window;
    std::vector<std::string> m_Scripts;
  };
  const std::vector<SCase> cases = {
      {"IDW_DREVERSE", {"GetReversalList"}},
      {"IDW_DEPOSIT", {}},
      {"IDW_DFIREPAY", {}},
      {"IDW_DREVERSE", {"GetReversalList"}},
  };
  m_pWindow->SetCountryName("Germany");
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Window);
    ASSERT_NE(OpenForeground(c.m_Window), nullptr);
    EXPECT_EQ(BoxTexts(), c.m_Scripts);
    // After each opening the handler is back in the idle state.
    EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_IDLE);
  }
}

}  // namespace
