// The cashier's script interpreter on the fixture script: the window commands, the control
// commands, the messages and lists, and the guards of addresses, formats and nesting, each group
// a table of scripts as a server would send them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cashierwindow.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/rgba.h"
#include "ostrel/resources/resdata.h"
#include "platform/shell/launchrecorder.h"
#include "scriptfixture.h"

namespace {

// The error text the window commands are expected to show once every usable window slot is taken.
constexpr const char* kNoSpot = "Couldn't find a free window spot!";

// Joins n copies of name with ", " as a script's argument list, e.g. Repeat("IDW_SMALL", 3) gives
// "IDW_SMALL, IDW_SMALL, IDW_SMALL"; n of zero or less gives an empty string.
std::string Repeat(const std::string& name, int n) {
  std::string list;
  // Only the first copy goes without a separator; name is a std::string, so the const char* on the
  // left concatenates.
  for (int i = 0; i < n; ++i) list += (i ? ", " : "") + name;
  return list;
}

// Adds lookups by control name to the script fixture, so cases can name controls as the scripts
// do.
class CashierScript : public CCashierScriptTest {
 protected:
  CControlBase* Control(const char* name) { return m_pWindow->FindControlByName(name); }
  // Gives (0, 0) for a control that is not found, so a missing control compares equal to one
  // standing at the origin rather than failing on its own.
  std::pair<int32_t, int32_t> Pos(const char* name) {
    int32_t x = 0, y = 0;
    if (CControlBase* c = Control(name)) c->GetPos(x, y);
    return {x, y};
  }
};

// ---- windows ----

struct SWindowCase {
  // The case's label, shown through SCOPED_TRACE when a check fails.
  const char* m_What;
  // Its message boxes are cleared before the script runs, so only the script's own boxes are
  // compared.
  std::string m_Before;  // run first, its boxes forgotten
  std::string m_Script;
  int32_t m_Result;
  // The count OpenWindows() must give after the script, including windows left by m_Before.
  int32_t m_Open;  // windows open afterwards
  std::vector<SBox> m_Boxes;
};

// By the table, slot 5 is reserved, so nineteen windows fill the spots: with 20 small names the
// 20th finds no spot and the unknown 21st is never reached, while an unknown name among the first
// entries stops the list before any window opens.
TEST_F(CashierScript, WindowCommandsOpenCloseAndStopAsTheTableSays) {
  const std::vector<SWindowCase> cases = {
      {"an empty script", "", "", 1, 0, {}},
      {"a keyword in lower case", "", "windows = IDW_SMALL", 1, 1, {}},
      {"two names, two windows", "", "Windows = IDW_SMALL, IDW_BGROUND", 1, 2, {}},
      {"an unknown name opens none of the list", "", "Windows = IDW_SMALL, IDW_NOPE", 0, 0,
       {{"Cashier error", "script - Windows - Unknown window id"}}},
      {"21 names, the 21st unknown: never resolved, the 20th finds no spot", "",
       "Windows = " + Repeat("IDW_SMALL", 20) + ", IDW_NOPE", 0, 19, {{"Cashier error", kNoSpot}}},
      {"19 open and slot 5 empty", "Windows = " + Repeat("IDW_SMALL", 19), "Windows = IDW_SMALL", 0, 19,
       {{"Cashier error", kNoSpot}}},
      {"a name without a section", "", "Windows = IDW_SMALL, IDW_NOSECTION", 0, 1,
       {{"Error", "Error creating cashier window"}}},
      {"a stopped script leaves its windows open", "", "Windows = IDW_SMALL\nMove = IDS_SMALL, 1\nWindows = IDW_INFO",
       0, 1, {{"Cashier error", "Corrupt \"Move\" command"}}},
      {"CloseWindows without names closes all", "Windows = IDW_SMALL, IDW_INFO, IDW_SMALL", "CloseWindows", 1, 0, {}},
      {"CloseWindows by name, unknown names skipped", "Windows = IDW_SMALL, IDW_INFO, IDW_SMALL",
       "CloseWindows = IDW_NOPE, IDW_SMALL", 1, 1, {}},
      {"RecreateWindow of a window not open", "", "RecreateWindow = IDW_SMALL", 1, 0, {}},
      {"RecreateWindow of an unknown name", "Windows = IDW_SMALL", "RecreateWindow = IDW_NOPE", 1, 1, {}},
      {"SetFGWindow unknown", "", "SetFGWindow = IDW_NOPE", 0, 0,
       {{"Cashier error", "Corrupt \"SetFGWindow\" command"}}},
      {"SetCashierMode unknown", "", "SetCashierMode = MODE_NOPE", 0, 0,
       {{"Cashier error", "Unable to get Cashier Mode value"}}},
      {"ClearWindowControls unknown", "", "ClearWindowControls = IDW_NOPE", 0, 0,
       {{"Cashier error", "Corrupt \"ClearWindowControls\" command"}}},
      {"ClearWindowControls without a name", "", "ClearWindowControls", 0, 0,
       {{"Cashier error", "Corrupt \"ClearWindowControls\" command"}}},
  };
  for (const SWindowCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    // Setup runs again before every case with the fixture script, no node, login value 4711 and
    // prefix "VOR", so the open counts in the table start from the same state each time.
    m_pWindow->Setup(CASHIER_WINDOW_SCRIPT, nullptr, 4711, "VOR");
    if (!c.m_Before.empty()) {
      // An ASSERT here ends the whole test, not just the case: the later checks would mean nothing
      // if the preparing script had failed.
      ASSERT_EQ(RunServer(c.m_Before), 1);
    }
    RecordedBoxes().clear();
    EXPECT_EQ(RunServer(c.m_Script), c.m_Result);
    EXPECT_EQ(OpenWindows(), c.m_Open);
    // Checked after every case, including the full and failing ones, since no command may put a
    // window in the foreground slot.
    EXPECT_EQ(m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT), nullptr) << "slot 5 is never handed out";
    EXPECT_EQ(RecordedBoxes(), c.m_Boxes);
  }
}

