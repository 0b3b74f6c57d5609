// The cashier window object without a server: what Setup reads, the request time-out on the test
// clock (across the clock's wrap too), the help-text wait's end, the foreground window's opening
// and the state words that end or fail the handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cashiertransfer.h"
#include "cashierwindow.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "scriptfixture.h"
#include "support/tempdir.h"

namespace {

using CashierWindowObject = CCashierScriptTest;

TEST_F(CashierWindowObject, SetupReadsTheDataChunk) {
  // The fixture has already run Setup on the script, so these values come from its data chunk;
  // "TimeoutTime = 5.0" is read as seconds and kept as 5000 ms.
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_STARTUP);
  EXPECT_EQ(m_pWindow->GetTimeoutMs(), 5000u);
  EXPECT_EQ(m_pWindow->GetAccountCountryOnly(), 0);
  EXPECT_EQ(m_pWindow->GetLoginValue(), 4711);
  EXPECT_STREQ(m_pWindow->GetPrefix(), "VOR");
  const std::vector<TBankCodeName>& names = m_pWindow->GetBankCodeNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].m_Name, "SWIFT code");
  EXPECT_EQ(names[0].m_CodeType, 1);
  // A bank code name is cut to 30 characters.
  EXPECT_EQ(names[2].m_Name, std::string("A bank code name longer than thirty characters").substr(0, 30));
  // The script lists only IDE_AMOUNT as a control whose value is not kept.
  EXPECT_EQ(m_pWindow->GetNonPersistentControls(), std::vector<std::string>{"IDE_AMOUNT"});
  // The prefix field holds nine characters.
  ASSERT_EQ(m_pWindow->Setup(CASHIER_WINDOW_SCRIPT, nullptr, 1, "ABCDEFGHIJKL"), 1);
  EXPECT_STREQ(m_pWindow->GetPrefix(), "ABCDEFGHI");
  // A successful Setup shows no message box.
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(CashierWindowObject, SetupFailuresAreReported) {
  struct SCase {
    const char* m_What;
    std::string m_From, m_To;
    SBox m_Box;
  };
  // Each case names the script text to replace and the one box Setup must show; removing the
  // time-out line or making a bank code type a word each fails Setup with its own box.
  const std::vector<SCase> cases = {
      {"no time-out", "TimeoutTime = 5.0", "", {"Cashier setup error", "Unable to get the timeout time"}},
      {"a bank code type that is no number", "\"SWIFT code\", 1", "\"SWIFT code\", one",
       {"Cashier error", "Can not get bank code type from resource file"}},
  };
  const std::string original = ReadWholeFile(m_Folder.File("xrs/cashier.xrs"));
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    // The original script is written back before every edit, so each case fails for its own reason
    // only.
    WriteWholeFile(m_Folder.File("xrs/cashier.xrs"), original);
    EditScript(c.m_From, c.m_To);
    RecordedBoxes().clear();
    EXPECT_EQ(m_pWindow->Setup(CASHIER_WINDOW_SCRIPT, nullptr, 1, ""), 0);
    EXPECT_EQ(RecordedBoxes(), std::vector<SBox>{c.m_Box});
  }
  RecordedBoxes().clear();
  // A script file that does not exist fails Setup before any data is read, with its own box.
  EXPECT_EQ(m_pWindow->Setup("xrs/nothere.xrs", nullptr, 1, ""), 0);
  EXPECT_EQ(RecordedBoxes(), (std::vector<SBox>{{"Cashier setup error", "Unable to load resource pScript"}}));
  // Without its ACCOUNTCOUNTRY_ONLY the flag is set.
  WriteWholeFile(m_Folder.File("xrs/cashier.xrs"), original);
  EditScript("ACCOUNTCOUNTRY_ONLY = FALSE", "");
  ASSERT_EQ(m_pWindow->Setup(CASHIER_WINDOW_SCRIPT, nullptr, 1, ""), 1);
  EXPECT_EQ(m_pWindow->GetAccountCountryOnly(), 1);
}

