// The boxes of a cashier window filled from the resource script's "Comboboxes" chunk, and the
// control events: clicks, the amount against the security-code amount, selections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cashierwindow.h"
#include "listsfixture.h"
#include "contentsfixture.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/timers.h"

namespace {

class CashierBoxes : public CCashierContentsTest {
 protected:
  CCombobox* Box(const char* window, const char* box) { return dynamic_cast<CCombobox*>(Control(window, box)); }
  std::vector<std::string> Entries(const char* window, const char* name) {
    std::vector<std::string> texts;
    CCombobox* box = Box(window, name);
    // Entries are numbered from 1 up to and including GetNumEntries.
    for (int32_t n = 1; box && n <= box->GetNumEntries(); ++n) {
      CControlBase* entry = box->GetEntry(n);
      const char* text = entry->GetTextBuffer(0);
      // An entry with a bitmap is shown as "<picture>" whatever text it carries; an entry without
      // text is shown as "".
      texts.push_back((entry->GetFlags() & CNTRL_HASBITMAP) ? "<picture>" : text ? text : "");
    }
    return texts;
  }
  std::string Selected(const char* window, const char* name) {
    CCombobox* box = Box(window, name);
    CControlBase* entry = box ? box->GetSelectedControl() : nullptr;
    const char* text = entry ? entry->GetTextBuffer(0) : nullptr;
    return text ? text : "<none>";
  }
};

// Case 1 has only the server year: the from-years run three back, 2023 to 2026, and the expiry and
// e-wallet years hold just 2026. Case 2: CardFromYears 1 gives 2025 and 2026, CardExpireYears 2
// gives 2026 to 2028, and the e-wallet box uses the same years with FirePayExpYear selected. Case
// 3: ServerMonth "1" is selected as "01".
TEST_F(CashierBoxes, YearsMonthsAndTimeFrames) {
  struct SCase {
    const char* m_Codes;
    std::vector<std::string> m_From, m_Expire, m_EWallet;
    const char* m_EWalletYear;
    const char* m_ExpireMonth;
    const char* m_EWalletMonth;
  };
  const SCase cases[] = {
      {"ServerYear = 2026\nServerMonth = 03", {"2023", "2024", "2025", "2026"}, {"2026"}, {"2026"}, "2026", "03", "03"},
      {"ServerYear = 2026\nCardFromYears = 1\nCardExpireYears = 2\nFirePayExpYear = 2027\nServerMonth = 02\n"
       "FirePayExpMonth = 03",
       {"2025", "2026"}, {"2026", "2027", "2028"}, {"2026", "2027", "2028"}, "2027", "02", "03"},
      // The server's counts are held to 50 years; a negative count offers the server's year.
      {"ServerYear = 2026\nCardFromYears = 99999999\nCardExpireYears = -5\nServerMonth = 1", {}, {"2026"}, {"2026"},
       "2026", "01", "01"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Codes);
    // Set up again for every case so the codes read by one case do not carry into the next.
    SetUpWithPrefix("VOR");
    ASSERT_EQ(ReadTextCodes(c.m_Codes), 1);
    ASSERT_NE(Open("IDW_BOXES"), nullptr);
    const std::vector<std::string> from = Entries("IDW_BOXES", "IDC_FROMYEAR");
    if (c.m_From.empty()) {
      // A count of 99999999 is held to 50, so the list runs from 2026 - 50 = 1976 to 2026: 51
      // entries.
      ASSERT_EQ(from.size(), 51u);
      EXPECT_EQ(from.front(), "1976");
      EXPECT_EQ(from.back(), "2026");
    } else {
      EXPECT_EQ(from, c.m_From);
    }
    EXPECT_EQ(Entries("IDW_BOXES", "IDC_EXPYEAR"), c.m_Expire);
    EXPECT_EQ(Entries("IDW_BOXES", "IDC_FPYEAR"), c.m_EWallet);
    EXPECT_EQ(Selected("IDW_BOXES", "IDC_FPYEAR"), c.m_EWalletYear);
    EXPECT_EQ(Selected("IDW_BOXES", "IDC_EXPMONTH"), c.m_ExpireMonth);
    EXPECT_EQ(Selected("IDW_BOXES", "IDC_FPMONTH"), c.m_EWalletMonth);
    EXPECT_EQ(Entries("IDW_BOXES", "IDC_EXPMONTH"), (std::vector<std::string>{"01", "02", "03"}));
    EXPECT_EQ(Entries("IDW_BOXES", "IDC_TIMEFRAME"),
              (std::vector<std::string>{"Choose a period", "Last week", "Last month"}));
    // The window keeps pointers to its time-frame and card-type boxes, and they must be the boxes
    // the fill made.
    EXPECT_EQ(m_pWindow->GetLogTimeFrameBox(), Box("IDW_BOXES", "IDC_TIMEFRAME"));
    EXPECT_EQ(m_pWindow->GetCardTypeBox(), Box("IDW_BOXES", "IDC_CARDTYPES"));
    // No message box may have been raised; when one was, its first text is printed.
    EXPECT_TRUE(RecordedBoxes().empty()) << BoxTexts().front();
  }
}

// The all box keeps its one entry after RefillBoxes rather than gaining a second, while the month
// box is left empty after the refill. Only ReleaseBoxes empties the all box.
TEST_F(CashierBoxes, TheAllBoxIsEmptiedFirstAndRefilled) {
  ASSERT_EQ(ReadTransferInfo("{ = IDW_DEPOSIT\n}"), 1);
  m_pWindow->SetNavigationSection(CASHIER_SECTION_DEPOSIT);
  CDialog* window = Open("IDW_BOXES");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Entries("IDW_BOXES", "IDC_ALL"), std::vector<std::string>{"Deposit"});
  // The control with id IDS_ALL_OLD no longer exists in the window.
  EXPECT_EQ(window->GetCtrl(Id("IDS_ALL_OLD")), nullptr) << "the section's entry went with its record";
  EXPECT_EQ(m_pWindow->RefillBoxes(window), 1);
  EXPECT_EQ(Entries("IDW_BOXES", "IDC_ALL"), std::vector<std::string>{"Deposit"});
  EXPECT_EQ(Entries("IDW_BOXES", "IDC_EXPMONTH"), std::vector<std::string>{}) << "released with the others";
  EXPECT_EQ(m_pWindow->ReleaseBoxes(window), 1);
  EXPECT_EQ(Entries("IDW_BOXES", "IDC_ALL"), std::vector<std::string>{});
}