// Six small windows then the warning: slots 0 to 4 take five, slot 5 stays 0, the sixth small
// window goes to slot 6 and the warning window to slot 7.
TEST_F(CashierScript, WindowsFillSlotsInOrderAroundTheForegroundSlot) {
  ASSERT_EQ(RunServer("Windows = " + Repeat("IDW_SMALL", 6) + ", IDW_WARNING"), 1);
  const int32_t small = Id("IDW_SMALL");
  const std::vector<int32_t> slots = Slots();
  EXPECT_EQ(std::vector<int32_t>(slots.begin(), slots.begin() + 8),
            (std::vector<int32_t>{small, small, small, small, small, 0, small, CASHIER_WITHDRAWAL_WARNING_WINDOW}));
  // The static WithdrawalWarning() is expected to read 1 once the warning window has been opened.
  EXPECT_EQ(CCashierWindow::WithdrawalWarning(), 1) << "window 1840 opened";
  // Closing by name leaves the others where they stand.
  ASSERT_EQ(RunServer("CloseWindows = IDW_WARNING"), 1);
  // Only slot 7 is emptied; the six small windows keep slots 0 to 4 and 6.
  EXPECT_EQ(m_pWindow->GetWindow(7), nullptr);
  EXPECT_EQ(OpenWindows(), 6);
}

// Each case resets the state and the foreground id first; RunServer's result is ignored because
// some cases fail on purpose, and only the state word and foreground id are compared.
TEST_F(CashierScript, TheStateWordFollowsTheForegroundCommands) {
  struct SCase {
    const char* m_Script;
    int32_t m_State;
    int32_t m_Foreground;
  };
  const std::vector<SCase> cases = {
      {"SetFGWindow = IDW_DEPOSIT", CASHIER_STATE_HELPTEXTS, 1210},
      {"SetFGWindow = IDW_NOSECTION", CASHIER_STATE_IDLE, 0},
      {"RecreateWindow", CASHIER_STATE_IDLE, 0},
      {"Quit", CASHIER_STATE_CLOSE, 0},
      {"Windows = IDW_NOSECTION", CASHIER_STATE_CLOSE, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Script);
    m_pWindow->SetState(CASHIER_STATE_IDLE);
    m_pWindow->SetForegroundWindowId(0);
    // A name without a section both fails to open and, by the last case, leaves the state at
    // close.
    RunServer(c.m_Script);
    EXPECT_EQ(m_pWindow->GetState(), c.m_State);
    EXPECT_EQ(m_pWindow->GetForegroundWindowId(), c.m_Foreground);
  }
  // SetCashierMode takes a window name and the mode becomes that name's resolved number, checked
  // here as 1300.
  ASSERT_EQ(RunServer("SetCashierMode = IDW_INFO"), 1);
  EXPECT_EQ(m_pWindow->GetCashierMode(), 1300);
}