TEST_F(CashierWindowObject, ARequestTimesOutAfterTheTimeOutAlsoAcrossTheClocksWrap) {
  struct SCase {
    uint32_t m_Start;
    uint32_t m_Later;
    bool m_TimedOut;
  };
  // Each case gives the clock at the send and the milliseconds that pass before the handler runs.
  // Elapsed time is taken modulo 2^32, so the wrap does not matter: from 0xFFFFF000, 4999 later is
  // not yet past the 5000 ms time-out and 5001 later is. Exactly 5000 does not time out, and from
  // 0 to 0xFFFFFFFF counts as 0xFFFFFFFF ms and does.
  const std::vector<SCase> cases = {
      {1000, 5000, false},       {1000, 5001, true},        {0xFFFFF000u, 4999, false},
      {0xFFFFF000u, 5001, true}, {0xFFFFFFFFu, 2, false},   {0xFFFFFFFFu, 6000, true},
      {0x7FFFFFFFu, 5001, true}, {0, 0xFFFFFFFFu, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m_Start << " + " << c.m_Later);
    m_Clock.Set(c.m_Start);
    // The state is reset to idle each time, so the handler does nothing but check the request
    // wait.
    m_pWindow->SetState(CASHIER_STATE_IDLE);
    m_pWindow->StartRequestWait();
    m_Clock.Set(c.m_Start + c.m_Later);
    RecordedBoxes().clear();
    // A time-out still returns 1: it ends the wait and shows "RequestTimedOut", while the handler
    // carries on and the state stays idle.
    EXPECT_EQ(m_pWindow->MainHandler(), 1);
    EXPECT_EQ(m_pWindow->IsRequestWaiting(), c.m_TimedOut ? 0 : 1);
    EXPECT_EQ(BoxTexts(), c.m_TimedOut ? std::vector<std::string>{"RequestTimedOut"} : std::vector<std::string>{});
    EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_IDLE);
  }
}

TEST_F(CashierWindowObject, AHelpTextWaitThatTimesOutOpensTheWindowWithoutThem) {
  ASSERT_EQ(RunServer("Windows = IDW_BGROUND"), 1);
  m_pWindow->SetForegroundWindowId(Id("IDW_DEPOSIT"));
  m_pWindow->SetState(CASHIER_STATE_HELPTEXTS);
  // HelpTextWait is static and set on the class, so every window object sees the same wait.
  CCashierWindow::SetHelpTextWait(1);
  m_pWindow->StartRequestWait();
  // 5001 ms is one past the 5000 ms time-out that Setup read.
  m_Clock.Advance(5001);
  RecordedBoxes().clear();
  EXPECT_EQ(m_pWindow->MainHandler(), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"RequestTimedOut"});
  // The time-out clears the help-text wait and goes on to open the foreground window without its
  // texts.
  EXPECT_EQ(CCashierWindow::HelpTextWait(), 0);
  ASSERT_NE(m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT), nullptr);
  EXPECT_EQ(m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT)->GetID(), Id("IDW_DEPOSIT"));
  // A later window opens as well: the wait is over.
  ASSERT_EQ(RunServer("SetFGWindow = IDW_INFO"), 1);
  m_pWindow->SetState(CASHIER_STATE_FOREGROUND);
  EXPECT_EQ(m_pWindow->MainHandler(), 1);
  EXPECT_EQ(m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT)->GetID(), Id("IDW_INFO"));
}

