// The cashier window object behind the whole road, against the fake cashier process with the
// fixture script: the start-up packet, "Start" after the text codes, the help-text wait both
// ways, a server's script that opens, moves and closes windows, the time-out on the test clock,
// and a server message shown at the application's next timer tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cashierpacket.h"
#include "cashierwindow.h"
#include "messagewindows.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "roadfixture.h"
#include "scriptfixture.h"
#include "shared/application.h"
#include "support/comm/fakecashier.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "support/pyoracle.h"
#include "support/tables.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {

// The login that every cashier chunk header below carries and that the road is served with.
constexpr int32_t kLogin = 4711;

class CashierWindowRoad : public CCashierRoadTest {
 protected:
  void SetUp() override {
    CCashierRoadTest::SetUp();
    // The cashier's script and files are staged in the temporary folder before any window object
    // reads them.
    StageCashierFiles(m_Folder.Path());
    // The factory keeps a pointer to each window object it creates so that tests can reach it; the
    // application is handed the object, and this pointer does not free it.
    SetCashierWindowFactory([this] {
      m_pWindow = new CCashierWindow;
      return m_pWindow;
    });
    ServeTheWholeRoad(kLogin);
  }
  void TearDown() override {
    CCashierRoadTest::TearDown();
    ReleaseMessageWindows();
  }

  // A cashier reply: the cashier chunk with what build adds inside.
  static std::string Reply(const std::function<void(CKCBL&)>& build) {
    // The cashier chunk header carries its name, kind, the login and a 0; build adds to that chunk
    // and must leave the record at the same level, so the closing ExitChunk leaves the cashier
    // chunk.
    return Record([&](CKCBL& r) {
      r.NewChunk(KSTRING, CASHIER_CHUNK_NAME, KSTRING, CASHIER_CHUNK_KIND, KLONG, kLogin, KLONG, 0, KEND);
      build(r);
      r.ExitChunk();
    });
  }
  static void EmptyChunk(CKCBL& r, const char* name) {
    r.NewChunk(KSTRING, name, KEND);
    r.ExitChunk();
  }
  static std::string StartupReply() {
    return Reply([](CKCBL& r) {
      // Empty text codes and empty transfer info are enough for the start-up to go on to "Start".
      EmptyChunk(r, "TextCodes");
      EmptyChunk(r, "TransferInfo");
    });
  }
  static std::string HelpTextReply(bool forTheWindow) {
    // With forTheWindow the texts are for IDW_DEPOSIT, otherwise for IDW_INFO; either way they
    // hold one line for control 1202.
    return Reply([forTheWindow](CKCBL& r) {
      r.NewChunk(KSTRING, "HelpTexts", KEND);
      r.NewChunk(KSTRING, forTheWindow ? "IDW_DEPOSIT" : "IDW_INFO", KEND);
      r.NewItem("CtrlID", KLONG, 1202, KEND);
      r.NewItem("1", KSTRING, "Enter the amount to deposit.", KEND);
      r.ExitChunk();
      r.ExitChunk();
    });
  }
  // A record holding the commands as a "CashierScript" chunk inside the cashier chunk.
  static std::string ScriptRecord(const std::string& commands) { return PacketText(ServerScriptRecord(commands)); }
  // A cashier packet around the KCBL text of its items.
  static std::string PacketText(const std::string& body) {
    // The packet's header line carries the login, then the body, closed by "}".
    return "{ = PrivatePlayerData, Cashier, " + std::to_string(kLogin) + ", 0\n" + body + "}\n";
  }
  // Before each call: while the window waits for the start-up replies or the help texts that
  // the fake answers, the call is held until the answer is in, as a slower machine would have
  // spent more calls on it.
  void HoldForAnswers() {
    // This runs before each call of the application. It holds the call only while the run state is
    // the window's and an answer is due, so every other state runs at full speed.
    m_BeforeCall = [this] {
      if (!m_pWindow || m_pApp->GetRunState() != CASHIER_RUN_WINDOW || !WaitsForAnAnswer()) return;
      WaitForARecord();
    };
  }
  void WaitForARecord() {
    CCommNode* node = m_pApp->GetNode();
    CCommRemoteClient* link = m_pApp->GetLink();
    // The link's non-blocking handler is pumped until the node has data; on failure the message
    // reports the state and the boxes shown so far.
    EXPECT_TRUE(RunUntil([&] { return node->IsDataAvailable() != 0; }, [&] { link->NonBlockedHandler(); }))
        << "state " << m_pWindow->GetState() << ", boxes " << ::testing::PrintToString(BoxTexts());
  }
  // The fake answers the start-up requests and the help-text request with these records.
  void Answer(const std::string& helpTexts, const std::string& startup = StartupReply()) {
    // The fake answers a packet holding ReqTextCodes with the start-up record and one holding
    // ReqTextData with the help texts; records travel hex-encoded in the orders.
    ASSERT_TRUE(m_Process.Order("cashier ReqTextCodes " + Hex(startup)));
    ASSERT_TRUE(m_Process.Order("cashier ReqTextData " + Hex(helpTexts)));
    HoldForAnswers();
  }
  // A record from the fake now, in the node before the handler's next look.
  void Push(const std::string& commands) {
    // The record arrives without being asked for, and waiting until it is in the node makes its
    // effect land at a known call.
    ASSERT_TRUE(m_Process.Order("push " + Hex(ScriptRecord(commands))));
    WaitForARecord();
  }
  // The cashier packets the fake received, as the items inside each.
  std::vector<std::vector<std::string>> CashierPackets() {
    std::vector<std::vector<std::string>> packets;
    for (const std::string& record : ProcessRecords()) {
      std::vector<std::string> items = CFakeCashierTable::ItemsInside(record);
      // Records that hold no cashier items are left out.
      if (!items.empty()) packets.push_back(items);
    }
    return packets;
  }
  // The run ends: the window's state word closes it, and the player leaves.
  void EndWhen(const std::function<bool()>& done) {
    // The close is queued before the leave button is pressed, so the run ends after the window
    // object has closed.
    m_pPilot->When(done, [this] { m_pWindow->SetState(CASHIER_STATE_CLOSE); }, "the window's end");
    m_pPilot->Press(CASHIER_LEAVE_WINDOW, CASHIER_LEAVE_BUTTON);
  }

