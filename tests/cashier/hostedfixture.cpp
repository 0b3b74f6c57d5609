/*
 * Runs the real cashier module inside the test. SetUp stages the shipped files, has the fake road
 * serve, loads the module and resolves three of its functions by symbol. Through these the
 * module's boxes are recorded, and its help-text wait and app are read. Before each call into the
 * module, HoldWhileTheWindowWaits pumps the link until the awaited answer is in. ReadRequests
 * parses the records the fake process received into name, value and inner items.
 */
#include "hostedfixture.h"

#include <chrono>

#include "cashierwindow.h"
#include "listsfixture.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "scriptfixture.h"
#include "support/testpaths.h"

// A chunk entry takes its name and value from its two strings and lists its items; a plain item
// takes its keyword, first value and second value. Without a Cashier PrivatePlayerData chunk, only
// the first entry is kept. An unreadable or empty record yields no request.
std::vector<SRequest> ReadRequests(const std::string& record) {
  std::vector<SRequest> requests;
  CKCBL kcbl;
  if (!kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())) || !kcbl.MainChunk() || !kcbl.FirstItem())
    return requests;
  const bool cashier = kcbl.FindSubChunk("PrivatePlayerData", "Cashier") && kcbl.EnterChunk();
  for (bool more = kcbl.FirstItem(); more; more = kcbl.NextItem(0)) {
    const char* v0 = kcbl.GetString(0);
    const char* v1 = kcbl.GetString(1);
    SRequest r;
    if (kcbl.ItemType() == 2) {
      r.m_Name = v0 ? v0 : "";
      r.m_Value = v1 ? v1 : "";
      if (kcbl.EnterChunk()) {
        for (bool item = kcbl.FirstItem(); item; item = kcbl.NextItem(0))
          r.m_Items.push_back(std::string(kcbl.GetKeyword()) + " = " + (kcbl.GetString(0) ? kcbl.GetString(0) : ""));
        kcbl.ExitChunk();
      }
    } else {
      r.m_Name = kcbl.GetKeyword() ? kcbl.GetKeyword() : "";
      r.m_Value = v0 ? v0 : "";
      if (v1) r.m_Items.push_back(v1);
    }
    requests.push_back(r);
  }
  if (!cashier) requests.resize(requests.empty() ? 0 : 1);
  return requests;
}

void CCashierHostedTest::SetUp() {
  CCashierRoadTest::SetUp();
  StageShippedCashierFiles(m_Folder.Path());
  ServeTheWholeRoad(kLogin);
  ASSERT_TRUE(m_Process.Order("cashier demo " + std::to_string(kLogin)));
  ASSERT_TRUE(m_Host.Load(VORRIN_DIST_DIR)) << m_Host.Error();
  // The module's own message boxes and its help-text wait, which the test's copy does not see.
  m_SetBox = reinterpret_cast<void (*)(TCashierMessageBoxFunc)>(m_Host.Symbol("_Z24SetCashierMessageBoxFuncPFiPKcS0_E"));
  m_HelpTextWait = reinterpret_cast<int32_t (*)()>(m_Host.Symbol("_ZN14CCashierWindow12HelpTextWaitEv"));
  m_AppOfModule = reinterpret_cast<CCashierClientApp* (*)()>(m_Host.Symbol("_Z16CashierClientAppv"));
  // All three must resolve before the box function is set, or the test stops here.
  ASSERT_TRUE(m_SetBox && m_HelpTextWait && m_AppOfModule);
  RecordedBoxes().clear();
  // Each box is recorded with its caption and text, nulls turned to empty strings, and answered
  // with 1.
  m_SetBox([](const char* caption, const char* text) {
    RecordedBoxes().push_back({caption ? caption : "", text ? text : ""});
    return 1;
  });
  // Every call into the module is preceded by the hold.
  m_BeforeCall = [this] { HoldWhileTheWindowWaits(); };
}

void CCashierHostedTest::TearDown() {
  // The box function is unset before the module exits and is closed.
  if (m_SetBox) m_SetBox(nullptr);
  m_Host.Exit();
  m_Host.Close();
  CCashierRoadTest::TearDown();
}

void CCashierHostedTest::StartHosted(int32_t logFlag) {
  const std::string text = CashierArgumentText("127.0.0.1", m_Broker.Port(), "", "bob", kPassword);
  // The argument text must split into exactly these words, with the password's space kept inside
  // its own word.
  ASSERT_EQ(ClientArgumentWords(text), (std::vector<std::string>{"127.0.0.1", std::to_string(m_Broker.Port()), "-u:bob",
                                                                  std::string("-p:") + kPassword}));
  ASSERT_EQ(m_Host.Init(text, logFlag), 1);
  ASSERT_NE(App(), nullptr);
}

void CCashierHostedTest::HoldWhileTheWindowWaits() {
  CCashierClientApp* app = App();
  // There is nothing to hold unless the app is in its window run state and has a window.
  if (!app || app->GetRunState() != CASHIER_RUN_WINDOW || !app->GetCashierWindow()) return;
  CCashierWindow* window = app->GetCashierWindow();
  const int32_t state = window->GetState();
  // The window waits when a request is in flight, in the text-codes state, or in the help-text
  // state while the module's help-text wait is set.
  const bool waits = window->IsRequestWaiting() || state == CASHIER_STATE_TEXTCODES ||
                     (state == CASHIER_STATE_HELPTEXTS && m_HelpTextWait());
  if (!waits) return;
  CCommNode* node = app->GetNode();
  CCommRemoteClient* link = app->GetLink();
  if (!m_AnswersAreSure) {
    // Not every request of a hostile server is answered: a little real time, then the cashier's
    // own time-out decides.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!node->IsDataAvailable() && link->NonBlockedHandler() && std::chrono::steady_clock::now() < end) {
    }
    return;
  }
  // With sure answers the link is pumped until data is available. A failure names the window state
  // and the boxes so far.
  EXPECT_TRUE(RunUntil([&] { return node->IsDataAvailable() != 0; }, [&] { link->NonBlockedHandler(); }))
      << "window state " << state << " " << ::testing::PrintToString(BoxTexts());
}

int32_t CCashierHostedTest::Id(const char* name) { return ShippedCashierId(name); }

std::vector<SRequest> CCashierHostedTest::Requests() {
  std::vector<SRequest> all;
  // Records are taken in the order received, and requests in record order within each.
  for (const std::string& record : ProcessRecords())
    for (SRequest& r : ReadRequests(record)) all.push_back(std::move(r));
  return all;
}

std::vector<SRequest> CCashierHostedTest::RequestsNamed(const std::string& name) {
  std::vector<SRequest> named;
  for (SRequest& r : Requests())
    if (r.m_Name == name) named.push_back(std::move(r));
  return named;
}

std::vector<std::string> CCashierHostedTest::Lines(CDialog& d, int32_t control) { return BoxLines(d.GetCtrl(control)); }