// The section decides what the methods box offers. Deposit also shows a picture entry and the text
// "Bitmap Reference Not Found!" for an entry whose bitmap is missing. Log gives only "Any section"
// and information gives nothing. The server's Override and Hide lines shorten the list of the
// section.
TEST_F(CashierBoxes, TheTransferWindowsOfTheSection) {
  struct SCase {
    int32_t m_Section;
    const char* m_Lists;
    std::vector<std::string> m_Entries;
  };
  const SCase cases[] = {
      {CASHIER_SECTION_DEPOSIT, "", {"Deposit", "<picture>", "Bitmap Reference Not Found!", "Any section"}},
      {CASHIER_SECTION_WITHDRAW, "", {"Withdraw", "Any section"}},
      {CASHIER_SECTION_LOG, "", {"Any section"}},
      {CASHIER_SECTION_INFORMATION, "", {}},
      {CASHIER_SECTION_DEPOSIT, "OverrideDeposit = IDW_DEPOSIT\nOverrideDeposit = idw_dneteller", {"Deposit", "Any section"}},
      {CASHIER_SECTION_DEPOSIT, "HideDeposit = IDW_DFIREPAY\nHideDeposit = IDW_DLOCALBANK", {"Deposit", "Any section"}},
      {CASHIER_SECTION_WITHDRAW, "OverrideDeposit = IDW_DEPOSIT\nHideWithdrawal = IDW_INFO", {"Any section"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.m_Section) + " " + c.m_Lists);
    SetUpWithPrefix("VOR");
    ASSERT_EQ(ReadTransferInfo("{ = IDW_DEPOSIT\n}\n{ = IDW_DFIREPAY\n}\n{ = IDW_DLOCALBANK\n}\n{ = IDW_INFO\n}\n"
                               "{ = IDW_DNETELLER\n}"),
              1);
    // An empty list string runs no server script, so those cases show the section's unchanged
    // list.
    if (*c.m_Lists) {
      ASSERT_EQ(RunServer(c.m_Lists), 1);
    }
    m_pWindow->SetNavigationSection(c.m_Section);
    ASSERT_NE(Open("IDW_DEPOSIT"), nullptr);
    EXPECT_EQ(Entries("IDW_DEPOSIT", "IDC_METHODS"), c.m_Entries);
    EXPECT_TRUE(RecordedBoxes().empty());
  }
}