  // The start-up replies or the help texts are on their way.
  bool WaitsForAnAnswer() const {
    const int32_t state = m_pWindow->GetState();
    // HelpTextWait counts only in the help-text state; when it is 0 the texts are already present
    // and no answer is due.
    return state == CASHIER_STATE_TEXTCODES || (state == CASHIER_STATE_HELPTEXTS && CCashierWindow::HelpTextWait());
  }
  int32_t ForegroundId() const {
    CDialog* window = m_pWindow ? m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT) : nullptr;
    // 0 stands for no foreground window.
    return window ? window->GetID() : 0;
  }

  // The road with the fake answering the start-up requests and the help texts with that reply,
  // until the deposit window stands in slot 5; then the player leaves.
  void RunToTheForegroundWindow(const std::string& helpTexts) {
    // Answer comes before StartCashier so that the fake knows its replies before the first request
    // reaches it.
    Answer(helpTexts);
    StartCashier(Credentials());
    int32_t foreground = 0;
    EndWhen([&] {
      foreground = ForegroundId();
      return foreground != 0;
    });
    ASSERT_TRUE(RunToTheEnd());
    // 1210 is the deposit window's id in the fixture script, kDeposit below.
    EXPECT_EQ(foreground, 1210);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Init", "Start", "RequestDataStart", "RequestDataEnd"}));
  }
  // Waits until the process has received count records (its events come in real time).
  void AwaitRecords(size_t count) { EXPECT_TRUE(m_Process.WaitFor("record ", count)); }

  CCashierWindow* m_pWindow = nullptr;
  CBoxRecorder m_Boxes;
};

TEST_F(CashierWindowRoad, StartUpTextCodesAndTheHelpTextsOpenTheForegroundWindow) {
  RunToTheForegroundWindow(HelpTextReply(true));
  // The fake's records come in real time, so the test waits until four have arrived before reading
  // them.
  AwaitRecords(4);
  const std::vector<std::vector<std::string>> packets = CashierPackets();
  ASSERT_GE(packets.size(), 2u);
  // All the start-up requests travel in a single packet; the help-text request follows in a packet
  // of its own.
  EXPECT_EQ(packets[0], (std::vector<std::string>{"ReqTextCodes", "ReqCardTypes", "ReqReggedCreditcards",
                                                  "ReqReggedWirebanks", "ReqTransferInfo", "ReqOverrides",
                                                  "ReqWireBankCountries", "ReqGlobalCollectAccounts"}));
  EXPECT_EQ(packets[1], std::vector<std::string>{"ReqTextData"});
  // The reply ended the wait, so the flag is back at 0.
  EXPECT_EQ(CCashierWindow::HelpTextWait(), 0);
}

TEST_F(CashierWindowRoad, HelpTextsForAnotherWindowEndTheWaitToo) {
  // The reply is for IDW_INFO, yet any help-text reply ends the wait and the deposit window still
  // opens.
  RunToTheForegroundWindow(HelpTextReply(false));
  EXPECT_EQ(CCashierWindow::HelpTextWait(), 0);
}

TEST_F(CashierWindowRoad, HelpTextsPresentOpenTheWindowWithoutARequest) {
  Answer(HelpTextReply(true));
  StartCashier(Credentials());
  // Once the deposit window stands, the information window and then the deposit window again.
  int32_t step = 0;
  std::vector<int32_t> shown;
  EndWhen([&] {
    CDialog* window = m_pWindow ? m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT) : nullptr;
    // The condition runs on each call and acts only once a foreground window stands and the state
    // is idle, that is after each switch has finished.
    if (!window || m_pWindow->GetState() != CASHIER_STATE_IDLE) return false;
    if (shown.empty() || shown.back() != window->GetID()) shown.push_back(window->GetID());
    // Through the help-text state: the information window's texts are asked for (the reply has
    // the deposit window's only), the deposit window's are there.
    if (step == 0) m_pWindow->SetForegroundWindowId(1300);
    if (step == 1) m_pWindow->SetForegroundWindowId(1210);
    if (step < 2) m_pWindow->SetState(CASHIER_STATE_HELPTEXTS);
    // Steps 0 and 1 start the next switch and return false; step 2 returns true and ends the run
    // after three windows were seen.
    return ++step > 2;
  });
  ASSERT_TRUE(RunToTheEnd());
  EXPECT_EQ(shown, (std::vector<int32_t>{1210, 1300, 1210}));
  AwaitRecords(4);
  size_t textRequests = 0;
  // A packet holding only ReqTextData counts as one help-text request.
  for (const auto& packet : CashierPackets()) textRequests += packet == std::vector<std::string>{"ReqTextData"};
  EXPECT_EQ(textRequests, 2u) << "none for the deposit window the second time";
}

