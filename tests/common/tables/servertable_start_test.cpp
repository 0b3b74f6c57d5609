// A server table in play for fun: its start, the creator's road and the first seat (each record
// checked as the client receives it), another player's reconnect, and the ways a start fails.
#include "dummygame.h"
#include "ostrel/crypto/random.h"
#include "ostrel/system/debug.h"

namespace {

// Every test below works through the helpers of CDummyTableTest (StartTable, Tick, Run,
// CreateMember, CreateTableRecord, Rows) and its m_pTable and m_pDb.
class ServerTableStart : public CDummyTableTest {};

TEST_F(ServerTableStart, TheCreatorsRoadEndsInASeatWithEveryRecordAClientNeeds) {
  // The extra arguments come back in the records checked below: 250.5 in the MJ record, and 3 and
  // 1 after the seat number in the IC record.
  const uint32_t player = CreateMember("vorrin", 3, 1, "250.5");
  CreateTableRecord(STOVA_TABLE_PRACTICE);
  ASSERT_EQ(StartTable(static_cast<int32_t>(player)), 1);
  // A successful start calls the game's InitServerGame exactly once.
  EXPECT_EQ(m_pTable->Calls("InitServerGame").size(), 1u);
  EXPECT_EQ(m_pTable->GetTableType(), STOVA_TABLE_PRACTICE) << "the record was read";
  CDummyClient client(static_cast<int32_t>(player));

  ASSERT_TRUE(client.RequestTimeDiff());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(CDummyClient::All(client.SlotAlloc()),
            std::vector<std::string>{"RequestTimeDiffAnswer\nId = 1\nAnswer = 1\nTableType = 3\n"});
  // The creator's time-difference request is what marks him connected, and it opens one
  // measurement on the table.
  EXPECT_EQ(m_pTable->IsCreatorConnected(), 1);
  EXPECT_EQ(m_pTable->NumTimeDiffServers(), 1);
  // The callback ticks the table, so the server answers each step of the measurement exchange
  // while the client waits.
  ASSERT_TRUE(client.MeasureTimeDiff([this] { Tick(); }));
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->NumTimeDiffServers(), 0) << "measured";
  EXPECT_EQ(m_pTable->GetReserveId(), 0) << "created";
  c2stovaTable record;
  // found starts at 1, so the expected 0 can only come from GetTableInfo writing it.
  int32_t found = 1;
  ASSERT_EQ(m_pDb->GetTableInfo(DUMMY_TABLE, &record, found), 1);
  EXPECT_EQ(found, 0) << "in play for fun the creator deletes the record";
  // Dropping the time-difference records lets the seat answers below be read on their own.
  client.Clear();

  // Seat 2 shows up later as the third entry (index 2) set to 1, both in the SlotAllocStatus list
  // and in the T record.
  ASSERT_TRUE(client.AllocateSlot(2));
  ASSERT_TRUE(Tick());
  EXPECT_EQ(CDummyClient::All(client.SlotAlloc()),
            std::vector<std::string>{"AllocateSlotAnswer\nSlot = 2\nId = 1\nAnswer = 1\nTableType = 3\n"});
  const auto player_records = CDummyClient::All(client.Player());
  // The size is checked before indexing, so a short answer fails the test instead of reading past
  // the vector.
  ASSERT_GE(player_records.size(), 4u);
  EXPECT_EQ(player_records[0],
            "{ = PrivatePlayerData, PlNode, 1, 0\n    PersonalLimitStatus\n    LossPerDay = 0.0000000000\n"
            "    LossPerWeek = 0.0000000000\n    LossPerMonth = 0.0000000000\n    LossThisDay = 0.0000000000\n"
            "    LossThisWeek = 0.0000000000\n    LossThisMonth = 0.0000000000\n    MaxSessionTime = -1\n"
            "    SelfExclusion = 0\n}\n");
  EXPECT_EQ(player_records[1], "{ = PrivatePlayerData, PlNode, 0, 0\n    MJ\n    D = 2, 250.5000000000\n}\n");
  EXPECT_EQ(player_records[2],
            "{ = PrivatePlayerData, PlNode, 0, 0\n    T\n    D = 0\n    D = 0\n    D = 1\n    D = 0\n    D = 0\n}\n");
  EXPECT_EQ(player_records[3], "{ = PrivatePlayerData, PlNode, 0, 0\n    IC\n    D = 2, 3, 1, vorrin\n}\n");
  const auto status = CDummyClient::All(client.SlotStatus());
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status[0], "SlotAllocStatus\nSlotStatus = 0\nSlotStatus = 0\nSlotStatus = 1\nSlotStatus = 0\nSlotStatus = 0\n");
  // The call names the seat and then the user id, here seat 2 and player 1.
  EXPECT_EQ(m_pTable->Calls("CreateGamePlayer"), std::vector<std::string>{"CreateGamePlayer 2 1"});
  EXPECT_EQ(m_pTable->GetPresentationState(2), CPSTATE_IDLE);
  EXPECT_EQ(m_pTable->GetPresentationUser(2), 1);
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_NEWROUND) << "a seated player starts the rounds";
  EXPECT_EQ(Rows("SELECT table_id, seat, user_id FROM table_seats"), std::vector<std::string>{"5001\t2\t1"});
}