TEST_F(CashierScript, RecreateWindowMakesTheLastSlotsWindowAfresh) {
  ASSERT_EQ(RunServer("Windows = IDW_SMALL, IDW_INFO, IDW_SMALL\nMove = IDS_SMALL, 50, 40"), 1);
  // The first slot's control moved; the last slot's window is made again, the first untouched.
  CDialog* first = m_pWindow->GetWindow(0);
  // Slot 2 holds the last of the three windows; Move changed only the first slot's control, so
  // this one still has its layout position.
  CDialog* last = m_pWindow->GetWindow(2);
  int32_t x = 0, y = 0;
  last->GetCtrl(Id("IDS_SMALL"))->GetPos(x, y);
  // Read after the Move, so the remade window must match the layout position, not (50, 40).
  const std::pair<int32_t, int32_t> lastBefore{x, y};
  ASSERT_EQ(RunServer("RecreateWindow = IDW_SMALL"), 1);
  EXPECT_EQ(m_pWindow->GetWindow(0), first);
  ASSERT_NE(m_pWindow->GetWindow(2), nullptr);
  // The slot is compared by id, not pointer, since the window is made afresh.
  EXPECT_EQ(m_pWindow->GetWindow(2)->GetID(), Id("IDW_SMALL"));
  m_pWindow->GetWindow(2)->GetCtrl(Id("IDS_SMALL"))->GetPos(x, y);
  EXPECT_EQ(std::make_pair(x, y), lastBefore);
  // Pos finds the first slot's control, which keeps the moved place through the recreation.
  EXPECT_EQ(Pos("IDS_SMALL"), std::make_pair(50, 40));
}

// ---- controls ----

