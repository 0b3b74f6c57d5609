/*
 * Sets up the table window tests in one of two ways. Beside the client, the fake user process runs
 * in this process and m_Tables and m_Joins serve it directly. Hosted, m_Hosted runs the fake
 * behind a link, and each helper turns its request into a text order or reads back its records.
 * Every helper checks m_Hosted.Running() to pick the way. SetUp places the scripts and points the
 * game at them; StartAll or StartHosted then brings up the client and m_pNode, InitView hands the
 * game and node to the window, and Frame and RunUntil step the display, the fake and the window
 * one pass at a time.
 */
#include "tableviewfixture.h"

#include <chrono>
#include <thread>

#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/frameloop.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "support/tables.h"
#include "support/tempdir.h"
#include "support/patience.h"

namespace {
// StartAll gives both the fake's node and the client info node this same id.
constexpr uint32_t kTableViewNodeId = 4713;
constexpr const char* kScriptFile = "xrs/lobby_test.xrs";
}  // namespace

// Number 1 gives id 1020001. Settings {0, 2, 1, ...} mean bet value 2 in slot 1 and time value 1
// in slot 2. The resize pads the seats with default, free seats up to kViewSeats.
SFakeTable ViewTable(int32_t number, int32_t kind, const std::vector<SFakeSeat>& seats) {
  SFakeTable table;
  table.m_Id = kViewBase + number;
  table.m_Kind = kind;
  table.m_Settings = {0, 2, 1, 0, 0, 0, 0};
  table.m_Seats = seats;
  table.m_Seats.resize(kViewSeats);
  return table;
}

void CTableViewTest::SetUp() {
  CCasinoTest::SetUp();
  m_Folder.Put("lobby/tablewindow.xrs", kScriptFile);
  m_Folder.Put("lobby/tablewindow_kavo.xrs", kPlainKavoScript);
  m_Folder.Put("lobby/limits.xrs", "xrs/lobby_limits.xrs");
  m_Game.SetModName("Blackjack");
  m_Game.SetShowName("Blackjack");
  m_Game.SetRespath(kScriptFile);
  m_Game.SetLimitpath("xrs/lobby_limits.xrs");
  // kViewBase / 1000 gives game id 1020.
  m_Game.SetGameid(kViewBase / 1000);
  m_Start.m_PlayerId = kPlayerId;
  m_Start.m_Balance = "250.00";
  m_Start.m_Game.m_GameBaseId = kViewBase;
}

// The view goes first so it no longer uses the node; the fake's node stops before the client node
// is destroyed, and the hosted process last.
void CTableViewTest::TearDown() {
  m_pView.reset();
  m_Fake.StopNode();
  m_pNode.reset();
  m_Hosted.Stop();
  CCasinoTest::TearDown();
}

std::string CTableViewTest::Script() const { return ReadWholeFile(m_Folder.File(kScriptFile)); }

void CTableViewTest::WriteScript(const std::string& text) const { m_Folder.Write(kScriptFile, text); }

// Replaces only the first match; if there is none, the assertion returns at once and the script
// stays as it was.
void CTableViewTest::EditScript(const std::string& from, const std::string& to) const {
  std::string script = Script();
  const size_t at = script.find(from);
  ASSERT_NE(at, std::string::npos) << "the lobby script holds no \"" << from << "\"";
  script.replace(at, from.size(), to);
  WriteScript(script);
}

// Returns false at the first part that fails, which can leave m_pNode made but not initialised.
// Tables and joins start serving only once the node stands.
bool CTableViewTest::StartAll() {
  if (StartClient() != 1 || !m_Fake.StartNode(kTableViewNodeId)) return false;
  m_pNode = std::make_unique<CCommNode>();
  if (!m_pNode->SetId(kTableViewNodeId) || !m_pNode->SetName("InfoNode") || !m_pNode->SetObjName("ClientInfoNode") ||
      !m_pNode->InitCommNode(CNODE_CLIENT))
    return false;
  m_Tables.Serve(m_Fake);
  m_Joins.Serve(m_Fake);
  return true;
}

bool CTableViewTest::StartHosted() {
  if (StartClient() != 1) return false;
  // A pass lasts a millisecond or more here: the budget matches the half minute of RunUntil.
  Autopilot(30000);
  m_Hosted.Start();
  // Connect is tried only when Start raised no fatal failure.
  if (!testing::Test::HasFatalFailure()) m_Hosted.Connect();
  if (testing::Test::HasFatalFailure()) return false;
  m_pNode = m_Hosted.MakeClientNode();
  // Joins accepted until a test says otherwise, as beside the client.
  return m_pNode != nullptr && m_Hosted.Order("joins join accept");
}

namespace {
const char* ReplyWord(CFakeJoins::EReply reply) {
  // Anything other than Accept or Refuse is sent as "silent".
  return reply == CFakeJoins::EReply::Accept ? "accept" : reply == CFakeJoins::EReply::Refuse ? "refuse" : "silent";
}
}  // namespace

void CTableViewTest::OnJoin(CFakeJoins::EReply reply) {
  if (!m_Hosted.Running()) return m_Joins.OnJoin(reply);
  EXPECT_TRUE(m_Hosted.Order(std::string("joins join ") + ReplyWord(reply)));
}

