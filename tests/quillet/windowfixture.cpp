/*
 * Sets up and drives the play-history window tests: SetUp starts the comm layer, a client node
 * named InfoNode and a fake user process whose history server holds one player, and Open builds a
 * CPlayerHistory window on that node. Pass runs one frame: the global handler, the fake's ticker,
 * then the window's own handler, whose result it returns. Settle, Press and ClickRow are built on
 * Pass or on Drive's autopilot loop. Seed fills the database and keeps, newest first, the tables,
 * times and ids the tests check against, and Request turns a sent record into a flat string.
 */
#include "windowfixture.h"

#include <filesystem>

#include "common/database/stovaconn.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "gamehistorydisplay.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/msgsys.h"
#include "ostrelcomm/commlib.h"
#include "platform/display/headless.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/testpaths.h"

// The store reads this through xSetStovaClock; SetUp sets it back because Seed moves it forward an
// hour per session.
int64_t CHistoryWindowTest::s_Now = 1700000000;

void CHistoryWindowTest::SetUp() {
  CQuilletTest::SetUp();
  m_pHost.reset();  // the suite's stand-in window has the window's id
  std::filesystem::copy_file(std::string(VORRIN_DIST_DIR) + "/xrs/playerhistory.xrs", m_Dir->File("xrs/playerhistory.xrs"));
  ASSERT_EQ(xCommStartup(glb, sglb), 1);
  s_Now = 1700000000;
  xSetStovaClock(Now);
  m_Node.SetLog(0);
  ASSERT_EQ(m_Node.SetId(0), 1);
  ASSERT_EQ(m_Node.SetName("InfoNode"), 1);
  ASSERT_EQ(m_Node.InitCommNode(CNODE_CLIENT), 1);
  m_Node.m_RecvKCBL.RestartMode(1);
  // The fake node must be running before the history server is built on it.
  ASSERT_TRUE(m_Fake.StartNode(0));
  m_pHistory = std::make_unique<CFakePlayerHistory>(m_Fake, m_Dir->File("userprocess"));
  ASSERT_TRUE(m_pHistory->Ready());
  m_Player = m_pHistory->AddPlayer("vorrin");
  ASSERT_NE(m_Player, 0u);
}

// The window goes first, then the server and the nodes, and the clock hook is cleared before the
// comm layer closes.
void CHistoryWindowTest::TearDown() {
  m_pWindow.reset();
  m_pHistory.reset();
  m_Fake.StopNode();
  m_Node.ExitCommNode();
  xSetStovaClock(nullptr);
  xCommClosedown();
  CQuilletTest::TearDown();
}

void CHistoryWindowTest::Seed() {
  ASSERT_TRUE(m_pHistory->AddTable(kBlackjackTable, STOVA_TABLE_PUBLIC));
  ASSERT_TRUE(m_pHistory->AddTable(kLongTable, STOVA_TABLE_PRIVATE));
  ASSERT_TRUE(m_pHistory->AddTable(kReelsTable, STOVA_TABLE_PRACTICE));
  ASSERT_TRUE(m_pHistory->AddTable(kOtherTable, STOVA_TABLE_PUBLIC));
  const uint32_t tables[3] = {kBlackjackTable, kReelsTable, kOtherTable};
  auto text = [](int32_t round) { return "BET=5;ROUND=" + std::to_string(round) + ";"; };
  // Sessions cycle blackjack, reels, other by i % 3; only the last goes to the long table with
  // kLongRounds rounds and shares the previous session's time.
  for (int32_t i = 0; i < kSessions; ++i) {
    const bool last = i == kSessions - 1;
    const uint32_t table = last ? kLongTable : tables[i % 3];
    ASSERT_TRUE(m_pHistory->SeedSession(table, m_Player, last ? kLongRounds : 3, HISTORY_KIND_ROUND, text)) << i;
    // Inserting at the front makes index kSessions - id hold session id's table: session 1 (i = 0)
    // ends at index kSessions - 1.
    m_SessionTables.insert(m_SessionTables.begin(), table);
    m_SessionTimes.insert(m_SessionTimes.begin(), s_Now);
    if (!last) s_Now += 60 * 60;
  }
  // The sessions as the database numbered them: one after the other from 1.
  for (int32_t i = kSessions; i >= 1; --i) m_SessionIds.push_back(i);
}

// Replaces only the first match and fails the test when the text is absent; it must run before
// Open, which reads the script.
void CHistoryWindowTest::EditScript(const std::string& from, const std::string& to) {
  std::string script = ReadWholeFile(m_Dir->File("xrs/playerhistory.xrs"));
  const size_t at = script.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  script.replace(at, from.size(), to);
  WriteWholeFile(m_Dir->File("xrs/playerhistory.xrs"), script);
}

