// A choice in a box whose script closes the box's own window: the cashier's own selections (the
// player's country as a local bank window opens, the kept values put back, a script's selection)
// go on in that window after the script, so it must outlive them; it is off the screen and out of
// the slots at once, and freed at the cashier's next turn.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cashiertransfer.h"
#include "cashierwindow.h"
#include "listsfixture.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/kcbl/kcbl.h"
#include "scriptfixture.h"

namespace {

const char kBankCountries[] = "{ = FoundBankCountries\n    Country = Austria, 3\n}\n";
const char kCardTypes[] = "{ = CardTypes\n    Type = Master, TRUE, FALSE\n}\n";
// The card-type box of the fixture's box window with an edit after it, put back after the box.
const std::pair<std::string, std::string> kEditAfterCardTypes = {
    "IDC_CARDTYPES\n        Create = 16, 220, 200, 22, 80, NULL, CNTRL_EXTRUDED\n    }\n",
    "IDC_CARDTYPES\n        Create = 16, 220, 200, 22, 80, NULL, CNTRL_EXTRUDED\n    }\n"
    "    { = Edit, IDE_NAME\n        Create = \"\", 16, 250, 200, 24, 40, CNTRL_EXTRUDED\n    }\n"};

class CashierClosingChoice : public CCashierListsTest {
 protected:
  using TEdit = std::pair<std::string, std::string>;
  // The fixture script staged afresh with these edits and read again.
  void Reload(const std::vector<TEdit>& edits) {
    StageCashierFiles(m_Folder.Path());
    for (const TEdit& edit : edits) EditScript(edit.first, edit.second);
    SetUpWithPrefix("VOR", &m_pNodes->m_Cashier);
  }
  // The script's own "ShowMessage" line followed by the command.
  static TEdit Appended(const char* script, const std::string& command) {
    const std::string show = std::string("ShowMessage = \"") + script + "\"";
    return {show, show + "\n" + command};
  }
  // Closing the window alone, every window, or the window closed and made anew.
  static std::vector<std::string> ClosingCommands(const std::string& window) {
    return {"CloseWindows = " + window, "CloseWindows", "RecreateWindow = " + window};
  }
  // The window opened in slot 5 as the main handler opens it.
  void OpenForeground(const char* name) {
    m_pWindow->SetForegroundWindowId(Id(name));
    m_pWindow->SetState(CASHIER_STATE_FOREGROUND);
    ASSERT_EQ(m_pWindow->MainHandler(), 1);
  }
  static bool OnScreen(const CDialog* window) {
    return window && xWinCtrl() && xWinCtrl()->IsRegistered(window);
  }
  // After the cashier's next turn the closed windows are gone and a window opens as ever.
  void ExpectTheCashierGoesOn() {
    m_pWindow->SetState(CASHIER_STATE_IDLE);
    EXPECT_EQ(m_pWindow->MainHandler(), 1);
    RecordedBoxes().clear();
    OpenForeground("IDW_DEPOSIT");
    CDialog* window = m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetID(), Id("IDW_DEPOSIT"));
    EXPECT_TRUE(OnScreen(window));
  }
};

// With account-country-only the country box is emptied and refilled after the player's country
// is chosen in it, and that choice runs the code-type script.
TEST_F(CashierClosingChoice, TheCountryChosenAsTheLocalBankWindowOpens) {
  for (const std::string& command : ClosingCommands("IDW_ADDLOCALBANK")) {
    SCOPED_TRACE(command);
    Reload({{"ACCOUNTCOUNTRY_ONLY = FALSE", "ACCOUNTCOUNTRY_ONLY = TRUE"}, Appended("SetRA_SORTINGCODEonly", command)});
    Receive(kBankCountries);
    m_pWindow->SetCountryName("Austria");
    RecordedBoxes().clear();
    OpenForeground("IDW_ADDLOCALBANK");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"SetRA_SORTINGCODEonly"});
    CDialog* window = m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT);
    if (command.starts_with("RecreateWindow")) {
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->GetID(), Id("IDW_ADDLOCALBANK"));
      EXPECT_TRUE(OnScreen(window));
    } else {
      EXPECT_EQ(window, nullptr);
    }
    ExpectTheCashierGoesOn();
  }
}

// The values kept in the window's transfer are put back control by control; the card type put
// back is a choice whose script closes the window before the controls after it.
TEST_F(CashierClosingChoice, TheKeptCardTypePutBack) {
  for (const std::string& command : ClosingCommands("IDW_BOXES")) {
    SCOPED_TRACE(command);
    Reload({Appended("ShowAddCCIssueDate", command), kEditAfterCardTypes});
    Receive(kCardTypes);
    ASSERT_EQ(RunServer("NewTransfer = IDW_BOXES"), 1);
    CKCBL& kept = *m_pWindow->GetCurrentTransfer()->m_pRequest;
    kept.NewItem("IDC_CARDTYPES", KSTRING, "Master", KEND);
    kept.NewItem("IDE_NAME", KSTRING, "Bob", KEND);
    CDialog* window = Open("IDW_BOXES");
    ASSERT_NE(window, nullptr);
    RecordedBoxes().clear();
    EXPECT_EQ(m_pWindow->RestoreWindowValues(window), 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"ShowAddCCIssueDate", "HideAddCCIssueNumber"}));
    EXPECT_FALSE(OnScreen(window));
    ExpectTheCashierGoesOn();
  }
}

// A script's own selection in the box, then drawn, with the choice's script closing the window.
TEST_F(CashierClosingChoice, AScriptSelectingInTheBox) {
  for (const std::string& command : ClosingCommands("IDW_ADDLOCALBANK")) {
    SCOPED_TRACE(command);
    Reload({Appended("SetRA_SORTINGCODEonly", command)});
    Receive(kBankCountries);
    CDialog* window = Open("IDW_ADDLOCALBANK");
    ASSERT_NE(window, nullptr);
    RecordedBoxes().clear();
    EXPECT_EQ(RunServer("SelectComboCtrl = IDC_ADDWIREBANKCOUNTRIES, IDS_AW_AUSTRIA"), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"SetRA_SORTINGCODEonly"});
    EXPECT_FALSE(OnScreen(window));
    ExpectTheCashierGoesOn();
  }
}

}  // namespace