TEST_F(CashierWindowRoad, AServersScriptOpensMovesAndClosesWindows) {
  Answer(HelpTextReply(true));
  StartCashier(Credentials());
  std::vector<std::vector<int32_t>> seen;
  // The ids in slots 0 to 3, with 0 for an empty slot.
  const auto slots = [this] {
    std::vector<int32_t> ids;
    for (int32_t slot = 0; slot < 4; ++slot) {
      CDialog* window = m_pWindow->GetWindow(slot);
      ids.push_back(window ? window->GetID() : 0);
    }
    return ids;
  };
  std::pair<int32_t, int32_t> moved{0, 0};
  int32_t section = 0;
  // When the help-text state is first reached, the section is set and a script is pushed that
  // closes the combo window, opens two windows and moves a control.
  m_pPilot->When([&] { return m_pWindow && m_pWindow->GetState() == CASHIER_STATE_HELPTEXTS; },
                 [&] {
                   seen.push_back(slots());
                   // The section set here is the one whose button the pushed record selects in
                   // IDG_NAVIGATION.
                   m_pWindow->SetNavigationSection(CASHIER_SECTION_WITHDRAW);
                   Push("CloseWindows = IDW_COMBO\nWindows = IDW_SMALL, IDW_INFO\nMove = IDS_SMALL, 33, 44");
                 },
                 "the server's script");
  // Slot 2 filled means the windows opened by the script stand.
  m_pPilot->When([&] { return m_pWindow->GetWindow(2) != nullptr; },
                 [&] {
                   seen.push_back(slots());
                   if (CControlBase* c = m_pWindow->FindControlByName("IDS_SMALL")) c->GetPos(moved.first, moved.second);
                   CControlBase* group = m_pWindow->FindControlByName("IDG_NAVIGATION");
                   section = group ? group->GetSelected() : 0;
                   // The second script closes both windows and quits, which ends the window
                   // object.
                   Push("CloseWindows = IDW_INFO, IDW_SMALL\nQuit");
                 },
                 "the second script");
  m_pPilot->Press(CASHIER_LEAVE_WINDOW, CASHIER_LEAVE_BUTTON);
  ASSERT_TRUE(RunToTheEnd());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::vector<int32_t>{1000, 1100, 0, 0}));
  // After the script 1400 and 1300 take slots 1 and 2, where slot 1 held 1100 before.
  EXPECT_EQ(seen[1], (std::vector<int32_t>{1000, 1400, 1300, 0}));
  EXPECT_EQ(moved, std::make_pair(33, 44));
  EXPECT_EQ(section, 1003) << "a record selects the navigation section's button";
  EXPECT_EQ(m_pApp->GetRunState(), CASHIER_RUN_QUIT) << "Quit closed the window object";
  EXPECT_EQ(m_pApp->GetCashierWindow(), nullptr);
}

TEST_F(CashierWindowRoad, AnUnansweredRequestTimesOutOnTheTestClockAcrossItsWrap) {
  // The clock wraps while the start-up requests wait.
  m_Clock.Set(0xFFFFFFFFu - 2000);
  StartCashier(Credentials());
  uint32_t sent = 0, timedOut = 0;
  // Notes the clock when the request wait is first seen and when the time-out box first appears.
  m_BeforeCall = [&] {
    if (!m_pWindow) return;
    if (!sent && m_pWindow->IsRequestWaiting()) sent = m_Clock.Now();
    if (!timedOut && !RecordedBoxes().empty() && RecordedBoxes().back().m_Text == "RequestTimedOut")
      timedOut = m_Clock.Now();
  };
  EndWhen([&] { return timedOut != 0; });
  ASSERT_TRUE(RunToTheEnd(4000));
  ASSERT_NE(sent, 0u);
  // Unsigned subtraction gives the span across the wrap: a send 100 ms before the wrap and a
  // time-out at 4950 after it give 5050.
  const uint32_t waited = timedOut - sent;
  EXPECT_GT(waited, 5000u);
  // The time-out is checked only on calls, so it shows a few frames after the 5000 ms mark.
  EXPECT_LT(waited, 5000u + 200u) << "a few frames after the time-out";
  // No text codes arrive, so "Start" is never shown.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Init", "RequestTimedOut"}));
}

TEST_F(CashierWindowRoad, AnyRecordEndsTheWaitEvenWhenItIsNoAnswer) {
  StartCashier(Credentials());
  uint32_t shown = 0;
  bool waitedBefore = false;
  // The record is pushed while the start-up requests wait, and it answers none of them.
  m_pPilot->When([&] { return m_pWindow && m_pWindow->IsRequestWaiting(); },
                 [&] {
                   waitedBefore = true;
                   Push("ShowMessage = \"pushed\"");
                 },
                 "a record that answers nothing");
  m_pPilot->When([&] { return !RecordedBoxes().empty() && RecordedBoxes().back().m_Text == "pushed"; },
                 [&] { shown = m_Clock.Now(); }, "the record's script");
  // Well past the time-out of the start-up requests.
  EndWhen([&] { return shown && m_Clock.Now() - shown > 2 * m_pWindow->GetTimeoutMs(); });
  ASSERT_TRUE(RunToTheEnd(4000));
  EXPECT_TRUE(waitedBefore);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Init", "pushed"})) << "no time-out after the record";
}

TEST_F(CashierWindowRoad, AServerMessageShowsAtTheNextTimerTick) {
  StartCashier(Credentials());
  uint32_t pending = 0, shown = 0;
  m_pPilot->When([&] { return m_pWindow && m_pWindow->GetState() == CASHIER_STATE_TEXTCODES; },
                 [&] {
                   // The raw bytes go down the link as a server message, not as a cashier record.
                   ASSERT_TRUE(m_Process.Order("raw " + Hex(std::string("Msg\x07\x03Server news\x01xHello player"))));
                   CCommRemoteClient* link = m_pApp->GetLink();
                   // The link is pumped until the application holds the message as pending; the
                   // clock at that moment starts the measurement.
                   EXPECT_TRUE(RunUntil([&] { return m_pApp->GetPendingMessage().m_Pending == 1; },
                                        [link] { link->NonBlockedHandler(); }));
                   pending = m_Clock.Now();
                 },
                 "the message");
  m_BeforeCall = [&] {
    // The message window appears only at a later timer tick, so it is looked for before each call.
    if (pending && !shown && ServerMessageWindow()) shown = m_Clock.Now();
  };
  EndWhen([&] { return shown != 0; });
  ASSERT_TRUE(RunToTheEnd());
  // From pending to shown takes at most one timer period plus two frames.
  EXPECT_LE(shown - pending, APPLICATION_TIMER_PERIOD + 2 * CASHIER_FRAME_TIME);
  CDialog* window = ServerMessageWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetTextBuffer(MESSAGE_WINDOW_TITLE, 0), "Server news");
  EXPECT_STREQ(window->GetTextBuffer(MESSAGE_WINDOW_TEXT, 0), "Hello player");
}