int32_t CHistoryWindowTest::Open(int32_t gameId) {
  m_pWindow = std::make_unique<CPlayerHistory>();
  return m_pWindow->Create(&m_Node, static_cast<int32_t>(m_Player), gameId);
}

int32_t CHistoryWindowTest::Pass() {
  xHandler();
  m_Fake.Ticker();
  // Without a window the pass reports 0.
  return m_pWindow ? m_pWindow->Handler() : 0;
}

// Checks after each pass, so at least one pass runs; false means the reply never came within the
// given passes.
bool CHistoryWindowTest::Settle(int32_t passes) {
  for (int32_t i = 0; i < passes; ++i) {
    Pass();
    if (!m_pWindow->IsRequestPending()) return true;
  }
  return false;
}

void CHistoryWindowTest::Drive(CAutopilot& pilot) {
  for (int32_t i = 0; i < CAutopilot::kDefaultBudget && !pilot.ScriptDone(); ++i) {
    // Each step advances the clock 20 ms, so a wait counted in passes is also a wait in time.
    m_Clock.Advance(20);
    xHandler();
    // Without a running screen nothing else routes the pilot's clicks to the windows.
    if (!glb->m_pCurrentScreen) xSendMsg(XMSG_BUS_CLEAR, 0, 0);
  }
  EXPECT_TRUE(pilot.ScriptDone()) << "steps taken: " << pilot.Taken().size();
}

void CHistoryWindowTest::Press(int32_t control) {
  CAutopilot pilot;
  pilot.Press(IDW_HISTORY_MAIN, control);
  Drive(pilot);
}

void CHistoryWindowTest::ClickRow(int32_t shownRow, CPlayerHistory* window, bool slowFrame) {
  if (!window) window = m_pWindow.get();
  // The point sits 10 px into the grid and in the middle of the shown row: with a row height of
  // 20, shown row 1 lands at gridY + 30.
  const auto where = [window, shownRow](int32_t& x, int32_t& y) {
    int32_t wx = 0, wy = 0;
    window->GetPos(wx, wy);
    const int32_t row = window->GetRowHeight();
    x = wx + window->GetGridX() + 10;
    y = wy + window->GetGridY() + shownRow * row + row / 2;
    return true;
  };
  CAutopilot pilot;
  // A click on the row where it is drawn, as the player's.
  if (!slowFrame) {
    pilot.ClickWhere(IDW_HISTORY_MAIN, where, "row " + std::to_string(shownRow));
  } else {
    pilot.Do(
        IDW_HISTORY_MAIN,
        [window, where](CDialog&) {
          int32_t x = 0, y = 0, wx = 0, wy = 0;
          where(x, y);
          window->GetPos(wx, wy);
          CHeadlessDisplay* display = PlatformHeadless();
          display->QueueMouseMove(x, y);
          display->QueueMouseButton(XMOUSE_LEFT, true, x, y);
          display->QueueMouseButton(XMOUSE_LEFT, false, x, y);
          display->QueueMouseMove(wx + 2, wy + 2);
        },
        "row " + std::to_string(shownRow) + " in one frame");
  }
  Drive(pilot);
}

std::string CHistoryWindowTest::Text(int32_t control) { return ControlText(IDW_HISTORY_MAIN, control); }
std::string CHistoryWindowTest::Status() { return Text(IDC_HISTORY_STATUS); }
int32_t CHistoryWindowTest::State(int32_t control) { return ControlState(IDW_HISTORY_MAIN, control); }

std::vector<int32_t> CHistoryWindowTest::ListedSessions() {
  std::vector<int32_t> ids;
  CGameHistoryDisplay* view = m_pWindow->GetView();
  if (!view) return ids;
  for (int32_t n = 1; n < view->GetNumRows(); ++n)
    if (const THistoryRecord* r = view->GetRow(n)->FirstRecord()) ids.push_back(r->m_SessionId);
  return ids;
}

std::string CHistoryWindowTest::Request(const std::string& record) {
  CKCBL kcbl;
  if (!kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())) || !kcbl.MainChunk() || !kcbl.FirstItem() ||
      !kcbl.FindItem("PlayerHistory"))
    return "?";
  // The first string is the command and each later one is read as a number, "?" where that fails:
  // "PlayerHistory = GetSessions, 7, 0, 0, 0, 50" gives "GetSessions 7 0 0 0 50".
  std::string out = kcbl.GetString(0) ? kcbl.GetString(0) : "?";
  for (int32_t i = 1; i < kcbl.GetNumStrings(); ++i) {
    int32_t v = 0;
    out += kcbl.GetLong(i, &v) ? " " + std::to_string(v) : " ?";
  }
  return out;
}

std::vector<std::string> CHistoryWindowTest::Requests() {
  std::vector<std::string> out;
  // Every record the fake received, in order, in the same flat form.
  for (const std::string& r : m_Fake.Received()) out.push_back(Request(r));
  return out;
}