TEST_F(ServerTableStart, AnotherPlayerReconnectsToTheRunningRound) {
  const int32_t a = static_cast<int32_t>(CreateMember("anna"));
  const int32_t b = static_cast<int32_t>(CreateMember("bert", 7, 0, "12"));
  CreateTableRecord(STOVA_TABLE_PUBLIC);
  ASSERT_EQ(StartTable(a), 1);
  CDummyClient anna(a), bert(b);
  // JoinAsCreator seats anna at seat 0. The next tick starts betting, and the table keeps the
  // round's three packets for later replay.
  JoinAsCreator(anna, 0);
  ASSERT_TRUE(Tick());  // the round's first records, kept in the packet store
  ASSERT_EQ(m_pTable->GetState(), SERVERSTATE_BETTING);
  ASSERT_EQ(m_pTable->NumStoredPackets(), 3);

  ASSERT_TRUE(bert.RequestTimeDiff());
  ASSERT_TRUE(Tick());
  ASSERT_TRUE(bert.MeasureTimeDiff([this] { Tick(); }));
  bert.Clear();
  // Bert's client replays the round from a reconnect node of his id named as the table node.
  CCommNode replay;
  replay.m_RecvKCBL.RestartMode(0);
  ASSERT_EQ(replay.SetId(static_cast<uint32_t>(b)), 1);
  // The replay node carries bert's id but the table node's name for this game and table. The
  // round's replay therefore arrives here, while bert's own table node gets only its greeting.
  ASSERT_EQ(replay.SetName(DUMMY_GAME, TABLE_NODE_TABLE, DUMMY_TABLE, 0, 0), 1);
  ASSERT_EQ(replay.InitCommNode(CNODE_CLIENT), 1);
  ASSERT_TRUE(bert.RequestReconnect());
  ASSERT_TRUE(Tick());
  // The table holds a reconnect node only while it handles the reconnect, and none is left after
  // this tick.
  EXPECT_EQ(m_pTable->GetReconnectNode(), nullptr) << "the table's reconnect node is gone again";

  EXPECT_EQ(CDummyClient::All(bert.SlotAlloc()),
            std::vector<std::string>{"RequestReconnectAnswer\nId = 2\nAnswer = 1\n"});
  const auto records = CDummyClient::All(bert.Player());
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0], "{ = PrivatePlayerData, GameSpec, 2, 0\n    maxIdle = 2\n    Money = 12.0000000000\n"
                        "    DummyLimit = 500\n}\n");
  EXPECT_EQ(m_pTable->Calls("AddGameSpecData"), std::vector<std::string>{"AddGameSpecData 2"});
  // Each of these items appears once: the single held seat is anna's.
  EXPECT_EQ(WithItem(records, TABLE_PL_PLAYERIDS).size(), 1u);
  EXPECT_EQ(WithItem(records, TABLE_PL_MONEY).size(), 1u);
  EXPECT_EQ(WithItem(records, TABLE_PL_ICON).size(), 1u) << "the one held seat";
  // Only the frame around the replay is checked: the client state goes to 1, then to 2, and
  // ReconnectEnd closes it. The record at index 1 is not checked.
  const auto replayed = CDummyClient::All(replay);
  ASSERT_EQ(replayed.size(), 4u);
  EXPECT_EQ(replayed[0], "ChangeClientState = 1\n");
  EXPECT_EQ(replayed[2], "ChangeClientState = 2\n");
  EXPECT_EQ(replayed[3], "ReconnectEnd\n");
  EXPECT_EQ(CDummyClient::All(bert.Table()), std::vector<std::string>{"Hello = 2\n"});
  EXPECT_EQ(m_pTable->GetReconnectedPlayers(), std::vector<int32_t>{b});
  // The replay node belongs to this test, so the test closes it.
  replay.ExitCommNode();
}

TEST_F(ServerTableStart, RecordsBeforeTheTableIsMadeDoNotHideTheCreator) {
  const int32_t a = static_cast<int32_t>(CreateMember("anna"));
  CreateTableRecord(STOVA_TABLE_PUBLIC);
  ASSERT_EQ(StartTable(a), 1);
  CDummyClient anna(a);
  ASSERT_TRUE(anna.AllocateSlot(1));
  ASSERT_TRUE(CDummyClient::Send(anna.SlotAlloc(), "Nonsense = 1\n"));
  ASSERT_TRUE(Tick());
  ASSERT_TRUE(anna.RequestTimeDiff());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->IsCreatorConnected(), 1);
  EXPECT_EQ(m_pTable->GetSlotAllocNode()->NumWaitingPackets(), 0);
}