class CashierTransferRoad : public CashierWindowRoad {
 protected:
  // Text codes with a security-code amount and the deposit window as a transfer window.
  static std::string DepositStartupReply() {
    // Like StartupReply, but the text codes carry values and TransferInfo lists IDW_DEPOSIT, which
    // the test expects to make the deposit window a transfer window; the chunks close innermost
    // first, and the last ExitChunk leaves the cashier chunk.
    return Record([](CKCBL& r) {
      r.NewChunk(KSTRING, CASHIER_CHUNK_NAME, KSTRING, CASHIER_CHUNK_KIND, KLONG, kLogin, KLONG, 0, KEND);
      r.NewChunk(KSTRING, "TextCodes", KEND);
      r.NewItem("SecCodeAmount", KSTRING, "100", KEND);
      r.NewItem("UserEmail", KSTRING, "bob@example.org", KEND);
      r.ExitChunk();
      r.NewChunk(KSTRING, "TransferInfo", KEND);
      r.NewChunk(KSTRING, "IDW_DEPOSIT", KEND);
      r.ExitChunk();
      r.ExitChunk();
      r.ExitChunk();
    });
  }
  static constexpr int32_t kDeposit = 1210;
  // The deposit window in the deposit section: the player fills each control.
  void FillTheDeposit() {
    // The section is set while the text codes are awaited, before the deposit window opens and
    // fills its methods box.
    m_pPilot->When([this] { return m_pWindow && m_pWindow->GetState() == CASHIER_STATE_TEXTCODES; },
                   [this] { m_pWindow->SetNavigationSection(CASHIER_SECTION_DEPOSIT); }, "the deposit section");
    m_pPilot->SetText(kDeposit, Id("IDE_AMOUNT"), "12.50")
        .SetText(kDeposit, Id("IDE_PIN"), kPin)
        .SetText(kDeposit, Id("IDE_NAME"), "Bob")
        .Do(kDeposit, [this](CDialog& d) {
          // Entry 3 of the currency box is sent as GBP.
          d.GetCtrl(Id("IDC_CURRENCY"))->SetSelected(3);
          dynamic_cast<CMultiEdit*>(d.GetCtrl(Id("IDM_NOTE")))->SetTextBuffer("a note", 0);
          d.GetCtrl(Id("IDG_SPEED"))->SetSelected(Id("IDB_SLOW"));
          d.GetCtrl(Id("IDK_TERMS"))->SetState(XGUI_CHECKED);
        });
  }
  // The fixture script's defines of the deposit window.
  static int32_t Id(const std::string& name) {
    static const std::map<std::string, int32_t> ids = {
        {"IDE_AMOUNT", 1200},   {"IDB_SEND", 1203},     {"IDE_PIN", 1204},   {"IDE_NAME", 1205},
        {"IDC_CURRENCY", 1206}, {"IDM_NOTE", 1211},     {"IDG_SPEED", 1212}, {"IDB_SLOW", 1214},
        {"IDK_TERMS", 1215},    {"IDS_DEPOSIT_HELP", 1216}, {"IDC_METHODS", 1217},
        {"IDW_DLOCALBANK", 1700}, {"IDE_GC_CITY", 1707},    {"IDE_GC_ACCOUNTNO", 1709},
        {"IDW_DLOCALBANK_CONFIRM", 1750}, {"IDE_GC_DEPOSITREFNO", 1751}, {"IDB_LOCALBANKTRANSFER_GETREFNO", 1752}};
    // at throws for a name missing from this table.
    return ids.at(name);
  }
  // The "ReqTransfer" chunks the fake received, each as its items "keyword = value".
  std::vector<std::vector<std::string>> Transfers() {
    std::vector<std::vector<std::string>> transfers;
    for (const std::string& text : ProcessRecords()) {
      CKCBL record;
      // Records that do not parse, or lack the cashier chunk or a ReqTransfer chunk, are left out.
      if (!record.Import(text.c_str(), static_cast<int32_t>(text.size()))) continue;
      record.MainChunk();
      record.FirstItem();
      if (!record.FindSubChunk(CASHIER_CHUNK_NAME, CASHIER_CHUNK_KIND) || !record.EnterChunk()) continue;
      record.FirstItem();
      if (!record.FindSubChunk("ReqTransfer") || !record.EnterChunk()) continue;
      std::vector<std::string> items;
      for (bool more = record.FirstItem(); more; more = record.NextItem(0))
        items.push_back(std::string(record.GetKeyword()) + " = " + (record.GetString(0) ? record.GetString(0) : ""));
      record.ExitChunk();
      // After leaving the chunk the record stands on the ReqTransfer item, whose second string is
      // the window name; it goes first in the list.
      items.insert(items.begin(), std::string("window = ") + (record.GetString(1) ? record.GetString(1) : ""));
      transfers.push_back(items);
    }
    return transfers;
  }
  static constexpr const char* kPin = "4711";
};