TEST_F(CashierScript, MovesGoOutOfViewAndBackToWhereTheyFirstWere) {
  ASSERT_EQ(RunServer("Windows = IDW_SMALL"), 1);
  // Taken once before the cases; they run in order on one window and each builds on the last.
  const auto home = Pos("IDS_SMALL");
  struct SCase {
    const char* m_What;
    std::string m_Script;
    std::pair<int32_t, int32_t> m_Small;
    size_t m_Saved;
  };
  // MoveOutOfView sets x to -1000, keeps y and saves the first place once; a second out does not
  // overwrite it, and MoveIntoView restores it and empties the saved list.
  const std::vector<SCase> cases = {
      {"in without out does nothing", "MoveIntoView = IDS_SMALL", home, 0},
      {"out", "MoveOutOfView = IDS_SMALL", {-1000, home.second}, 1},
      {"moved while out", "Move = IDS_SMALL, 30, 33", {30, 33}, 1},
      {"out again keeps the first place", "MoveOutOfView = IDS_SMALL", {-1000, 33}, 1},
      {"in restores the first place", "MoveIntoView = IDS_SMALL", home, 0},
      {"in once more does nothing", "MoveIntoView = IDS_SMALL, IDS_NOPE", home, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    EXPECT_EQ(RunServer(c.m_Script), 1);
    EXPECT_EQ(Pos("IDS_SMALL"), c.m_Small);
    EXPECT_EQ(m_pWindow->GetSavedPositions().size(), c.m_Saved);
  }
  // None of these moves, including the unknown name in the last case, may show a box.
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(CashierScript, MoveTakesWholeTriplesAndSkipsTheBadOnes) {
  ASSERT_EQ(RunServer("Windows = IDW_SMALL, IDW_INFO"), 1);
  // The starting places of three controls in two windows, against which the cumulative cases are
  // compared.
  const auto small = Pos("IDS_SMALL"), button = Pos("IDB_SMALL"), info = Pos("IDS_INFO");
  struct SCase {
    const char* m_What;
    std::string m_Script;
    int32_t m_Result;
    std::pair<int32_t, int32_t> m_Small, m_Button, m_Info;
  };
  // Move reads name, x, y triples: an argument count that is not a multiple of three fails and
  // moves nothing; a bad name or non-number skips only its triple; "4px" reads as 4 from its
  // leading digits.
  const std::vector<SCase> cases = {
      {"four arguments", "Move = IDS_SMALL, 1, 2, IDB_SMALL", 0, small, button, info},
      {"a wrong second triple", "Move = IDS_SMALL, 5, 6, IDS_NOPE, 7, 8, IDS_INFO, 9, 10", 1, {5, 6}, button, {9, 10}},
      {"non-numbers skip their triple", "Move = IDS_SMALL, x, 1, IDB_SMALL, 11, 12", 1, {5, 6}, {11, 12}, {9, 10}},
      {"negative and leading numbers", "Move = IDS_SMALL, -3, 4px", 1, {-3, 4}, {11, 12}, {9, 10}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    EXPECT_EQ(RunServer(c.m_Script), c.m_Result);
    EXPECT_EQ(Pos("IDS_SMALL"), c.m_Small);
    EXPECT_EQ(Pos("IDB_SMALL"), c.m_Button);
    EXPECT_EQ(Pos("IDS_INFO"), c.m_Info);
  }
}

TEST_F(CashierScript, StateCommandsChangeTheFirstOpenWindowsControl) {
  // Two windows with the same control show that the state commands reach only the first open
  // window's copy.
  ASSERT_EQ(RunServer("Windows = IDW_SMALL, IDW_SMALL"), 1);
  const int32_t button = Id("IDB_SMALL");
  struct SCase {
    const char* m_Script;
    int32_t m_State;
  };
  // Cases run in order on the same button; unknown names in a list are skipped without failing the
  // script, and the second window's control is expected to stay at 2 throughout.
  for (const SCase& c : std::vector<SCase>{{"Disable = IDB_SMALL, IDS_NOPE", 4},
                                           {"Enable = IDB_SMALL", 2},
                                           {"Hide = IDS_NOPE, IDB_SMALL", 5},
                                           {"Show = IDB_SMALL", 2},
                                           {"Select_RB_CB = IDB_SMALL", 6}}) {
    SCOPED_TRACE(c.m_Script);
    EXPECT_EQ(RunServer(c.m_Script), 1);
    EXPECT_EQ(m_pWindow->GetWindow(0)->GetCtrl(button)->GetState(), c.m_State);
    EXPECT_EQ(m_pWindow->GetWindow(1)->GetCtrl(button)->GetState(), 2) << "only the first window's control";
  }
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(CashierScript, SelectComboCtrlFindsTheEntryByTheBeginningOfItsName) {
  ASSERT_EQ(RunServer("Windows = IDW_COMBO"), 1);
  // The cast fails, and the test stops, if IDC_CARDS is not a combo box.
  auto* box = dynamic_cast<CCombobox*>(Control("IDC_CARDS"));
  ASSERT_NE(box, nullptr);
  struct SCase {
    std::string m_Script;
    int32_t m_Result;
    int32_t m_Selected;
    std::vector<std::string> m_Boxes;
  };
  // Selection carries over between cases: the starred prefix picks 2, the full name 3, ids_other
  // moves it to 1 and IDS_NONE keeps 1; a missing second argument, an unknown name or a name of a
  // control that is not a combo box fail with a box.
  const std::vector<SCase> cases = {
      {"SelectComboCtrl = IDC_CARDS, IDS_CARD*", 1, 2, {}},
      {"SelectComboCtrl = IDC_CARDS, IDS_CARDMASTER", 1, 3, {}},
      {"SelectComboCtrl = IDC_CARDS, ids_other", 1, 1, {}},
      {"SelectComboCtrl = IDC_CARDS, IDS_NONE", 1, 1, {}},
      {"SelectComboCtrl = IDC_CARDS", 0, 1, {"SelectComboCtrl needs a 2:st argument!"}},
      {"SelectComboCtrl = IDC_NOPE, IDS_CARD*", 0, 1, {"SelectComboCtrl unable to find combobox!"}},
      {"SelectComboCtrl = IDS_CARDVISA, IDS_CARD*", 0, 1, {"SelectComboCtrl unable to find combobox!"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Script);
    RecordedBoxes().clear();
    EXPECT_EQ(RunServer(c.m_Script), c.m_Result);
    // The selection is compared only when the script succeeded.
    if (c.m_Result) {
      EXPECT_EQ(box->GetSelected(), c.m_Selected);
    }
    EXPECT_EQ(BoxTexts(), c.m_Boxes);
  }
  // A combo box that is not open.
  ASSERT_EQ(RunServer("CloseWindows"), 1);
  RecordedBoxes().clear();
  EXPECT_EQ(RunServer("SelectComboCtrl = IDC_CARDS, IDS_CARD*"), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"SelectComboCtrl unable to find combobox!"});
}

TEST_F(CashierScript, TextColorTakesTheTablesFirstColourAndLeavesUnknownOnes) {
  ASSERT_EQ(RunServer("Windows = IDW_SMALL"), 1);
  CControlBase* text = Control("IDS_SMALL");
  ASSERT_NE(text, nullptr);
  // Reads name, colour pairs: the first pair sets red, the pair with the unknown control is
  // skipped and the script still succeeds.
  ASSERT_EQ(RunServer("TextColor = IDS_SMALL, Red, IDS_NOPE, Green"), 1);
  const TRGBA red = text->GetLook().m_TextColor;
  EXPECT_EQ(std::make_tuple(red.r, red.g, red.b), std::make_tuple(255, 0, 0));
  // An unknown colour and a command with no colour both succeed and leave the red in place.
  ASSERT_EQ(RunServer("TextColor = IDS_SMALL, Purple\nTextColor = IDS_SMALL"), 1);
  const TRGBA still = text->GetLook().m_TextColor;
  EXPECT_EQ(std::make_tuple(still.r, still.g, still.b), std::make_tuple(255, 0, 0));
}

// ---- messages, lists, requests ----

TEST_F(CashierScript, MessagesListsAndRequestsAsTheTableSays) {
  struct SCase {
    const char* m_What;
    std::string m_Script;
    int32_t m_Result;
    std::vector<SBox> m_Boxes;
  };
  // An unknown keyword shows a box titled with the keyword and the script goes on; a page command
  // runs the cashier's own script of that name, which here shows its name; a missing argument or
  // node stops the script with a box.
  const std::vector<SCase> cases = {
      {"an unknown keyword, then the next command", "Frobnicate = 1\nShowMessage = \"after\"", 1,
       {{"Frobnicate", "Unknown script command"}, {"Cashier message", "after"}}},
      {"a page script by its command", "ShowPayPalPage\nShowMessage = next", 1,
       {{"Cashier message", "ShowPayPalPage"}, {"Cashier message", "next"}}},
      {"SendItemToServer without its item", "SendItemToServer", 0,
       {{"Cashier error", "Corrupt \"SendItemToServer\" command"}}},
      {"SendItemToServer without a node", "SendItemToServer = ReqSomething", 0,
       {{"Cashier error", "Unable to init sending of a KCBL packet"}}},
      {"CreateFileFromTemplate without names", "CreateFileFromTemplate", 0,
       {{"Cashier error", "CreateFileFromTemplate: No template file name found"}}},
      {"CreateFileFromTemplate without an output", "CreateFileFromTemplate = help/t.html", 0,
       {{"Cashier error", "CreateFileFromTemplate: No output file name found"}}},
      {"ShowUrl without an address", "ShowUrl", 0, {{"Cashier error", "ShowUrl: Specified URL is NULL"}}},
      {"ShowGermanBankDepositUrl without a pattern", "ShowGermanBankDepositUrl", 0,
       {{"Cashier error", "ShowGermanBankDepositUrl: Specified URL is NULL"}}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    // Only the boxes are reset between cases; windows and lists carry over.
    RecordedBoxes().clear();
    EXPECT_EQ(RunServer(c.m_Script), c.m_Result);
    EXPECT_EQ(RecordedBoxes(), c.m_Boxes);
  }
}

TEST_F(CashierScript, OverrideAndHiddenListsGrowAndEmpty) {
  using TList = const std::vector<std::string>& (CCashierWindow::*)() const;
  struct SCase {
    const char* m_Add;
    const char* m_Clear;
    TList m_List;
  };
  const std::vector<SCase> cases = {
      {"OverrideDeposit", "ClearOverrideDeposit", &CCashierWindow::GetOverrideDeposit},
      {"OverrideWithdrawal", "ClearOverrideWithdrawal", &CCashierWindow::GetOverrideWithdrawal},
      {"HideDeposit", "ClearHiddenDeposit", &CCashierWindow::GetHiddenDeposit},
      {"HideWithdrawal", "ClearHiddenWithdrawal", &CCashierWindow::GetHiddenWithdrawal},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Add);
    const std::string add = c.m_Add;
    // The add command without an argument adds nothing, so three commands must leave two entries.
    ASSERT_EQ(RunServer(add + " = IDW_DEPOSIT\n" + add + "\n" + add + " = IDW_INFO"), 1);
    // Calls the getter through the member pointer on the fixture's window.
    EXPECT_EQ(((*m_pWindow).*c.m_List)(), (std::vector<std::string>{"IDW_DEPOSIT", "IDW_INFO"}));
    ASSERT_EQ(RunServer(c.m_Clear), 1);
    EXPECT_TRUE(((*m_pWindow).*c.m_List)().empty());
  }
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(CashierScript, OwnScriptsRunByNameAndAMissingOneIsReported) {
  // RunOwn runs a script of the fixture script by name, not text sent by a server.
  EXPECT_EQ(RunOwn("Empty"), 1);
  EXPECT_EQ(RunOwn("OpenSmall"), 1);
  EXPECT_EQ(OpenWindows(), 1);
  // A name with no such script fails with a setup error box.
  EXPECT_EQ(RunOwn("NoSuchScript"), 0);
  EXPECT_EQ(RecordedBoxes(), (std::vector<SBox>{{"Cashier setup error", "Unable to find the script"}}));
  // A server's script that runs a page script, inside a script run by name, keeps its place.
  RecordedBoxes().clear();
  // Each page command runs its script to the end and then the outer script continues at its next
  // line.
  EXPECT_EQ(RunServer("ShowPayPalPage\nShowPayPalPage"), 1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"ShowPayPalPage", "ShowPayPalPage"}));
}

// ---- guards ----

TEST_F(CashierScript, OnlyWebAddressesAndOwnHelpPagesReachTheBrowser) {
  struct SCase {
    const char* m_What;
    std::string m_Script;  // a server's script, or the name of an own script with own set
    bool m_Own;
    std::string m_Opened;  // empty: nothing may be opened
  };
  // Only http and https in any case reach the browser from a server; a help page opens only from
  // the cashier's own script; the deposit pattern needs exactly one %s, filled with prefix and
  // login value, with %% as %, and any other conversion, a second %s or a trailing % is refused.
  const std::vector<SCase> cases = {
      {"https", "ShowUrl = \"https://pay.example/deposit?a=1\"", false, "https://pay.example/deposit?a=1"},
      {"http in capitals", "ShowUrl = \"HTTP://PAY.EXAMPLE/\"", false, "HTTP://PAY.EXAMPLE/"},
      {"file", "ShowUrl = \"file:///etc/passwd\"", false, ""},
      {"another scheme", "ShowUrl = \"ftp://files.example/\"", false, ""},
      {"a bare path", "ShowUrl = \"/etc/passwd\"", false, ""},
      {"a help page from the server", "ShowUrl = \"help/reversed.html\"", false, ""},
      {"a help page of the cashier's own script", "ReverseOrderDone", true, "help/reversed.html"},
      {"the key in the pattern, %% as %", "ShowGermanBankDepositUrl = \"https://bank.example/p?k=%s&fee=1%%\"", false,
       "https://bank.example/p?k=VOR4711&fee=1%"},
      {"a pattern with %n", "ShowGermanBankDepositUrl = \"https://bank.example/%s%n\"", false, ""},
      {"a pattern with %d", "ShowGermanBankDepositUrl = \"https://bank.example/%d\"", false, ""},
      {"a pattern with two keys", "ShowGermanBankDepositUrl = \"https://bank.example/%s/%s\"", false, ""},
      {"a pattern ending in %", "ShowGermanBankDepositUrl = \"https://bank.example/%s%\"", false, ""},
      {"a pattern that is no web address", "ShowGermanBankDepositUrl = \"file:///%s\"", false, ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    // Made inside the loop so each case's m_Started starts empty.
    CLaunchRecorder launcher;
    RecordedBoxes().clear();
    // m_Own picks RunOwn with the script's name, otherwise the text runs as a server's script.
    const int32_t result = c.m_Own ? RunOwn(c.m_Script.c_str()) : RunServer(c.m_Script);
    if (c.m_Opened.empty()) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(launcher.m_Started.empty());
      // Every refused address must fail the script, start nothing and show exactly this one box.
      EXPECT_EQ(RecordedBoxes(), (std::vector<SBox>{{"Cashier error", "Unable to open the www browser"}}));
    } else {
      EXPECT_EQ(result, 1);
      ASSERT_EQ(launcher.m_Started.size(), 1u);
      // The opened address is expected as the last word of the one command started.
      EXPECT_EQ(launcher.m_Started[0].back(), c.m_Opened);
    }
  }
}

TEST_F(CashierScript, ABrowserThatFailsStopsTheScript) {
  CLaunchRecorder launcher;
  // With xdg-open missing and BROWSER removed from the environment, no browser can be started.
  launcher.m_Missing.insert("xdg-open");
  unsetenv("BROWSER");
  // The failure stops the script, so the message after it must never show.
  EXPECT_EQ(RunServer("ShowUrl = \"https://pay.example/\"\nShowMessage = never"), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to open the www browser"});
  // The local deposit page's result is of no account.
  RecordedBoxes().clear();
  // ShowLocalBankDepositInfo's result is ignored, so the script reaches its next line and
  // succeeds.
  EXPECT_EQ(RunServer("ShowLocalBankDepositInfo\nShowMessage = after"), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"after"});
}

TEST_F(CashierScript, TheDepositKeyGrowsWithAPatternOfAnyLength) {
  CLaunchRecorder launcher;
  // A 3000-character path shows that the filled pattern is not cut at any fixed length.
  const std::string path(3000, 'p');
  ASSERT_EQ(RunServer("ShowGermanBankDepositUrl = \"https://bank.example/" + path + "?k=%s\""), 1);
  ASSERT_EQ(launcher.m_Started.size(), 1u);
  EXPECT_EQ(launcher.m_Started[0].back(), "https://bank.example/" + path + "?k=VOR4711");
}

TEST_F(CashierScript, AScriptThatRunsItselfStopsAtTheNestingLimit) {
  // The own script runs itself until the nesting limit; the limit is reported once, and since the
  // page command ignores the inner result every outer run still succeeds.
  EXPECT_EQ(RunOwn("ShowNetellerPage"), 1) << "the outer runs go on: the page command ignores the result";
  EXPECT_EQ(RecordedBoxes(), (std::vector<SBox>{{"Cashier error", "Script nesting too deep"}}));
  RecordedBoxes().clear();
  // Run from a server's script the same limit is reported and the next line still runs.
  EXPECT_EQ(RunServer("ShowNetellerPage\nShowMessage = after"), 1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Script nesting too deep", "after"}));
}

TEST_F(CashierScript, AScriptOfTenThousandCommandsRunsThemAll) {
  std::string script;
  for (int i = 0; i < 10000; ++i) script += i % 2 ? "OverrideDeposit = X\n" : "ClearOverrideDeposit\n";
  EXPECT_EQ(RunServer(script), 1);
  EXPECT_EQ(m_pWindow->GetOverrideDeposit().size(), 1u);
}

}  // namespace