TEST_F(CashierWindowObject, TheForegroundWindowStandsOverTheBackgroundInSlotFive) {
  ASSERT_EQ(RunServer("Windows = IDW_BGROUND"), 1);
  int32_t bx = 0, by = 0;
  // The background window's position is the base for the foreground offsets checked below.
  m_pWindow->GetWindow(0)->GetPos(bx, by);
  for (const char* name : {"IDW_DEPOSIT", "IDW_INFO", "IDW_DEPOSIT"}) {
    SCOPED_TRACE(name);
    m_pWindow->SetForegroundWindowId(Id(name));
    m_pWindow->SetState(CASHIER_STATE_FOREGROUND);
    EXPECT_EQ(m_pWindow->MainHandler(), 1);
    CDialog* window = m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetID(), Id(name));
    int32_t x = 0, y = 0;
    window->GetPos(x, y);
    // Whichever window it is, the foreground window stands 180 to the right of and 60 below the
    // background window.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(bx + 180, by + 60));
    // Opening it clears the requested id and returns to idle; the previous foreground window is
    // replaced, so only two windows are open.
    EXPECT_EQ(m_pWindow->GetForegroundWindowId(), 0);
    EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_IDLE);
    EXPECT_EQ(OpenWindows(), 2);
  }
  EXPECT_TRUE(RecordedBoxes().empty());
  // "RecreateWindow" without a name shows the foreground window again.
  ASSERT_EQ(RunServer("RecreateWindow"), 1);
  // RecreateWindow puts the last foreground id back and sends it through the help-text state
  // again.
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_HELPTEXTS);
  EXPECT_EQ(m_pWindow->GetForegroundWindowId(), Id("IDW_DEPOSIT"));
}

TEST_F(CashierWindowObject, StateWordsThatEndTheHandler) {
  struct SCase {
    const char* m_What;
    int32_t m_State;
    int32_t m_Foreground;
    std::vector<SBox> m_Boxes;
  };
  const std::vector<SCase> cases = {
      {"close", CASHIER_STATE_CLOSE, 0, {}},
      {"a foreground window without a section", CASHIER_STATE_FOREGROUND, 1500,
       {{"Cashier error", "Unable to create new foreground window!"}}},
      {"start-up without a node", CASHIER_STATE_STARTUP, 0,
       {{"Cashier error", "Unable to init sending of a KCBL packet"}}},
      {"the log request without a node", CASHIER_STATE_LOG_REQUEST, 0,
       {{"Cashier error", "Unable to init sending of a KCBL packet"}}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    m_pWindow->SetState(c.m_State);
    m_pWindow->SetForegroundWindowId(c.m_Foreground);
    RecordedBoxes().clear();
    // Each of these states makes MainHandler return 0, the close state silently and the others
    // with one box: id 1500 has no window section in the script, and without a node no KCBL packet
    // can be sent.
    EXPECT_EQ(m_pWindow->MainHandler(), 0);
    EXPECT_EQ(RecordedBoxes(), c.m_Boxes);
  }
}

TEST_F(CashierWindowObject, TheFirstTimeFrameGoesAtTheNextCall) {
  ASSERT_EQ(RunServer("Windows = IDW_COMBO"), 1);
  auto* box = dynamic_cast<CCombobox*>(m_pWindow->FindControlByName("IDC_CARDS"));
  ASSERT_NE(box, nullptr);
  // SetRemoveFirstEntry asks the handler to drop the box's first entry at its next call.
  m_pWindow->SetLogTimeFrameBox(box);
  m_pWindow->SetRemoveFirstEntry(1);
  m_pWindow->SetState(CASHIER_STATE_IDLE);
  EXPECT_EQ(m_pWindow->MainHandler(), 1);
  EXPECT_EQ(box->GetNumEntries(), 2);
  EXPECT_EQ(m_pWindow->MainHandler(), 1);
  // The flag is cleared after the removal, so a second call leaves the count at 2.
  EXPECT_EQ(box->GetNumEntries(), 2) << "once";
  // Closing the windows forgets the box.
  ASSERT_EQ(RunServer("CloseWindows"), 1);
  m_pWindow->SetRemoveFirstEntry(1);
  // After CloseWindows the box is forgotten, so the pending removal does not reach it and the
  // handler still returns 1.
  EXPECT_EQ(m_pWindow->MainHandler(), 1);
}

}  // namespace
