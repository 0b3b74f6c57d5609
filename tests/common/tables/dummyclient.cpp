/*
 * Implements a client-table game for tests and the fixture that runs it beside a DummyGame server
 * half. The game records each framework hook as a text in m_Calls, asks for one seat, bets by
 * itself and reports its presentation done. Text builds those records, and Calls filters them by
 * prefix for the tests' checks. SetUp must run before either half starts: it starts the
 * communication library, moves into a temporary folder holding the copied scripts and opens the
 * database. Frame advances the test clock, then runs the server's handler before the client's.
 */
#include "dummyclient.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ostrel/containers/objpool.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "support/testpaths.h"

namespace {
// Joins name with each argument that isn't INT32_MIN, so INT32_MIN marks an unused slot.
// Text("SetRoundTimer", 3000, 500) gives "SetRoundTimer 3000 500", and Text("DeleteGamePlayer", 2)
// gives "DeleteGamePlayer 2". A real argument equal to INT32_MIN is left out as well.
std::string Text(const char* name, int32_t a, int32_t b = INT32_MIN, int32_t c = INT32_MIN) {
  std::string out = name;
  for (int32_t v : {a, b, c})
    if (v != INT32_MIN) out += " " + std::to_string(v);
  return out;
}

// Copies a file byte for byte and does not check whether either file opened.
void CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}
}  // namespace

// ---- the game ----

std::vector<std::string> CDummyClientGame::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  // rfind(prefix, 0) matches only at position 0, so this keeps the calls that start with prefix,
  // in the order they were recorded. An empty prefix keeps them all.
  for (const std::string& call : m_Calls)
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  return out;
}

int32_t CDummyClientGame::CreateGamePlayer(int32_t seat, int32_t playerId) {
  m_Calls.push_back(Text("CreateGamePlayer", seat, playerId));
  return 1;
}

int32_t CDummyClientGame::DeleteGamePlayer(int32_t seat) {
  m_Calls.push_back(Text("DeleteGamePlayer", seat));
  return 1;
}

int32_t CDummyClientGame::NewRoundStarted() {
  m_Calls.push_back("NewRoundStarted");
  // Clearing the flag lets PlayHandler present, and report done, once in the new round.
  m_Presented = 0;
  return 1;
}

int32_t CDummyClientGame::SetRoundTimer(int32_t lengthMs, int32_t elapsedMs) {
  m_RoundLength = lengthMs;
  m_RoundElapsed = elapsedMs;
  m_Calls.push_back(Text("SetRoundTimer", lengthMs, elapsedMs));
  return 1;
}

int32_t CDummyClientGame::PlayerDataReceived() {
  m_Calls.push_back("PlayerDataReceived");
  return 1;
}

int32_t CDummyClientGame::PlayHandler() {
  // PlayHandler may run many times in a round. m_Presented makes the record and
  // SendPresentationDone happen once, until NewRoundStarted clears it.
  if (!m_Presented) {
    m_Presented = 1;
    m_Calls.push_back("PlayHandler");
    SendPresentationDone();
  }
  return 1;
}

bool CDummyClientGame::SendBet(int32_t amount) {
  const int32_t seat = GetIndex();
  CCommNode* node = GetTableNode();
  // The client needs a seat (an index that isn't negative) and a table node. Otherwise nothing is
  // sent and the bet isn't marked.
  if (seat < 0 || !node) return false;
  // Builds one record: a private DUMMY_BET chunk for this seat and player, holding the amount as a
  // long item. The && chain stops at the first step that fails, so SendKCBLPacket runs only when
  // every earlier step succeeded.
  const bool sent = node->SendInit() && SendEnterPrivatePlayerData(node, seat, GetPlayerId(), DUMMY_BET) &&
                    node->NewItem(DUMMY_ITEM_BET, KLONG, amount, KEND) && SendExitPrivatePlayerData(node) &&
                    node->SendKCBLPacket();
  // Marks the bet sent only on success. BetHandler checks this mark before betting again.
  if (sent) SetBetSent(1);
  return sent;
}

int32_t CDummyClientGame::BetDone() {
  m_Calls.push_back("BetDone");
  // When m_BetDoneAmount is 0 or below, BetDone only records the call.
  if (m_BetDoneAmount > 0) SendBet(m_BetDoneAmount);
  return 1;
}

int32_t CDummyClientGame::BetHandler() {
  // An m_AutoBet of 0 leaves betting to BetDone. Because the bet is marked sent only on success, a
  // failed send is tried again, and recorded again, on a later call.
  if (m_AutoBet > 0 && !GetBetSent()) {
    m_Calls.push_back(Text("Bet", m_AutoBet));
    SendBet(m_AutoBet);
  }
  return 1;
}

int32_t CDummyClientGame::GameSpecReceived() {
  // Reads the game's limit item from the last record received on the player node. When the item is
  // missing, limit stays 0 and m_GameSpecLimit keeps its old value, but the recorded text still
  // shows 0.
  CKCBL& record = GetPlayerNode()->m_RecvKCBL;
  int32_t limit = 0;
  if (record.GetItem(DUMMY_ITEM_LIMIT, KLONG, &limit, KEND)) m_GameSpecLimit = limit;
  m_Calls.push_back(Text("GameSpecReceived", limit));
  // Returns m_GameSpecResult, so a test chooses what the framework gets back from this hook.
  return m_GameSpecResult;
}

int32_t CDummyClientGame::PlayerLeftSlot(int32_t seat, int32_t playerId) {
  m_Calls.push_back(Text("PlayerLeftSlot", seat, playerId));
  return 1;
}