// IDW_UNKNOWN is dropped, so one transfer is kept. IDW_DNETELLER is offered as "Any section", and
// its entry carries the window's id, which is what a selection later opens.
TEST_F(CashierBoxes, AWindowWithoutATransferIsNotOffered) {
  ASSERT_EQ(ReadTransferInfo("{ = IDW_DNETELLER\n}\n{ = IDW_UNKNOWN\n}"), 1);
  EXPECT_EQ(m_pWindow->GetTransfers().size(), 1u) << "unknown windows are passed over";
  m_pWindow->SetNavigationSection(CASHIER_SECTION_DEPOSIT);
  ASSERT_NE(Open("IDW_DEPOSIT"), nullptr);
  EXPECT_EQ(Entries("IDW_DEPOSIT", "IDC_METHODS"), std::vector<std::string>{"Any section"});
  CCombobox* box = Box("IDW_DEPOSIT", "IDC_METHODS");
  EXPECT_EQ(box->GetEntry(1)->GetID(), Id("IDW_DNETELLER"));
}

// Each case renames a chunk or id in the staged script, or, in the last case, opens a window with
// two card-type boxes. The window still opens, and exactly one message box with the case's text is
// raised.
TEST_F(CashierBoxes, FillFailures) {
  struct SCase {
    const char* m_From;
    const char* m_To;
    const char* m_Window;
    std::string m_Message;
  };
  const SCase cases[] = {
      {"{ = Comboboxes", "{ = NoComboboxes", "IDW_BOXES", "Unable to find the combobox chunk"},
      {"IDW_DEPOSIT = \"Deposit\", D", "IDW_NOWHERE = \"Deposit\", D", "IDW_DEPOSIT",
       "Unable to find the resource id for a combobox entry"},
      {"{ = LogTimeFrame", "{ = NoLogTimeFrame", "IDW_BOXES", "Unable to find the log time frame info"},
      {"", "", "IDW_TWOTYPES", "We can only have one registered\ncardtypes combobox at a time"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Message);
    // The files are staged again for each case so an edit made by one case is gone before the
    // next.
    StageCashierFiles(m_Folder.Path());
    if (*c.m_From) EditScript(c.m_From, c.m_To);
    SetUpWithPrefix("VOR");
    ASSERT_NE(Open(c.m_Window), nullptr) << "the window stands, its fill stopped";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.m_Message});
  }
}

class CashierControlEvents : public CCashierContentsTest {
 protected:
  // Calls the static handler as a control would, with the window object as the user pointer.
  void Event(int32_t event, const char* window, const char* control) {
    CCashierWindow::ControlEvent(event, Id(window), Id(control), 0, m_pWindow.get());
  }
};

// An amount equal to the limit counts as over: 100 against 100 runs OverSecuritLimit. Without a
// limit even 0 runs it. Text that is no plain amount of at most two decimals runs no script. The
// e-wallet window uses its own limit: 50 is over 10 though under the general 100, and 5 is under
// 10 though over the general 1.
TEST_F(CashierControlEvents, TheAmountAgainstTheSecurityCodeAmount) {
  struct SCase {
    const char* m_Window;
    const char* m_Codes;
    const char* m_Amount;
    std::vector<std::string> m_Scripts;
  };
  const SCase cases[] = {
      {"IDW_DEPOSIT", "SecCodeAmount = 100", "99.99", {"UnderSecuritLimit"}},
      {"IDW_DEPOSIT", "SecCodeAmount = 100", "100", {"OverSecuritLimit"}},
      {"IDW_DEPOSIT", "SecCodeAmount = 100", "100.01", {"OverSecuritLimit"}},
      {"IDW_DEPOSIT", "SecCodeAmount = 100", "0", {"UnderSecuritLimit"}},
      // Without a readable limit every amount asks for the code.
      {"IDW_DEPOSIT", "", "0.01", {"OverSecuritLimit"}},
      {"IDW_DEPOSIT", "", "0", {"OverSecuritLimit"}},
      // An amount that is no number runs neither.
      {"IDW_DEPOSIT", "SecCodeAmount = 100", "12,50", {}},
      {"IDW_DEPOSIT", "SecCodeAmount = 100", "", {}},
      {"IDW_DEPOSIT", "SecCodeAmount = 100", "1e3", {}},
      // Read as the send reads it: blanks around the amount are no part of it, and an amount the
      // send refuses (grouping, a sign, a fraction of a cent) decides nothing.
      {"IDW_DEPOSIT", "SecCodeAmount = 100", " 150 ", {"OverSecuritLimit"}},
      {"IDW_DEPOSIT", "SecCodeAmount = 100", "1,000", {}},
      {"IDW_DEPOSIT", "SecCodeAmount = 100", "-5", {}},
      {"IDW_DEPOSIT", "SecCodeAmount = 100", "12.345", {}},
      // The e-wallet window has a limit of its own.
      {"IDW_DFIREPAY", "SecCodeAmount = 100\nFirePaySecCodeAmount = 10", "50", {"OverSecuritLimit"}},
      {"IDW_DFIREPAY", "SecCodeAmount = 1\nFirePaySecCodeAmount = 10", "5", {"UnderSecuritLimit"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.m_Window) + " " + c.m_Codes + " amount " + c.m_Amount);
    SetUpWithPrefix("VOR");
    ASSERT_EQ(ReadTextCodes(c.m_Codes), 1);
    ASSERT_NE(Open(c.m_Window), nullptr);
    Control(c.m_Window, "IDE_AMOUNT")->SetText(c.m_Amount);
    // Opening the window may raise boxes of its own, so the list is cleared and only the scripts
    // this event runs are compared.
    RecordedBoxes().clear();
    Event(GUIMSG_TEXTCHANGED, c.m_Window, "IDE_AMOUNT");
    EXPECT_EQ(BoxTexts(), c.m_Scripts);
  }
}

