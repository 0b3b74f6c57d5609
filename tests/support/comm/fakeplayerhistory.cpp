/*
 * Puts the tables' player history server behind the fake's "PlayerHistory" request. The
 * constructor opens a CServerTableDatabase in the given folder and registers a handler that builds
 * a new CPlayerHistoryServer for each request. The server replies on the fake's node itself, so
 * the handler returns no records. AddPlayer, AddTable and SeedSession write into the same
 * database, and the destructor closes it only if it opened.
 */
#include "support/comm/fakeplayerhistory.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/database/stovaconn.h"
#include "common/playerhistory/playerhistorylogger.h"
#include "common/playerhistory/playerhistoryserver.h"
#include "ostrel/kcbl/kcbl.h"
#include "support/comm/fakeuserprocess.h"
#include "support/tempdir.h"

CFakePlayerHistory::CFakePlayerHistory(CFakeUserProcess& fake, const std::string& folder)
    : m_Fake(fake), m_pDb(std::make_unique<CServerTableDatabase>()) {
  std::filesystem::create_directories(folder);
  {
    CWorkingDir there(folder);  // the database file is made in the working folder
    // m_Open is true only when Init returned 1. Each answer and the destructor check it.
    m_Open = m_pDb->Init() == 1;
  }
  // Every request counts as asked. m_Answered rises only when HandleCmd succeeds, so requests
  // dropped by never-answer, a closed database, a missing node, an unimportable record or a
  // failing handler show as the gap between the two counters.
  m_Fake.AnswerWith(PLAYERHISTORY_REQUEST, [this](const std::string& text) {
    ++m_Asked;
    if (m_NeverAnswer || !m_Open || !m_Fake.Node()) return std::vector<std::string>{};
    CKCBL request;
    if (!request.Import(text.c_str(), static_cast<int32_t>(text.size()))) return std::vector<std::string>{};
    CPlayerHistoryServer server;
    server.Init(m_pDb.get(), m_Fake.Node());
    if (server.HandleCmd(&request, PLAYERHISTORY_PLAYER_FROM_REQUEST)) ++m_Answered;
    return std::vector<std::string>{};  // the server has sent its reply on the node itself
  });
}

CFakePlayerHistory::~CFakePlayerHistory() {
  if (m_Open) m_pDb->Exit();
}

bool CFakePlayerHistory::Ready() const { return m_Open; }

CServerTableDatabase& CFakePlayerHistory::Database() { return *m_pDb; }

// snprintf cuts a too-long name to fit m_UserName. The id is 0 when CreateUser fails or reports ok
// as 0.
uint32_t CFakePlayerHistory::AddPlayer(const char* name) {
  c2stovaUser user;
  std::snprintf(user.m_UserName, sizeof user.m_UserName, "%s", name);
  uint32_t id = 0;
  int32_t ok = 0;
  if (!m_pDb->CreateUser(&user, id, "", "", "", "", "", "EN", "", ok) || !ok) return 0;
  return id;
}

// id goes in as the requested table id. Success needs both the call's result and ok to be 1.
bool CFakePlayerHistory::AddTable(uint32_t tableId, int32_t tableType) {
  c2stovaTable table;
  table.m_TableId = tableId;
  table.m_TableType = tableType;
  uint32_t id = tableId;
  int32_t ok = 0;
  return m_pDb->CreateTable(&table, 0, id, ok) == 1 && ok == 1;
}

bool CFakePlayerHistory::SeedSession(uint32_t tableId, uint32_t playerId, int32_t rounds, int32_t kind,
                                     const std::function<std::string(int32_t)>& roundText, int32_t seat) {
  // ok chains every step, so the first failure skips the rest and EndTransaction gets 0. With
  // rounds 2, the rows are: entering, round start and data for round 1, the same for round 2,
  // leaving. The result is true only when the steps and EndTransaction both succeed.
  if (!m_pDb->BeginTransaction()) return false;
  CPlayerHistoryLogger logger;
  const auto player = static_cast<int32_t>(playerId);
  bool ok = logger.Init(m_pDb.get(), static_cast<int32_t>(tableId), 1) && logger.LogEnterGame(player, seat);
  for (int32_t round = 1; ok && round <= rounds; ++round) {
    logger.IncRound();
    ok = logger.LogNewRound(player, seat) && logger.LogData(player, seat, kind, CString(roundText(round).c_str()));
  }
  ok = ok && logger.LogExitGame(player, seat) && logger.Exit();
  return m_pDb->EndTransaction(ok ? 1 : 0) && ok;
}
