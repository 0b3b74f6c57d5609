#include "tableviewfixture.h"

#include "ostrel/system/frameloop.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "support/tempdir.h"

namespace {
constexpr uint32_t kNodeId = 4713;
constexpr const char* kScriptFile = "xrs/lobby_test.xrs";
}  // namespace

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
  m_Folder.Put("lobby/limits.xrs", "xrs/lobby_limits.xrs");
  m_Game.SetModName("Blackjack");
  m_Game.SetShowName("Blackjack");
  m_Game.SetRespath(kScriptFile);
  m_Game.SetLimitpath("xrs/lobby_limits.xrs");
  m_Game.SetGameid(kViewBase / 1000);
  m_Start.m_PlayerId = kPlayerId;
  m_Start.m_Balance = "250.00";
  m_Start.m_Game.m_GameBaseId = kViewBase;
}

void CTableViewTest::TearDown() {
  m_pView.reset();
  m_Fake.StopNode();
  m_pNode.reset();
  CCasinoTest::TearDown();
}

std::string CTableViewTest::Script() const { return ReadWholeFile(m_Folder.File(kScriptFile)); }

void CTableViewTest::WriteScript(const std::string& text) const { m_Folder.Write(kScriptFile, text); }

void CTableViewTest::EditScript(const std::string& from, const std::string& to) const {
  std::string script = Script();
  const size_t at = script.find(from);
  ASSERT_NE(at, std::string::npos) << "the lobby script holds no \"" << from << "\"";
  script.replace(at, from.size(), to);
  WriteScript(script);
}

bool CTableViewTest::StartAll() {
  if (StartClient() != 1 || !m_Fake.StartNode(kNodeId)) return false;
  m_pNode = std::make_unique<CCommNode>();
  if (!m_pNode->SetId(kNodeId) || !m_pNode->SetName("InfoNode") || !m_pNode->SetObjName("ClientInfoNode") ||
      !m_pNode->InitCommNode(CNODE_CLIENT))
    return false;
  m_Tables.Serve(m_Fake);
  m_Joins.Serve(m_Fake);
  return true;
}

int32_t CTableViewTest::InitView() {
  m_Start.m_pGame = &m_Game;
  m_Start.m_pInfoNode = m_pNode.get();
  m_pView = std::make_unique<CTableViewBase>();
  return m_pView->Init(m_Start);
}

bool CTableViewTest::OpenWithTables() {
  if (!StartAll()) return false;
  m_Tables.SetTable(ViewTable(1, TABLE_KIND_PUBLIC, {{1, 101, "Ann"}, {}, {}, {1 + (1 << 8), 104, "Bo"}}));
  m_Tables.SetTable(ViewTable(2, TABLE_KIND_PUBLIC, {}));
  m_Tables.SetTable(ViewTable(3, TABLE_KIND_PUBLIC, {}));
  if (InitView() != 1) return false;
  return RunUntil([this] {
    TableListEntry* table = m_pView->GetTableList()->GetCurrentTable();
    return table && table->m_TableId == kViewBase + 1 && m_pView->GetTableList()->GetTablesToCome() == 0;
  });
}

void CTableViewTest::Frame() {
  xHandler();
  m_Fake.Ticker();
  if (m_pView && !m_Result.m_Done)
    m_pView->Ticker(&m_Result.m_Done, &m_Result.m_TableId, &m_Result.m_Start, &m_Result.m_Extra);
}

bool CTableViewTest::RunUntil(const std::function<bool()>& done, int32_t passes) {
  for (int32_t pass = 0; pass < passes; ++pass) {
    if (done() || m_Result.m_Done) return true;
    Frame();
  }
  return done() || m_Result.m_Done;
}