// With the chunk renamed, the text change raises a message box and runs neither limit script.
TEST_F(CashierControlEvents, AMissingListOfWindowsRunsNoScript) {
  EditScript("{ = UseSecurityCodeEnabling", "{ = NotUsed");
  SetUpWithPrefix("VOR");
  ASSERT_NE(Open("IDW_DEPOSIT"), nullptr);
  Control("IDW_DEPOSIT", "IDE_AMOUNT")->SetText("5");
  Event(GUIMSG_TEXTCHANGED, "IDW_DEPOSIT", "IDE_AMOUNT");
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Unable to find informtion about deposits that requires securitycode"});
}

// Each step sets the state back to idle so a check sees only the result of its own event.
TEST_F(CashierControlEvents, ClicksOpenWindowsOrQueueTheirScripts) {
  ASSERT_NE(Open("IDW_DEPOSIT"), nullptr);
  Event(GUIMSG_COMMAND, "IDW_DEPOSIT", "IDB_SEND");
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_PENDING_SCRIPT);
  EXPECT_EQ(m_pWindow->GetPendingScript(), "IDB_SEND");
  m_pWindow->SetState(CASHIER_STATE_IDLE);
  // A control named like a window section opens that window.
  CCashierWindow::ControlEvent(GUIMSG_COMMAND, Id("IDW_DEPOSIT"), Id("IDW_INFO"), 0, m_pWindow.get());
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_HELPTEXTS);
  EXPECT_EQ(m_pWindow->GetForegroundWindowId(), Id("IDW_INFO"));
  m_pWindow->SetState(CASHIER_STATE_IDLE);
  // Without a script nothing happens; nor without the window object.
  Event(GUIMSG_COMMAND, "IDW_DEPOSIT", "IDE_NAME");
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_IDLE);
  // With a null window pointer the handler does nothing, even for a control that has a script.
  CCashierWindow::ControlEvent(GUIMSG_COMMAND, Id("IDW_DEPOSIT"), Id("IDB_SEND"), 0, nullptr);
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_IDLE);
  // A checked radio button with a script queues it.
  Event(GUIMSG_CHECKED, "IDW_DEPOSIT", "IDB_FAST");
  EXPECT_EQ(m_pWindow->GetPendingScript(), "IDB_FAST");
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_PENDING_SCRIPT);
  EXPECT_TRUE(RecordedBoxes().empty());
}

// A checked radio button with a script lets one frame pass before the script runs: the windows'
// timers and drawing go on, so the player sees the button checked first. Without a script no
// frame passes.
TEST_F(CashierControlEvents, ACheckedButtonWithAScriptLetsAFramePass) {
  // Counts the frames that pass inside the event handler.
  struct CFrames : CTimer {
    void TimerHandler(uint32_t) override { ++m_Count; }
    int32_t m_Count = 0;
  } frames;
  ASSERT_EQ(frames.AddTimer(100), 1);
  ASSERT_NE(Open("IDW_DEPOSIT"), nullptr);
  // One frame is run first so the timer is running; the count is then reset and the clock moved on
  // by 100, so exactly the next frame that passes would count.
  xHandler();  // the timer runs from this frame on
  frames.m_Count = 0;
  m_Clock.Advance(100);
  Event(GUIMSG_CHECKED, "IDW_DEPOSIT", "IDB_SLOW");
  EXPECT_EQ(frames.m_Count, 0) << "no script, no frame";
  // Only the button with a script lets the one frame pass, and the script is queued, not run.
  Event(GUIMSG_CHECKED, "IDW_DEPOSIT", "IDB_FAST");
  EXPECT_EQ(frames.m_Count, 1);
  EXPECT_EQ(m_pWindow->GetPendingScript(), "IDB_FAST");
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_PENDING_SCRIPT);
  EXPECT_TRUE(RecordedBoxes().empty()) << "the script waits for the main handler";
  frames.RemoveTimer(100);
}