int32_t CDummyClientGame::SlotAllocated(int32_t seat, int32_t playerId, int32_t answer) {
  m_Calls.push_back(Text("SlotAllocated", seat, playerId, answer));
  return 1;
}

int32_t CDummyClientGame::ReconnectFinished() {
  m_Calls.push_back("ReconnectFinished");
  return 1;
}

int32_t CDummyClientGame::ChooseSeat() {
  // SeatRequestDone checks this flag, so the seat request counts as done even before a slot
  // arrives.
  m_Asked = 1;
  m_Calls.push_back(Text("ChooseSeat", m_WantSeat));
  // Passes the seat plus one: an m_WantSeat of 1 gives 2, and -1 gives 0.
  return SetWantToAllocSlot(m_WantSeat + 1);
}

// ---- the process ----

void CClientTableTest::SetUp() {
  CGuiTest::SetUp();
  // An ASSERT in SetUp returns at once. m_CommStarted then stays false, and TearDown skips closing
  // the library.
  ASSERT_EQ(xCommStartup(glb, sglb), 1);
  m_CommStarted = true;
  // Later relative paths resolve inside the temporary folder, so the copies below land there.
  m_pCwd = std::make_unique<CWorkingDir>(m_Dir.Path());
  std::filesystem::create_directories(m_Dir.File("xrs"));
  CopyFile(std::string(VORRIN_TEST_DATA_DIR) + "/common/xrs/message.xrs", m_Dir.File("xrs/message.xrs"));
  CopyFile(std::string(VORRIN_TEST_DATA_DIR) + "/../../data/xrs/tablecommon.xrs", m_Dir.File("xrs/tablecommon.xrs"));
  m_pDb = std::make_unique<CStovaConn>();
  ASSERT_EQ(m_pDb->Init(), 1);
}

void CClientTableTest::TearDown() {
  // Ends the client before the server. Only a half whose handler hasn't already returned 0 gets
  // ExitTable.
  if (m_pClient && !m_ClientEnded) m_pClient->ExitTable();
  m_pClient.reset();
  if (m_pServer && !m_ServerEnded) m_pServer->ExitTable();
  m_pServer.reset();
  m_pDb.reset();
  m_pCwd.reset();
  // Frame pools are freed only after both tables and the database are gone, and before the library
  // closes.
  xFreeFramePools();
  if (m_CommStarted) xCommClosedown();
  CGuiTest::TearDown();
}

uint32_t CClientTableTest::CreateMember(const char* name, const char* cash) {
  c2stovaUser user;
  // snprintf cuts a long name to the field's size and always ends it with a NUL.
  snprintf(user.m_UserName, sizeof user.m_UserName, "%s", name);
  user.m_IconValue = 3;
  user.m_IconFlags = 1;
  user.m_Cash = TStovaMoney(cash);
  uint32_t id = 0;
  int32_t ok = 0;
  // A failed CreateUser is recorded by EXPECT, but the test goes on and gets whatever id holds (0
  // if it was left untouched).
  EXPECT_EQ(m_pDb->CreateUser(&user, id, "", "", "", "", "", "EN", "", ok), 1);
  return id;
}

void CClientTableTest::CreateTableRecord(int32_t type) {
  c2stovaTable record;
  record.m_TableId = DUMMY_TABLE;
  record.m_TableType = type;
  uint32_t id = 0;
  int32_t ok = 0;
  ASSERT_EQ(m_pDb->CreateTable(&record, 0, id, ok), 1);
}

void CClientTableTest::StartServer(int32_t reserveId, int32_t tableType) {
  CreateTableRecord(tableType);
  m_pServer = std::make_unique<CDummyGame>();
  // Kept as a raw pointer so tests can flip its failure switches after it is handed to the server.
  m_pServerDb = new CScriptedStova;
  m_pServer->SetStovaConnection(m_pServerDb);
  m_pServer->SetReserveId(reserveId);
  m_pServer->SetBetTimeout(10);
  m_pServer->SetMaxTimeOuts(5);
  ASSERT_EQ(m_pServer->InitTable(static_cast<int32_t>(DUMMY_TABLE), 0, 0, 0, 0), 1);
}

void CClientTableTest::StartClient(int32_t playerId, int32_t realMoney) {
  m_pClient = std::make_unique<CDummyClientGame>();
  m_pClient->SetPlayerId(playerId);
  m_pClient->SetUserName("player");
  ASSERT_EQ(m_pClient->InitTable(static_cast<int32_t>(DUMMY_TABLE), realMoney, 0, 0, 0), 1);
}

bool CClientTableTest::Frame(uint32_t ms) {
  m_Clock.Advance(ms);
  CGuiTest::Frame();
  // A handler that returns 0 ends that half for good: it isn't called again, and TearDown skips
  // ExitTable for it.
  if (m_pServer && !m_ServerEnded && !m_pServer->ServerHandler()) m_ServerEnded = true;
  if (m_pClient && !m_ClientEnded && !m_pClient->ClientHandler()) m_ClientEnded = true;
  // Only the client's end stops RunUntil early; a server that ended does not.
  return !m_ClientEnded;
}

void CClientTableTest::SitDown(int32_t playerId, int32_t seat, int32_t realMoney) {
  // The server is reserved for this same player, so he is the one who creates the table.
  StartServer(playerId);
  StartClient(playerId, realMoney);
  m_pClient->m_WantSeat = seat;
  // Waits until the client holds a slot, its allocation steps are over and the slot statuses are
  // known. RunUntil allows 60 s of 20 ms frames.
  ASSERT_TRUE(RunUntil([&] { return m_pClient->HaveSlot() && m_pClient->GetAllocStep() == 0 && m_pClient->AllocStatusDataAvailable(); }));
}
