// The shipped cashier script, whole, against the fake cashier process: every script the cashier
// runs by name and every button's script is there and every window opens; a player deposits
// 10.00 with a registered card and reads the server's answer in the result window; the logs of
// that run hold none of the player's secrets; Back of the leave question returns to the cashier.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cashierpacket.h"
#include "cashierwindow.h"
#include "messagewindows.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "roadfixture.h"
#include "scriptfixture.h"
#include "support/comm/fakecashier.h"
#include "support/controlreaders.h"
#include "support/tables.h"
#include "support/testpaths.h"

namespace {

constexpr int32_t kLogin = 4711;

// The names of the chunks of that kind in the script ("Window" chunks by their window name).
std::vector<std::string> ChunkNames(CResData& res, const char* kind) {
  std::vector<std::string> names;
  res.MainChunk();
  for (bool more = res.FirstItem(); more; more = res.NextItem(0)) {
    const char* first = res.GetString(0);
    if (res.ItemType() == 2 && first && std::string(first) == kind && res.GetString(1)) names.push_back(res.GetString(1));
  }
  return names;
}

TEST(CashierShippedScript, EveryScriptTheCashierRunsByNameIsThere) {
  CResData res;
  ASSERT_EQ(res.Load(ShippedCashierScript().c_str()), 1);
  ASSERT_EQ(res.EnterDataChunk(), 1);
  res.FirstItem();
  ASSERT_EQ(res.FindSubChunk("Scripts"), 1);
  ASSERT_EQ(res.EnterChunk(), 1);
  for (const char* name :
       {"Init", "Start", "RequestTimedOut", "RequestDataStart", "RequestDataEnd", "ReqestLog", "InitDepositLocalBank",
        "GetReversalList", "ReversalListReceived", "ShowWithdrawalWarning", "UnderSecuritLimit", "OverSecuritLimit",
        "SetCCAmount_enablemode", "SetCCAmount_disablemode", "SetWBAmount_enablemode", "SetWBAmount_disablemode",
        "SetRA_enablemode", "SetRA_disablemode", "SetRA_SWIFTonly", "SetRA_ABAROUTINGonly", "SetRA_SORTINGCODEonly",
        "SetRA_BLZonly", "SetRA_selectable", "SelBanks_SetSWIFT", "SelBanks_SetABA", "SelBanks_SetSORTING",
        "ShowDepositCCIssueDate", "HideDepositCCIssueDate", "ShowDepositCCIssueNumber", "HideDepositCCIssueNumber",
        "ShowAddCCIssueDate", "HideAddCCIssueDate", "ShowAddCCIssueNumber", "HideAddCCIssueNumber",
        "ShowChangeCCIssueDate", "HideChangeCCIssueDate", "ShowChangeCCIssueNumber", "HideChangeCCIssueNumber",
        "ShowPayPalPage", "ShowNetellerPage", "ReverseOrder", "ReverseOrderDone", "ReverseAllOrdersDone",
        "SendTransfer", "IDB_RA_SWIFT", "IDB_RA_ABA", "IDB_RA_SORTING", "IDB_RA_BLZ"}) {
    res.FirstItem();
    EXPECT_EQ(res.FindSubChunk(name), 1) << name;
  }
}

// The toolkit names its title bar, close box, frame and static 1001 to 1004: a name of the script
// with one of those numbers is looked up as the toolkit's (a press on it runs no script).
TEST(CashierShippedScript, NoNameTakesTheToolkitsOwnNumbers) {
  CKCBL res;
  ASSERT_EQ(res.Load(ShippedCashierScript().c_str()), 1);
  res.MainChunk();
  res.FirstItem();
  ASSERT_EQ(res.FindSubChunk("Defines"), 1);
  ASSERT_EQ(res.EnterChunk(), 1);
  int32_t names = 0;
  for (bool more = res.FirstItem(); more; more = res.NextItem(0)) {
    int32_t id = 0;
    if (res.IsComment() || !res.GetLong(0, &id)) continue;
    ++names;
    EXPECT_TRUE(id < 1001 || id > 1004) << res.GetKeyword() << " = " << id;
  }
  EXPECT_GT(names, 200);
}

// Every button of every window runs a script of its name or opens the window of its number; each
// window is made from the script without a complaint.
class CashierShippedWindows : public CCashierTest {
 protected:
  void SetUp() override {
    CCashierTest::SetUp();
    StageShippedCashierFiles(m_Folder.Path());
    m_pWindow = std::make_unique<CCashierWindow>();
    ASSERT_EQ(m_pWindow->Setup(CASHIER_WINDOW_SCRIPT, nullptr, kLogin, "VOR"), 1);
    RecordedBoxes().clear();
  }
  void TearDown() override {
    m_pWindow.reset();
    CCashierTest::TearDown();
  }
  std::unique_ptr<CCashierWindow> m_pWindow;
  CBoxRecorder m_Boxes;
};

TEST_F(CashierShippedWindows, EachWindowOpensAndEachButtonDoesSomething) {
  CResData res;
  ASSERT_EQ(res.Load(m_Folder.File("xrs/cashier.xrs").c_str()), 1);
  const std::vector<std::string> windows = ChunkNames(res, "Window");
  EXPECT_EQ(windows.size(), 22u);
  int32_t buttons = 0;
  for (const std::string& name : windows) {
    SCOPED_TRACE(name);
    int32_t id = 0;
    ASSERT_EQ(res.GetResId(name.c_str(), &id), 1);
    EXPECT_EQ(m_pWindow->WindowSectionExists(id), 1);
    CDialog window;
    ASSERT_EQ(window.Create(&res, id, nullptr, DIALOG_HIDDEN, nullptr), 1);
    for (int32_t more = window.First(); more; more = window.Next()) {
      const TGuiCtrl* control = window.CurrentGuiCtrl();
      if (!control || control->m_Type != GUITYPE_BUTTON) continue;
      const char* button = res.GetResName(control->m_Id);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(m_pWindow->ScriptExists(button) || m_pWindow->WindowSectionExists(control->m_Id)) << button;
      ++buttons;
    }
  }
  EXPECT_EQ(buttons, 37) << "every button of the script seen";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}


// The road with the shipped script: the fake answers the start-up requests with a registered card
// and the help texts of the deposit window, and each "ReqTransfer" with the result script.
class CashierShippedRoad : public CCashierRoadTest {
 protected:
  void SetUp() override {
    CCashierRoadTest::SetUp();
    StageShippedCashierFiles(m_Folder.Path());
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
  static std::string Packet(const std::string& body) {
    return "{ = PrivatePlayerData, Cashier, " + std::to_string(kLogin) + ", 0\n" + body + "}\n";
  }
  void Serve() {
    const std::string startup = Packet(
        "{ = TextCodes\n    ServerYear = 2026\n    SecCodeAmount = 500\n}\n"
        "{ = TransferInfo\n{ = IDW_DCREDITCARD\n}\n{ = IDW_WCREDITCARD\n}\n}\n"
        "{ = CardTypes\n    Type = \"Card\", FALSE, FALSE\n}\n"
        "{ = ReggedCreditcards\n{ = \"My card 1111\", 17, 2030, 05, 2021, 01, TRUE\n"
        "    IDE_CARDNUMBER = \"" + std::string(kCardNumber) + "\"\n    IDS_CARDTYPE = Card\n}\n}\n");
    const std::string help = Packet("{ = HelpTexts\n{ = IDW_DCREDITCARD\n    CtrlID = 1202\n"
                                    "    1 = \"Choose a card and enter the amount.\"\n}\n}\n");
    const std::string result = Packet("{ = CashierScript\n    TextCode = TransferResult, \"" + std::string(kResult) +
                                      "\"\n    Windows = IDW_RESULT\n}\n");
    ASSERT_TRUE(m_Process.Order("cashier ReqTextCodes " + Hex(startup)));
    ASSERT_TRUE(m_Process.Order("cashier ReqTextData " + Hex(help)));
    ASSERT_TRUE(m_Process.Order("cashier ReqTransfer " + Hex(result)));
    // While the window waits for an answer the fake gives, the call is held until it is in.
    m_BeforeCall = [this] {
      if (!m_pWindow || m_pApp->GetRunState() != CASHIER_RUN_WINDOW) return;
      const int32_t state = m_pWindow->GetState();
      const bool waits = state == CASHIER_STATE_TEXTCODES ||
                         (state == CASHIER_STATE_HELPTEXTS && CCashierWindow::HelpTextWait());
      if (!waits) return;
      CCommNode* node = m_pApp->GetNode();
      CCommRemoteClient* link = m_pApp->GetLink();
      EXPECT_TRUE(RunUntil([&] { return node->IsDataAvailable() != 0; }, [&] { link->NonBlockedHandler(); }))
          << "state " << state << " " << ::testing::PrintToString(BoxTexts()) << ::testing::PrintToString(Transfers());
    };
  }
  static int32_t Id(const char* name) { return ShippedCashierId(name); }
  // The "ReqTransfer" chunks the fake received: the window, then "keyword = value" of each item.
  std::vector<std::vector<std::string>> Transfers() {
    std::vector<std::vector<std::string>> transfers;
    for (const std::string& text : ProcessRecords()) {
      CKCBL record;
      if (!record.Import(text.c_str(), static_cast<int32_t>(text.size()))) continue;
      record.MainChunk();
      record.FirstItem();
      if (!record.FindSubChunk(CASHIER_CHUNK_NAME, CASHIER_CHUNK_KIND) || !record.EnterChunk()) continue;
      record.FirstItem();
      if (!record.FindSubChunk("ReqTransfer")) continue;
      std::vector<std::string> items = {record.GetString(1) ? record.GetString(1) : ""};
      if (!record.EnterChunk()) continue;
      for (bool more = record.FirstItem(); more; more = record.NextItem(0))
        items.push_back(std::string(record.GetKeyword()) + " = " + (record.GetString(0) ? record.GetString(0) : ""));
      transfers.push_back(items);
    }
    return transfers;
  }

  static constexpr const char* kCardNumber = "4111 2222 3333 4444";
  static constexpr const char* kCardCode = "7391";
  static constexpr const char* kResult = "Your deposit of 10.00 has been accepted.";
  CCashierWindow* m_pWindow = nullptr;
  CBoxRecorder m_Boxes;
};

TEST_F(CashierShippedRoad, ADepositWithARegisteredCardShowsTheServersResult) {
  Serve();
  StartCashier(Credentials(), 1);
  const int32_t deposit = Id("IDW_DCREDITCARD");
  std::vector<std::string> cards;
  m_pPilot->Do(deposit, [&](CDialog& d) {
    auto* box = dynamic_cast<CCombobox*>(d.GetCtrl(Id("IDC_REGGEDCARDS")));
    for (int32_t n = 1; box && n <= box->GetNumEntries(); ++n) cards.push_back(box->GetEntry(n)->GetTextBuffer(0));
    if (box) box->SetSelected(1);
  });
  m_pPilot->SetText(deposit, Id("IDE_AMOUNT"), "10.00").SetText(deposit, Id("IDE_CVV"), kCardCode);
  m_pPilot->Press(deposit, Id("IDB_DCC_SEND"));
  m_pPilot->When([this] { return !Transfers().empty(); },
                 [this] {
                   CCommNode* node = m_pApp->GetNode();
                   CCommRemoteClient* link = m_pApp->GetLink();
                   // The answer may already have been read by an earlier frame.
                   EXPECT_TRUE(RunUntil([&] { return !m_pWindow->IsRequestWaiting() || node->IsDataAvailable() != 0; },
                                        [&] { link->NonBlockedHandler(); }));
                 },
                 "the result");
  std::string shown;
  m_pPilot->Do(Id("IDW_RESULT"), [&](CDialog& d) { shown = d.GetTextBuffer(Id("IDS_RESULT"), 0); });
  m_pPilot->Press(Id("IDW_RESULT"), Id("IDB_RESULT_OK"));
  bool resultClosed = false;
  m_pPilot->When([&] { return !shown.empty() && !m_pWindow->FindWindow(Id("IDW_RESULT")); },
                 [&] { resultClosed = true; }, "the result closed");
  m_pPilot->Press(Id("IDW_BGROUND"), Id("IDB_LEAVE"));
  m_pPilot->Press(CASHIER_LEAVE_WINDOW, CASHIER_LEAVE_BUTTON);
  ASSERT_TRUE(RunToTheEnd(6000)) << Describe();
  EXPECT_EQ(cards, std::vector<std::string>{"My card 1111"});
  EXPECT_EQ(shown, kResult);
  EXPECT_TRUE(resultClosed);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{}) << "no script complained";
  const std::vector<std::vector<std::string>> transfers = Transfers();
  ASSERT_EQ(transfers.size(), 1u) << "one press, one request";
  ASSERT_GE(transfers[0].size(), 2u);
  EXPECT_EQ(transfers[0][0], "IDW_DCREDITCARD");
  EXPECT_NE(std::find(transfers[0].begin(), transfers[0].end(), "IDE_AMOUNT = 10.00"), transfers[0].end())
      << ::testing::PrintToString(transfers[0]);
  EXPECT_NE(std::find(transfers[0].begin(), transfers[0].end(), "IDC_REGGEDCARDS = My card 1111"), transfers[0].end());
  for (const char* log : {"cashier.log", "cashiernode.log"}) {
    SCOPED_TRACE(log);
    const std::string text = ReadWholeFile(m_Folder.File(log));
    ASSERT_FALSE(text.empty());
    for (const char* secret : {"s3cret pass", kCardNumber, kCardCode})
      EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
}

}  // namespace

// "Leave the cashier" asks first; Back returns to the cashier as the player left it (the deposit
// window with the amount he typed), and the next leave's Leave ends the cashier.
TEST_F(CashierShippedRoad, BackOfTheLeaveQuestionReturnsToTheCashierAsItWas) {
  Serve();
  StartCashier(Credentials(), 1);
  const int32_t deposit = Id("IDW_DCREDITCARD");
  m_pPilot->SetText(deposit, Id("IDE_AMOUNT"), "12.34");
  m_pPilot->Press(Id("IDW_BGROUND"), Id("IDB_LEAVE"));
  bool asked = false;
  m_pPilot->Do(CASHIER_LEAVE_WINDOW, [&](CDialog&) { asked = m_pApp->GetCashierWindow() == m_pWindow; }, "asked");
  m_pPilot->Press(CASHIER_LEAVE_WINDOW, CASHIER_BACK_BUTTON);
  std::string amount;
  int32_t stateAfterBack = 0;
  m_pPilot->When([&] { return m_pApp->GetRunState() == CASHIER_RUN_WINDOW && !IsSectionShown(CASHIER_LEAVE_WINDOW); },
                 [&] { stateAfterBack = m_pApp->GetRunState(); }, "back in the cashier");
  m_pPilot->Do(deposit, [&](CDialog& d) { amount = d.GetTextBuffer(Id("IDE_AMOUNT"), 0); }, "the deposit again");
  m_pPilot->Press(Id("IDW_BGROUND"), Id("IDB_LEAVE"));
  m_pPilot->Press(CASHIER_LEAVE_WINDOW, CASHIER_LEAVE_BUTTON);
  ASSERT_TRUE(RunToTheEnd(6000)) << Describe();
  EXPECT_TRUE(m_Process.WaitFor("record " + Hex("CashierQuit"))) << "the cashier said it quits";
  EXPECT_TRUE(asked) << "the question came while the cashier window stood";
  EXPECT_EQ(stateAfterBack, CASHIER_RUN_WINDOW);
  EXPECT_EQ(amount, "12.34") << "the deposit window as the player left it";
}