TEST_F(CashierTransferRoad, TheSendButtonSendsTheWindowsValuesOnceAndNothingSendsThemAgain) {
  Answer(HelpTextReply(true), DepositStartupReply());
  StartCashier(Credentials());
  std::string helpShown, methods;
  FillTheDeposit();
  m_pPilot->Do(kDeposit, [&](CDialog& d) {
    // Read once the deposit window stands, before the send.
    helpShown = d.GetTextBuffer(Id("IDS_DEPOSIT_HELP"), 0);
    auto* box = dynamic_cast<CCombobox*>(d.GetCtrl(Id("IDC_METHODS")));
    // The methods box must hold exactly one entry for its text to be taken.
    methods = box && box->GetNumEntries() == 1 ? box->GetEntry(1)->GetTextBuffer(0) : "";
  });
  m_pPilot->Press(kDeposit, Id("IDB_SEND"));
  // The request waits for an answer that never comes: the time-out, and then a while more.
  EndWhen([&] {
    const auto texts = BoxTexts();
    return std::find(texts.begin(), texts.end(), "RequestTimedOut") != texts.end();
  });
  // 6000 leaves the run room to pass the 5000 ms time-out after the press.
  ASSERT_TRUE(RunToTheEnd(6000)) << Describe();
  EXPECT_EQ(helpShown, "Enter the amount to deposit.\n\n");
  EXPECT_EQ(methods, "Deposit") << "offered: a transfer exists and the section is deposits";
  // The fake receives records in real time, so this waits until the transfer has arrived.
  EXPECT_TRUE(RunUntil([this] { return !Transfers().empty(); }, [] {}));
  // The PIN is sent as the MD5 digest of its text, computed here by the Python tool from its hex
  // form.
  const std::vector<std::string> digest = RunPythonTool("md5hex.py", Hex(kPin) + "\n");
  ASSERT_EQ(digest.size(), 1u);
  const std::vector<std::vector<std::string>> transfers = Transfers();
  ASSERT_EQ(transfers.size(), 1u) << "one press, one request; the time-out sends nothing";
  // The window name comes first, then each control by name: the currency and the speed button go
  // by entry text and button name, the check box by its state value and the methods box by its
  // entry.
  EXPECT_EQ(transfers[0], (std::vector<std::string>{"window = IDW_DEPOSIT", "IDE_AMOUNT = 12.50",
                                                    "IDE_PIN = " + digest[0], "IDE_NAME = Bob",
                                                    "IDC_CURRENCY = GBP", "IDM_NOTE = a note",
                                                    "IDG_SPEED = IDB_SLOW", "IDK_TERMS = 6", "IDC_METHODS = Deposit"}));
}

TEST_F(CashierTransferRoad, TheValuesSurviveAMoveToAnotherWindowAndBack) {
  Answer(HelpTextReply(true), DepositStartupReply());
  StartCashier(Credentials());
  FillTheDeposit();
  int32_t step = 0;
  std::vector<std::string> back;
  // step turns 1 once the pilot reaches the deposit window, after the fills that FillTheDeposit
  // queued.
  m_pPilot->Do(kDeposit, [&](CDialog&) { step = 1; });
  EndWhen([&] {
    CDialog* window = m_pWindow ? m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT) : nullptr;
    if (!step || !window || m_pWindow->GetState() != CASHIER_STATE_IDLE) return false;
    if (step == 1 && window->GetID() == kDeposit) {
      // Going through the help-text state with another id makes the handler replace the foreground
      // window.
      m_pWindow->SetForegroundWindowId(1300);
      m_pWindow->SetState(CASHIER_STATE_HELPTEXTS);
      step = 2;
    } else if (step == 2 && window->GetID() == 1300) {
      m_pWindow->SetForegroundWindowId(kDeposit);
      m_pWindow->SetState(CASHIER_STATE_HELPTEXTS);
      step = 3;
    } else if (step == 3 && window->GetID() == kDeposit) {
      // Read from the reopened deposit window, with the choices turned into texts for one
      // comparison.
      for (const char* name : {"IDE_AMOUNT", "IDE_PIN", "IDE_NAME"}) back.push_back(window->GetTextBuffer(Id(name), 0));
      back.push_back(std::to_string(window->GetCtrl(Id("IDC_CURRENCY"))->GetSelected()));
      back.push_back(std::to_string(window->GetCtrl(Id("IDG_SPEED"))->GetSelected() == Id("IDB_SLOW")));
      back.push_back(std::to_string(window->GetCtrl(Id("IDK_TERMS"))->GetState() == XGUI_CHECKED));
      return true;
    }
    return false;
  });
  ASSERT_TRUE(RunToTheEnd(4000)) << Describe();
  // Hashed: the digest of the empty text. The amount is not persistent; a check box is not put back.
  EXPECT_EQ(back, (std::vector<std::string>{"", "d41d8cd98f00b204e9800998ecf8427e", "Bob", "3", "1", "0"}));
}