TEST_F(ServerTableStart, ACreatorWhoNeverComesEndsTheTableAndIsToldExit) {
  const int32_t a = static_cast<int32_t>(CreateMember("anna"));
  CreateTableRecord(STOVA_TABLE_PUBLIC);
  ASSERT_EQ(StartTable(a), 1);
  CDummyClient anna(a);
  // No creator arrives. The table keeps running through 119.9 s, and the next 1000 ms crosses the
  // 120 s limit named in the message, so Run reports that the table has ended.
  ASSERT_TRUE(Run(119900, 1000));
  EXPECT_FALSE(Run(1000, 1000)) << "clientcreatetimeout: 120 s";
  EXPECT_EQ(CDummyClient::All(anna.SlotAlloc()), std::vector<std::string>{"Exit\nId = 1\n"});
}

TEST_F(ServerTableStart, TheCreatorMayLeaveBeforeTheTableIsMade) {
  const int32_t a = static_cast<int32_t>(CreateMember("anna"));
  struct SCase {
    const char* m_Name;
    std::string m_Slot;
  } cases[] = {{"leave", "Slot = -1"}, {"unreadable seat", "Slot = x"}};
  // Each pass builds its own table record and table. The ExitTable and reset at the end leave
  // nothing behind for the next StartTable.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Name);
    CreateTableRecord(STOVA_TABLE_PUBLIC);
    ASSERT_EQ(StartTable(a), 1);
    CDummyClient anna(a);
    // A leave request with seat -1 and one with an unreadable seat both end in Exit for the
    // creator.
    ASSERT_TRUE(CDummyClient::Send(anna.SlotAlloc(), "{ = PrivatePlayerData, DeAllocateSlot, 1, 0\n    " + c.m_Slot + "\n}\n"));
    ASSERT_TRUE(Tick());
    EXPECT_EQ(WithItem(CDummyClient::All(anna.SlotAlloc()), TABLE_MSG_EXIT), std::vector<std::string>{"Exit\nId = 1\n"});
    EXPECT_EQ(m_pTable->GetSlotAllocNode()->NumWaitingPackets(), 0);
    m_pTable->ExitTable();
    m_pTable.reset();
  }
}

// A random source that zeroes its output and reports failure. Once it is installed with
// xSetRandSource and xResetRand, table start fails.
int RefusingSource(uint32_t& out) {
  out = 0;
  return 0;
}

TEST_F(ServerTableStart, AStartFailsWithoutItsRecordItsRandomSourceOrItsGame) {
  CreateMember("anna");
  // No table record has been created yet, so the start fails. ExitTable still runs so the next
  // start begins from nothing.
  EXPECT_EQ(StartTable(1), 0) << "no record of the table";
  m_pTable->ExitTable();

  CreateTableRecord(STOVA_TABLE_PUBLIC);
  xSetRandSource(RefusingSource);
  xResetRand();
  EXPECT_EQ(StartTable(1), 0) << "the system's random source failed";
  m_pTable->ExitTable();
  // nullptr and a second xResetRand put back the default source, so the rest of the test draws
  // from it again.
  xSetRandSource(nullptr);
  xResetRand();

  m_pTable = std::make_unique<CDummyGame>();
  // m_InitResult 0 makes the dummy game's own start fail even with a valid record and random
  // source.
  m_pTable->m_InitResult = 0;
  EXPECT_EQ(m_pTable->InitTable(static_cast<int32_t>(DUMMY_TABLE), 0, 0, 0, 0), 0) << "the game's own start failed";
  m_pTable->ExitTable();

  m_pTable = std::make_unique<CDummyGame>();
  // In restore mode with no stored game, InitTable fails. ExitTable then returns the 7 that
  // ExitServerGame gives back.
  m_pTable->SetRestoreMode(1);
  EXPECT_EQ(m_pTable->InitTable(static_cast<int32_t>(DUMMY_TABLE), 0, 0, 0, 0), 0) << "no stored game to restore";
  EXPECT_EQ(m_pTable->ExitTable(), 7) << "ExitServerGame's result";
  m_Ended = true;
}