// For example "joins create accept 1020005"; the message is added after a space, through Hex, only
// when it is not empty.
void CTableViewTest::OnCreate(CFakeJoins::EReply reply, int32_t grantedId, const std::string& message) {
  if (!m_Hosted.Running()) return m_Joins.OnCreate(reply, grantedId, message);
  EXPECT_TRUE(m_Hosted.Order(std::string("joins create ") + ReplyWord(reply) + " " + std::to_string(grantedId) +
                             (message.empty() ? "" : " " + Hex(message))));
}

std::vector<CFakeJoins::SJoin> CTableViewTest::Joins() {
  if (!m_Hosted.Running()) return m_Joins.Joins();
  std::vector<CFakeJoins::SJoin> joins;
  // All JoinTable records come before all RequestJoin records, so the list is grouped by keyword
  // rather than kept in send order.
  for (const char* keyword : {"JoinTable", "RequestJoin"})
    for (const std::string& record : m_Hosted.Records(keyword)) joins.push_back(CFakeJoins::ReadJoin(record, keyword));
  return joins;
}

std::vector<CFakeJoins::SCreate> CTableViewTest::Creates() {
  if (!m_Hosted.Running()) return m_Joins.Creates();
  std::vector<CFakeJoins::SCreate> creates;
  for (const std::string& record : m_Hosted.Records("CreateTable")) creates.push_back(CFakeJoins::ReadCreate(record));
  return creates;
}

// Fills m_Start on every call so it carries the current node; assigning m_pView destroys any
// earlier window before the new one's Init.
int32_t CTableViewTest::InitView() {
  m_Start.m_pGame = &m_Game;
  m_Start.m_pInfoNode = m_pNode.get();
  m_pView = MakeView();
  return m_pView->Init(m_Start);
}

std::unique_ptr<CTableViewBase> CTableViewTest::MakeView() { return std::make_unique<CTableViewBase>(); }

bool CTableViewTest::Settle() {
  if (m_Hosted.Running()) {
    if (!m_pNode) return false;
    // While the window snoops, the node's owner sees no packet the window has not: the probe's
    // answer would never come. The window snoops again at its next pass.
    m_pNode->SnoopSetSnooping(0);
    return m_Hosted.Sync(*m_pNode, [](CKCBL&) {});
  }
  // Beside the client the fake takes what the node holds at once.
  m_Fake.Ticker();
  return true;
}

// Hosted, this sends "tables table <id> <kind> <seat count> <settings...>" and then one "tables
// seat" order for each seat whose state is non-zero. After one order fails, the && stops the later
// seat orders from being sent.
bool CTableViewTest::PutTable(const SFakeTable& table) {
  if (!m_Hosted.Running()) {
    m_Tables.SetTable(table);
    return true;
  }
  const std::string id = std::to_string(table.m_Id);
  std::string order = "tables table " + id + " " + std::to_string(table.m_Kind) + " " +
                      std::to_string(table.m_Seats.size());
  for (const int32_t setting : table.m_Settings) order += " " + std::to_string(setting);
  bool done = m_Hosted.Order(order);
  for (size_t seat = 0; seat < table.m_Seats.size(); ++seat) {
    const SFakeSeat& taken = table.m_Seats[seat];
    if (taken.m_State)
      done = done && m_Hosted.Order("tables seat " + id + " " + std::to_string(seat) + " " +
                                    std::to_string(taken.m_State) + " " + std::to_string(taken.m_PlayerId) + " " +
                                    taken.m_Name);
  }
  return done;
}

bool CTableViewTest::OpenWithTables() {
  if (!m_pNode && !StartAll()) return false;
  // Seat 0 has state 1 and player 101, and seat 3 has state 1 + (1 << 8) = 257 and player 104.
  if (!PutTable(ViewTable(1, TABLE_KIND_PUBLIC, {{1, 101, "Ann"}, {}, {}, {1 + (1 << 8), 104, "Bo"}})) ||
      !PutTable(ViewTable(2, TABLE_KIND_PUBLIC, {})) || !PutTable(ViewTable(3, TABLE_KIND_PUBLIC, {})) ||
      InitView() != 1)
    return false;
  // Waits until the list's current table is the first one and no tables are still to come.
  return RunUntil([this] {
    TableListEntry* table = m_pView->GetTableList()->GetCurrentTable();
    return table && table->m_TableId == kViewBase + 1 && m_pView->GetTableList()->GetTablesToCome() == 0;
  });
}

void CTableViewTest::Frame() {
  xHandler();
  m_Fake.Ticker();
  if (m_Hosted.Running()) {
    m_Hosted.Link()->NonBlockedHandler();
    // Room for the fake's process: a wait's passes then last seconds of real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Once m_Done is set, the window is no longer ticked, so the four results stay as it first
  // reported them.
  if (m_pView && !m_Result.m_Done)
    m_pView->Ticker(&m_Result.m_Done, &m_Result.m_TableId, &m_Result.m_Start, &m_Result.m_Extra);
}

// Hosted, the loop is bounded by kTestPatience of wall time and passes is ignored; otherwise it is
// bounded by the pass count. done is checked before each frame and once more after the last.
bool CTableViewTest::RunUntil(const std::function<bool()>& done, int32_t passes) {
  const auto end = std::chrono::steady_clock::now() + kTestPatience;
  for (int32_t pass = 0; m_Hosted.Running() ? std::chrono::steady_clock::now() < end : pass < passes; ++pass) {
    if (done() || m_Result.m_Done) return true;
    Frame();
  }
  return done() || m_Result.m_Done;
}