TEST_F(CashierTransferRoad, TheReferenceNumberFillsTheConfirmWindowSendsAndWritesThePage) {
  namespace fs = std::filesystem;
  // The template is copied into the temporary folder, so the page is written there and the
  // distribution folder stays untouched.
  fs::create_directories(m_Folder.File("help"));
  fs::copy_file(std::string(VorrinDistDir()) + "/help/gcdeposittemplate.html", m_Folder.File("help/gcdeposittemplate.html"));
  Answer(HelpTextReply(true), DepositStartupReply());
  StartCashier(Credentials());
  const std::string reference = Reply([](CKCBL& r) {
    r.NewChunk(KSTRING, "GlobalCollectRefNo", KEND);
    r.NewItem("RefNo", KSTRING, "GC-4711-0815", KEND);
    r.ExitChunk();
  });
  m_pPilot->SetText(kDeposit, Id("IDE_AMOUNT"), "250");
  // Once the window object is idle, a pushed script opens the two local bank windows.
  m_pPilot->When([this] { return m_pWindow->GetState() == CASHIER_STATE_IDLE; },
                 [this] { Push("Windows = IDW_DLOCALBANK, IDW_DLOCALBANK_CONFIRM"); }, "the local bank windows");
  m_pPilot->SetText(Id("IDW_DLOCALBANK"), Id("IDE_GC_CITY"), "Graz");
  m_pPilot->SetText(Id("IDW_DLOCALBANK"), Id("IDE_GC_ACCOUNTNO"), "AT61 1904 3002 3457 3201");
  // StoreLocalBankValues keeps the city and account number typed above for the page; NewTransfer
  // then sends the confirm window.
  m_pPilot->When([] { return true; },
                 [this] { Push("StoreLocalBankValues\nNewTransfer = IDW_DLOCALBANK_CONFIRM"); }, "the stored values");
  m_pPilot->When([] { return true; },
                 [&] {
                   // The reference number reply is pushed as if the server answered the transfer.
                   ASSERT_TRUE(m_Process.Order("push " + Hex(reference)));
                   WaitForARecord();
                 },
                 "the reference number");
  std::string shown;
  int32_t buttonState = 0;
  EndWhen([&] {
    CDialog* confirm = m_pWindow->FindWindow(Id("IDW_DLOCALBANK_CONFIRM"));
    const char* text = confirm ? confirm->GetTextBuffer(Id("IDE_GC_DEPOSITREFNO"), 0) : nullptr;
    // The run ends only once the confirm window's reference number field holds text.
    if (!text || !*text) return false;
    shown = text;
    buttonState = confirm->GetCtrl(Id("IDB_LOCALBANKTRANSFER_GETREFNO"))->GetState();
    return true;
  });
  ASSERT_TRUE(RunToTheEnd(4000)) << Describe();
  EXPECT_EQ(shown, "GC-4711-0815");
  // The button that asks for a reference number is disabled once one is shown.
  EXPECT_EQ(buttonState, XGUI_DISABLED);
  const auto boxes = BoxTexts();
  // Exactly one "SendTransfer" box: the reply did not cause a second send.
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "SendTransfer"), 1);
  EXPECT_TRUE(RunUntil([this] { return !Transfers().empty(); }, [] {}));
  // The transfer holds only the confirm window's reference number field.
  EXPECT_EQ(Transfers(), (std::vector<std::vector<std::string>>{
                             {"window = IDW_DLOCALBANK_CONFIRM", "IDE_GC_DEPOSITREFNO = GC-4711-0815"}}));
  const std::string page = ReadWholeFile(m_Folder.File("help/gcdepositinfo.html"));
  // The page holds the reference number, the stored city and account and the amount with two
  // decimals; "</html>" shows it was written to its end.
  for (const char* shownOnThePage : {"<td>GC-4711-0815</td>", "<td>Graz</td>", "<td>AT61 1904 3002 3457 3201</td>",
                                     "<td>250.00</td>", "</html>"})
    EXPECT_NE(page.find(shownOnThePage), std::string::npos) << shownOnThePage;
  EXPECT_EQ(page.find('%'), std::string::npos) << "every placeholder replaced";
  // The page is written only into the temporary folder, beside the copied template.
  EXPECT_FALSE(fs::exists(std::string(VorrinDistDir()) + "/help/gcdepositinfo.html"));
}

TEST_F(CashierTransferRoad, ALinkLostAfterTheSendSendsNothingAgain) {
  Answer(HelpTextReply(true), DepositStartupReply());
  StartCashier(Credentials());
  FillTheDeposit();
  m_pPilot->Press(kDeposit, Id("IDB_SEND"));
  m_pPilot->When([this] { return !Transfers().empty(); },
                 [this] {
                   // The fake closes the link once the transfer has arrived, and the handler is
                   // pumped until it returns 0.
                   ASSERT_TRUE(m_Process.Order("close"));
                   RunUntil([this] { return !m_pApp->GetLink()->NonBlockedHandler(); }, [] {});
                 },
                 "the lost link");
  m_pPilot->Press(CASHIER_LEAVE_WINDOW, CASHIER_LEAVE_BUTTON);
  ASSERT_TRUE(RunToTheEnd(6000)) << Describe();
  // The leave press still ends the run in the quit state.
  EXPECT_EQ(m_pApp->GetRunState(), CASHIER_RUN_QUIT);
  EXPECT_EQ(Transfers().size(), 1u) << "neither the lost link nor a time-out after it sends again";
}