// Entry 2 of the methods box is IDW_DNETELLER; choosing it brings that window forward in the
// help-texts state.
TEST_F(CashierControlEvents, ChoosingATransferWindowOrATimeFrame) {
  ASSERT_EQ(ReadTransferInfo("{ = IDW_DEPOSIT\n}\n{ = IDW_DNETELLER\n}"), 1);
  m_pWindow->SetNavigationSection(CASHIER_SECTION_DEPOSIT);
  ASSERT_NE(Open("IDW_DEPOSIT"), nullptr);
  auto* methods = dynamic_cast<CCombobox*>(Control("IDW_DEPOSIT", "IDC_METHODS"));
  ASSERT_EQ(methods->GetNumEntries(), 2);
  // The box tells its window of the choice.
  methods->SetSelected(2);
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_HELPTEXTS);
  EXPECT_EQ(m_pWindow->GetForegroundWindowId(), Id("IDW_DNETELLER"));

  // Read before opening, as in the years test.
  ASSERT_EQ(ReadTextCodes("ServerYear = 2026"), 1);
  ASSERT_NE(Open("IDW_BOXES"), nullptr);
  auto* frames = dynamic_cast<CCombobox*>(Control("IDW_BOXES", "IDC_TIMEFRAME"));
  m_pWindow->SetState(CASHIER_STATE_IDLE);
  // Entry 1 is the prompt "Choose a period": it changes no state and raises a message box. Entry
  // 2, "Last week", starts a log request.
  frames->SetSelected(1);
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_IDLE) << "the prompt is no frame";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to get the day and/or month of a log time frame"});
  frames->SetSelected(2);
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_LOG_REQUEST);
}

// A navigation button named as the cashier mode opens its section: the methods box offers that
// section's transfers and the button shows chosen.
TEST_F(CashierControlEvents, ANavigationButtonAsTheModeOpensItsSection) {
  const std::string combo = "{ = Window, IDW_COMBO\n    Create = \"\", 60, 500, 300, 60, 0\n";
  // Adds a methods combobox to IDW_COMBO, then sets the window up again from the edited script.
  EditScript(combo, combo + "    { = Combobox, IDC_METHODS\n        Create = 8, 30, 280, 22, 100, NULL, 0\n    }\n");
  ASSERT_EQ(m_pWindow->Setup(CASHIER_WINDOW_SCRIPT, nullptr, 4711, "VOR"), 1);
  ASSERT_EQ(ReadTransferInfo("{ = IDW_DEPOSIT\n}\n{ = IDW_INFO\n}\n{ = IDW_DNETELLER\n}"), 1);
  ASSERT_EQ(RunServer("Windows = IDW_BGROUND, IDW_COMBO"), 1);
  EXPECT_EQ(BoxLines(Control("IDW_COMBO", "IDC_METHODS")), std::vector<std::string>{}) << "no section yet";
  struct SCase {
    const char* m_Mode;
    int32_t m_Section;
    std::vector<std::string> m_Methods;
  };
  // The last mode names no navigation button; its expected section is the one the case before set,
  // and the methods box stays empty.
  const SCase cases[] = {{"IDB_DEPOSIT", CASHIER_SECTION_DEPOSIT, {"Deposit", "Any section"}},
                         {"IDB_WITHDRAW", CASHIER_SECTION_WITHDRAW, {"Withdraw", "Any section"}},
                         {"IDB_INFORMATION", CASHIER_SECTION_INFORMATION, {}},
                         {"IDS_BGROUND_TITLE", CASHIER_SECTION_INFORMATION, {}}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Mode);
    ASSERT_EQ(RunServer(std::string("SetCashierMode = ") + c.m_Mode), 1);
    EXPECT_EQ(m_pWindow->GetNavigationSection(), c.m_Section);
    EXPECT_EQ(BoxLines(Control("IDW_COMBO", "IDC_METHODS")), c.m_Methods);
    // The navigation group's selected id is the button at index section - 1, so sections count
    // from 1.
    EXPECT_EQ(Control("IDW_BGROUND", "IDG_NAVIGATION")->GetSelected(),
              Id(CASHIER_NAVIGATION_BUTTONS[c.m_Section - 1]));
  }
  // The whole run raises no message box.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

}  // namespace