TEST_F(ServerTableStart, ATableWithoutACreatorStartsAtOnceAndEndsInOrder) {
  CreateTableRecord(STOVA_TABLE_PUBLIC);
  // Creator id 0 means no creator: the table counts him as connected at once, so no creation
  // timeout can end it.
  ASSERT_EQ(StartTable(0), 1);
  EXPECT_EQ(m_pTable->IsCreatorConnected(), 1);
  ASSERT_TRUE(Run(200000, 10000)) << "no creator to wait for";
  c2stovaTable record;
  // found starts at 0, so the expected 1 proves GetTableInfo wrote it.
  int32_t found = 0;
  ASSERT_EQ(m_pDb->GetTableInfo(DUMMY_TABLE, &record, found), 1);
  EXPECT_EQ(found, 1) << "nobody created it, nobody deleted it";
  EXPECT_EQ(m_pTable->ExitTable(), 7);
  m_Ended = true;
  // ExitServerGame is the last game call, and the session row gets its end time.
  EXPECT_EQ(m_pTable->m_Calls.back(), "ExitServerGame");
  EXPECT_EQ(Rows("SELECT ended IS NOT NULL FROM table_sessions"), std::vector<std::string>{"1"});
}

}  // namespace

namespace {

// A client sending request after request under made-up player ids: the table runs at most
// SERVERTABLE_MAX_TIMEDIFF_SERVERS measurements and refuses the rest with a diagnostic; a second
// request of one player replaces his first; the table's rounds go on, and once the measurements
// time out, a new player is measured again.
TEST_F(ServerTableStart, AFloodOfTimeDifferenceRequestsIsBoundedAndTheTablePlaysOn) {
  const int32_t a = static_cast<int32_t>(CreateMember("anna"));
  CreateTableRecord(STOVA_TABLE_PUBLIC);
  ASSERT_EQ(StartTable(a), 1);
  CDummyClient anna(a);
  JoinAsCreator(anna, 0);
  constexpr int32_t kFlood = 2000;
  CDummyClient flooder(900000);
  // The 2000 requests carry ids 1000 to 2999 and all arrive through one client's slot node before
  // a single tick.
  for (int32_t id = 1000; id < 1000 + kFlood; ++id)
    ASSERT_TRUE(CDummyClient::Send(flooder.SlotAlloc(), "RequestTimeDiff\nId = " + std::to_string(id) + "\n"));
  // Diagnostics are on only for this tick, and stderr is captured around it. The refusal text
  // checked below names the last id of the flood, 1000 + 2000 − 1 = 2999.
  xSetDiagnostics(1);
  testing::internal::CaptureStderr();
  const bool ticked = Tick();
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  ASSERT_TRUE(ticked);
  EXPECT_EQ(m_pTable->NumTimeDiffServers(), SERVERTABLE_MAX_TIMEDIFF_SERVERS);
  // Every request beyond the cap is counted as refused, here 2000 minus the cap.
  EXPECT_EQ(m_pTable->NumTimeDiffRefused(), static_cast<uint32_t>(kFlood - SERVERTABLE_MAX_TIMEDIFF_SERVERS));
  EXPECT_NE(diagnostics.find("CServerTableBase::RequestTimeDiff: 32 measurements run already; the request of 2999 "
                             "is refused"),
            std::string::npos)
      << diagnostics.substr(0, 400);
  EXPECT_EQ(m_pTable->GetSlotAllocNode()->NumWaitingPackets(), 0) << "every request was read";
  EXPECT_EQ(WithItem(CDummyClient::All(flooder.SlotAlloc()), TABLE_MSG_REQUESTTIMEDIFFANSWER).size(),
            static_cast<size_t>(SERVERTABLE_MAX_TIMEDIFF_SERVERS));

  // Id 1000 is already being measured, so its new request takes the old one's place and both
  // counts stay the same.
  ASSERT_TRUE(CDummyClient::Send(flooder.SlotAlloc(), "RequestTimeDiff\nId = 1000\n"));
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->NumTimeDiffServers(), SERVERTABLE_MAX_TIMEDIFF_SERVERS) << "replaced, not added";
  EXPECT_EQ(m_pTable->NumTimeDiffRefused(), static_cast<uint32_t>(kFlood - SERVERTABLE_MAX_TIMEDIFF_SERVERS));

  ASSERT_TRUE(anna.Bet(0, 10));
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->Calls("Bet"), std::vector<std::string>{"Bet 0 10"}) << "the round goes on";
  // Within 31 s of running, every open measurement times out, which frees room for bert's request.
  ASSERT_TRUE(Run(31000));
  EXPECT_EQ(m_pTable->NumTimeDiffServers(), 0) << "timed out";
  const int32_t b = static_cast<int32_t>(CreateMember("bert"));
  CDummyClient bert(b);
  ASSERT_TRUE(bert.RequestTimeDiff());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->NumTimeDiffServers(), 1);
  EXPECT_TRUE(bert.MeasureTimeDiff([this] { Tick(); }));
}

}  // namespace