class CashierListsRoad : public CashierWindowRoad {
 protected:
  // The start-up reply with the text codes, a transfer window and every list of cards and banks.
  static std::string ListsStartupReply() {
    // The start-up reply as KCBL text: server year 2026 with CardExpireYears 2, two card types,
    // two registered cards, one registered wire bank, two bank countries and two collection
    // accounts.
    return PacketText(
           "{ = TextCodes\n    ServerYear = 2026\n    CardExpireYears = 2\n}\n"
           "{ = TransferInfo\n{ = IDW_DEPOSIT\n}\n}\n"
           "{ = CardTypes\n    Type = Visa, FALSE, TRUE\n    Type = Master, TRUE, FALSE\n}\n"
           "{ = ReggedCreditcards\n"
           "{ = \"Visa 1111\", 17, 2030, 05, 2021, 01, TRUE\n    IDE_CARDNUMBER = \"4111 1111 1111 1111\"\n"
           "    IDS_CARDTYPE = Visa\n}\n"
           "{ = \"Master 5555\", 18, 2027, 01, 2022, 05, TRUE\n    IDS_CARDTYPE = Master\n}\n}\n"
           "{ = ReggedWirebanks\n{ = \"Home bank\", 3\n    IDE_WIREACCOUNT = \"AT61 1904\"\n}\n}\n"
           "{ = FoundBankCountries\n    Country = Austria, 3\n    Country = \"United States\", 2\n}\n"
           "{ = GlobalCollectAccounts\n    Account = AT, \"Bank Austria\", Wien, \"AT12 3456\", SP1, BKAUATWW, EUR\n"
           "    Account = DE, \"Deutsche Bank\", Berlin, \"DE89 3704\", SP2, DEUTDEFF, EUR\n}\n");
  }
  static std::string FoundBanksReply() {
    // The reply to ReqWireBankByCode: code type 2 and two banks with their address fields, the
    // second with more fields than the first.
    return PacketText(
           "{ = FoundBanks\n    CodeType = 2\n"
           "{ = \"First Bank\"\n    IDE_ADDWIREBANKADDRESS = \"1 Bank Road\"\n    IDE_ADDWIREBANKZIP = 10001\n"
           "    IDE_ADDWIREBANKCITY = \"New York\"\n}\n"
           "{ = \"Second Bank\"\n    IDE_ADDWIREBANKADDRESS = \"2 Money Lane\"\n    IDE_ADDWIREBANKZIP = 60601\n"
           "    IDE_ADDWIREBANKCITY = Chicago\n    IDE_ADDWIREBANKSTATE = IL\n    ; no field\n"
           "    IDE_ADDWIREBANKFUNDSTATUS = open\n    IDE_ADDWIREBANKSWIFTNO = SECOUS44\n"
           "    IDE_ADDWIREBANKABAROUTINGNO = 071000013\n}\n}\n");
  }
  // The id of a name of the staged fixture script (read before the cashier is).
  int32_t Res(const char* name) {
    // The fixture script is loaded on first use and kept for later look-ups.
    if (!m_pFixture) {
      m_pFixture = std::make_unique<CResData>();
      EXPECT_EQ(m_pFixture->Load(CASHIER_WINDOW_SCRIPT), 1);
    }
    int32_t id = 0;
    // A name missing from the script fails the test and gives 0.
    EXPECT_EQ(m_pFixture->GetResId(name, &id), 1) << name;
    return id;
  }
  std::unique_ptr<CResData> m_pFixture;
  std::vector<std::string> Entries(const char* window, const char* box) {
    std::vector<std::string> texts;
    CControlBase* control = m_pWindow->FindWindowControl(window, box);
    auto* combo = dynamic_cast<CCombobox*>(control);
    auto* list = dynamic_cast<CListbox*>(control);
    // Comboboxes and listboxes number their entries from 1; any other control, or none, gives an
    // empty list.
    const int32_t count = combo ? combo->GetNumEntries() : list ? list->GetNumRows() : 0;
    for (int32_t n = 1; n <= count; ++n) {
      const char* text = (combo ? combo->GetEntry(n) : list->GetRow(n))->GetTextBuffer(0);
      texts.push_back(text ? text : "");
    }
    return texts;
  }
  std::string Shown(const char* window, const char* control) {
    CControlBase* c = m_pWindow->FindWindowControl(window, control);
    const char* text = c ? c->GetTextBuffer(0) : nullptr;
    return text ? text : "<none>";
  }
  // The values of the first item of that name the fake received in a cashier packet.
  std::vector<std::string> SentValues(const char* item) {
    for (const std::string& text : ProcessRecords()) {
      CKCBL record;
      // Returns at the first record whose cashier chunk holds the item, with its strings in order.
      if (!record.Import(text.c_str(), static_cast<int32_t>(text.size())) || !record.MainChunk() ||
          !record.FirstItem() || !record.FindSubChunk(CASHIER_CHUNK_NAME, CASHIER_CHUNK_KIND) || !record.EnterChunk())
        continue;
      record.FirstItem();
      if (!record.FindItem(item)) continue;
      std::vector<std::string> values;
      for (int32_t i = 0; i < record.GetNumStrings(); ++i) values.emplace_back(record.GetString(i));
      return values;
    }
    return {};
  }
};

TEST_F(CashierListsRoad, TheListsFillTheirBoxesAndABankSearchShowsTheBankChosen) {
  Answer(HelpTextReply(true), ListsStartupReply());
  // The fake answers a bank search with FoundBanksReply.
  ASSERT_TRUE(m_Process.Order("cashier ReqWireBankByCode " + Hex(FoundBanksReply())));
  StartCashier(Credentials());
  std::map<std::string, std::vector<std::string>> boxes;
  // Once the deposit window stands idle, a pushed script opens the list windows.
  m_pPilot->When([this] { return ForegroundId() == 1210 && m_pWindow->GetState() == CASHIER_STATE_IDLE; },
                 [this] { Push("Windows = IDW_CARDS, IDW_CHANGECC, IDW_WIREBANKS, IDW_BOXES, IDW_COLLECT"); },
                 "the list windows");
  // The boxes are read once IDW_COLLECT, the last of the list windows, stands.
  m_pPilot->Do(Res("IDW_COLLECT"), [&](CDialog&) {
    boxes["cards"] = Entries("IDW_CARDS", "IDC_REGGEDCARDS");
    boxes["types"] = Entries("IDW_BOXES", "IDC_CARDTYPES");
    boxes["banks"] = Entries("IDW_WIREBANKS", "IDC_WIREBANKS");
    boxes["collection"] = Entries("IDW_COLLECT", "IDC_COLLECTCOUNTRIES");
  });
  m_pPilot->Do(Res("IDW_CARDS"), [this](CDialog& d) { d.GetCtrl(Res("IDC_REGGEDCARDS"))->SetSelected(1); }, "a card");
  // ChangeCreditcard fills the change window from the card selected in IDC_REGGEDCARDS.
  m_pPilot->When([] { return true; }, [this] { Push("ChangeCreditcard = IDC_REGGEDCARDS"); }, "the change");
  std::vector<std::string> changed;
  // The change window shows the selected card's name once the script has run.
  m_pPilot->When([this] { return Shown("IDW_CHANGECC", "IDE_CHANGECARDNAME") == "Visa 1111"; },
                 [&] {
                   changed = {Shown("IDW_CHANGECC", "IDE_CARDNAMEOLD"), Shown("IDW_CHANGECC", "IDE_CARDNUMBER")};
                   boxes["expiry"] = Entries("IDW_CHANGECC", "IDC_CHANGECARDEXPYEAR");
                   boxes["from"] = Entries("IDW_CHANGECC", "IDC_CHANGECARDFROMYEAR");
                   Push("CloseWindows = IDW_CARDS, IDW_CHANGECC, IDW_WIREBANKS, IDW_BOXES, IDW_COLLECT\n"
                        "Windows = IDW_ADDWIREBANK, IDW_SELECTWIREBANK");
                 },
                 "the change window");
  m_pPilot->Do(Res("IDW_ADDWIREBANK"), [&](CDialog& d) {
    boxes["countries"] = Entries("IDW_ADDWIREBANK", "IDC_ADDWIREBANKCOUNTRIES");
    // Country entry 2, "United States", is selected, and the search sends it as its third value.
    d.GetCtrl(1381)->SetSelected(2);
    d.GetCtrl(1382)->SetSelected(1384);
  });
  m_pPilot->SetText(Res("IDW_ADDWIREBANK"), Res("IDE_ADDWIREBANKCODE"), "071000013");
  // Pressing search sends ReqWireBankByCode with the code typed above.
  m_pPilot->Press(Res("IDW_ADDWIREBANK"), Res("IDB_SEARCHBYBANKCODE"));
  // While the search waits, the answer is pumped into the node.
  m_pPilot->When([this] { return m_pWindow->IsRequestWaiting() != 0; }, [this] { WaitForARecord(); }, "the banks found");
  std::vector<std::string> found;
  // Two entries in the bank list mean the answer was read; the first bank is then shown in the add
  // window.
  m_pPilot->When([this] { return Entries("IDW_SELECTWIREBANK", "IDLB_BANKNAMES").size() == 2; },
                 [&] {
                   found = {Shown("IDW_SELECTWIREBANK", "IDS_SELBANKCODETYPE"),
                            Shown("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCITY")};
                   boxes["found"] = Entries("IDW_SELECTWIREBANK", "IDLB_BANKNAMES");
                 },
                 "the list of banks");
  m_pPilot->Do(Res("IDW_SELECTWIREBANK"),
               [this](CDialog& d) { dynamic_cast<CListbox*>(d.GetCtrl(Res("IDLB_BANKNAMES")))->SetSelected(2, 1); },
               "the second bank");
  // GetSelectedWirebank copies the bank selected in the list into the add window.
  m_pPilot->When([] { return true; }, [this] { Push("GetSelectedWirebank"); }, "the chosen bank");
  std::vector<std::string> chosen;
  int32_t cityState = 0, registerState = 0;
  EndWhen([&] {
    if (Shown("IDW_ADDWIREBANK", "IDE_ADDWIREBANKNAME") != "Second Bank") return false;
    chosen = {Shown("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCITY"), Shown("IDW_ADDWIREBANK", "IDE_ADDWIREBANKZIP"),
              Shown("IDW_ADDWIREBANK", "IDE_ADDWIREBANKSTATE"), Shown("IDW_ADDWIREBANK", "IDE_ADDWIREBANKFUNDSTATUS"),
              Shown("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCODE")};
    cityState = m_pWindow->FindWindowControl("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCITY")->GetState();
    registerState = m_pWindow->FindWindowControl("IDW_ADDWIREBANK", "IDB_REGISTERNEWWIREBANK")->GetState();
    return true;
  });
  ASSERT_TRUE(RunToTheEnd(4000)) << Describe();
  EXPECT_EQ(boxes["cards"], (std::vector<std::string>{"Visa 1111", "Master 5555"}));
  EXPECT_EQ(boxes["types"], (std::vector<std::string>{"Visa", "Master"}));
  EXPECT_EQ(boxes["banks"], std::vector<std::string>{"Home bank"});
  EXPECT_EQ(boxes["collection"], (std::vector<std::string>{"AT", "DE"}));
  EXPECT_EQ(boxes["countries"], (std::vector<std::string>{"Austria", "United States"}));
  EXPECT_EQ(changed, (std::vector<std::string>{"Visa 1111", "4111 1111 1111 1111"}));
  // Three years from server year 2026 with CardExpireYears 2, 2026 to 2028, and the registered
  // card's 2030 after them.
  EXPECT_EQ(boxes["expiry"], (std::vector<std::string>{"2026", "2027", "2028", "2030"})) << "the card's year added";
  EXPECT_EQ(boxes["from"], (std::vector<std::string>{"2023", "2024", "2025", "2026"})) << "valid-from not added";
  // The code type, the typed code and the selected country, in that order.
  EXPECT_EQ(SentValues("ReqWireBankByCode"), (std::vector<std::string>{"2", "071000013", "United States"}));
  EXPECT_EQ(boxes["found"], (std::vector<std::string>{"First Bank", "Second Bank"}));
  EXPECT_EQ(found, (std::vector<std::string>{"ABA routing number: ", "New York"})) << "the first bank shown";
  EXPECT_EQ(chosen, (std::vector<std::string>{"Chicago", "60601", "IL", "open", "071000013"}));
  // Once a bank is chosen, its city field is disabled.
  EXPECT_EQ(cityState, XGUI_DISABLED);
  EXPECT_EQ(registerState, 19);
}

}  // namespace
