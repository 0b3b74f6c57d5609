// The server table's rounds: the bet time, half time, the closing of bets with its seat swap,
// missed rounds, presentation, sleeping, the last link's going and practice money.
#include <chrono>
#include <thread>

#include "dummygame.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commtcp.h"

namespace {

class ServerTableRounds : public CDummyTableTest {
 protected:
  // A table created by A (type as given) with A on the given seats, the first round begun: its
  // records (and with them the round's session) have reached the client.
  void Seated(std::vector<int32_t> seats, int32_t type = STOVA_TABLE_PUBLIC) {
    // StartTable gets anna's id as its first argument, and her client joins as the creator.
    m_A = static_cast<int32_t>(CreateMember("anna"));
    CreateTableRecord(type);
    ASSERT_EQ(StartTable(m_A), 1);
    m_pClient = std::make_unique<CDummyClient>(m_A);
    // With no seats the client joins without one (-1). The first seat in the list is taken while
    // joining.
    JoinAsCreator(*m_pClient, seats.empty() ? -1 : seats[0]);
    // Each further seat costs one request and one tick. These later seats become her second seats
    // (m_SecondSeat 1 in the tests).
    for (size_t i = 1; i < seats.size(); ++i) {
      ASSERT_TRUE(m_pClient->AllocateSlot(seats[i]));
      ASSERT_TRUE(Tick());
    }
    // When seating left the table at the new round's start, one more tick moves it into betting,
    // so the round's records reach the client.
    if (m_pTable->GetState() == SERVERSTATE_NEWROUND) {
      ASSERT_TRUE(Tick());
    }
    // Clearing the client leaves only what comes after the setup for the tests to see.
    m_pClient->Clear();
  }
  // Ticks until the table reaches the state; false when it does not within limitMs.
  bool RunUntilState(int32_t state, uint32_t limitMs = 120000) {
    // The state is checked before every 100 ms step, so a state that is already reached costs no
    // time. The result is false also when Tick fails, that is, when the table has ended.
    for (uint32_t t = 0; t <= limitMs; t += 100) {
      if (m_pTable->GetState() == state) return true;
      m_Clock.Advance(100);
      if (!Tick()) return false;
    }
    return m_pTable->GetState() == state;
  }

  int32_t m_A = 0;
  std::unique_ptr<CDummyClient> m_pClient;
};

TEST_F(ServerTableRounds, BettingLastsTheBetTimeAndTheServersExtraTime) {
  Seated({});
  // The clock is read before the seat is taken. The NewRound record's ServerTime equals this
  // value.
  const uint32_t start = m_Clock.Now();
  ASSERT_TRUE(m_pClient->AllocateSlot(0));
  ASSERT_TRUE(Tick());  // seated; the table begins a new round
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_NEWROUND);
  ASSERT_TRUE(Tick());
  const auto table = CDummyClient::All(m_pClient->Table());
  // Three table records, in order: client state 1, the round's start with its 20 s TimeOut, the
  // start time and the extra time, then client state 2.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], "ChangeClientState = 1\n");
  EXPECT_EQ(table[1], "Command = NewRound\nTimeOut = 20\nServerTime = " + std::to_string(start) + "\nExtraTime = " +
                          std::to_string(m_pTable->GetServerExtraBetTime()) + "\n");
  EXPECT_EQ(table[2], "ChangeClientState = 2\n");
  EXPECT_EQ(m_pTable->Calls("NewRoundStarted").size(), 1u);
  ASSERT_EQ(m_pTable->GetState(), SERVERSTATE_BETTING);
  // Bets close between 29.9 s and 30.1 s after the start. That is the 20 s bet time plus 10 s of
  // server extra time under this configuration.
  ASSERT_TRUE(Run(29900));
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_BETTING);
  ASSERT_TRUE(Run(200));
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_BETSCLOSED);
  // Closed bets move on to STARTPLAY and then to GAMEPLAY, one tick each. StartPlay is called
  // once, and the client sees only client state 3.
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_STARTPLAY);
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_GAMEPLAY);
  EXPECT_EQ(m_pTable->Calls("StartPlay").size(), 1u);
  EXPECT_EQ(CDummyClient::All(m_pClient->Table()), std::vector<std::string>{"ChangeClientState = 3\n"});
}

TEST_F(ServerTableRounds, BettingClosesEarlyOnceEveryJoinedSeatHasItsBet) {
  Seated({0, 3});
  // One seat with a bet is not enough while another joined seat has none.
  ASSERT_TRUE(m_pClient->Bet(0, 25));
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_BETTING);
  ASSERT_TRUE(m_pClient->Bet(3, 5));
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_BETSCLOSED);
  // Bets of seats he does not hold, and nonsense, are not taken.
  EXPECT_EQ(m_pTable->Calls("Bet "), (std::vector<std::string>{"Bet 0 25", "Bet 3 5"}));
}

TEST_F(ServerTableRounds, ASecondSeatWithoutABetIsReleasedAtHalfTime) {
  Seated({0, 1});
  // The seat taken after the first one is marked as a second seat.
  EXPECT_EQ(m_pTable->GetPlayerConnection(1)->m_SecondSeat, 1);
  ASSERT_TRUE(m_pClient->Bet(0, 25));
  ASSERT_TRUE(Tick());
  // Half time: 20 s / 2 + 10 s left, 10 s after the start.
  ASSERT_TRUE(Run(9800));
  EXPECT_TRUE(m_pTable->GetPlayerConnection(1)->IsHeld());
  // 300 ms more crosses half time. Seat 1 had no bet, so it is released with the normal reason,
  // while seat 0, which has one, stays.
  ASSERT_TRUE(Run(300));
  EXPECT_FALSE(m_pTable->GetPlayerConnection(1)->IsHeld());
  const auto released = WithItem(CDummyClient::All(m_pClient->SlotAlloc()), TABLE_MSG_DEALLOCATESLOT);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(ItemLong(released[0], TABLE_ITEM_SLOT), 1);
  EXPECT_EQ(ItemLong(released[0], TABLE_ITEM_REASON), TABLE_REASON_NORMAL);
  EXPECT_TRUE(m_pTable->GetPlayerConnection(0)->IsHeld()) << "his first seat stays";
}

TEST_F(ServerTableRounds, BetsWaitingInOneFrameAreAllReadBeforeTheHalfTimeCheck) {
  Seated({0, 1, 2});
  // 9.9 s into betting, just before half time.
  ASSERT_TRUE(Run(9900));
  // A record a seat, all in the frame that crosses half time.
  ASSERT_TRUE(m_pClient->Bet(0, 25));
  ASSERT_TRUE(m_pClient->Bet(1, 10));
  // The two bets and 200 ms pass within a single tick. The bets are read first, so only seat 2,
  // which has none, fails the half-time check.
  m_Clock.Advance(200);
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->Calls("Bet "), (std::vector<std::string>{"Bet 0 25", "Bet 1 10"}));
  EXPECT_TRUE(m_pTable->GetPlayerConnection(1)->IsHeld()) << "his second seat with a bet stays";
  EXPECT_FALSE(m_pTable->GetPlayerConnection(2)->IsHeld()) << "the one without goes";
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_BETTING);
}

TEST_F(ServerTableRounds, AFirstSeatWithoutABetSwapsWithHisSecondSeatThatHasOne) {
  Seated({0, 1});
  // Both seats are listed for anna before the swap.
  EXPECT_EQ(Rows("SELECT seat, user_id FROM table_seats ORDER BY seat"),
            (std::vector<std::string>{"0\t" + std::to_string(m_A), "1\t" + std::to_string(m_A)}));
  // Only the second seat gets a bet.
  ASSERT_TRUE(m_pClient->Bet(1, 40));
  ASSERT_TRUE(RunUntilState(SERVERSTATE_BETSCLOSED));
  m_pClient->Clear();
  // The tick after bets close makes the swap: seat 1 becomes her first seat, and seat 0, now
  // second and without a bet, is released.
  ASSERT_TRUE(Tick());
  // Seat 1 is now his first seat; seat 0, his second without a bet, went.
  EXPECT_EQ(m_pTable->GetPlayerConnection(1)->m_SecondSeat, 0);
  EXPECT_FALSE(m_pTable->GetPlayerConnection(0)->IsHeld());
  const auto icons = WithItem(CDummyClient::All(m_pClient->Player()), TABLE_PL_ICON);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0], "{ = PrivatePlayerData, PlNode, 0, 0\n    IC\n    D = 0, 3, 5, anna\n}\n");
  EXPECT_EQ(icons[1], "{ = PrivatePlayerData, PlNode, 0, 0\n    IC\n    D = 1, 3, 1, anna\n}\n");
  // The database's last call clears seat 0, and table_seats keeps only seat 1.
  EXPECT_EQ(m_pTableDb->m_Calls.back(), "SetTableUser 0 0");
  EXPECT_EQ(Rows("SELECT seat, user_id FROM table_seats ORDER BY seat"),
            std::vector<std::string>{"1\t" + std::to_string(m_A)});
}

TEST_F(ServerTableRounds, APlayerWhoMissesMaxIdleRoundsLeavesAtTheNextNewRound) {
  Seated({2});
  m_pTable->m_Present = false;
  // maxIdle 2: the rounds he lets pass count, and the third round's start lets him go.
  ASSERT_TRUE(RunUntilState(SERVERSTATE_BETSCLOSED));
  ASSERT_TRUE(Tick());
  // The first round without a bet counts 1.
  EXPECT_EQ(m_pTable->GetPlayerConnection(2)->m_MissedRounds, 1);
  ASSERT_TRUE(RunUntilState(SERVERSTATE_BETTING));
  ASSERT_TRUE(RunUntilState(SERVERSTATE_BETSCLOSED));
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->GetPlayerConnection(2)->m_MissedRounds, 2);
  // Two missed rounds are the limit, and the seat is still held.
  EXPECT_TRUE(m_pTable->GetPlayerConnection(2)->IsHeld());
  m_pClient->Clear();
  ASSERT_TRUE(Tick());  // play starts
  ASSERT_TRUE(Tick());  // the game begins the next round
  // The next round's start releases the seat with the normal reason.
  EXPECT_FALSE(m_pTable->GetPlayerConnection(2)->IsHeld());
  const auto released = WithItem(CDummyClient::All(m_pClient->SlotAlloc()), TABLE_MSG_DEALLOCATESLOT);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(ItemLong(released[0], TABLE_ITEM_REASON), TABLE_REASON_NORMAL);
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_NEWROUND) << "the round still begins; nobody is left for it";
  ASSERT_TRUE(Tick());
}

TEST_F(ServerTableRounds, ABetClearsTheMissedRounds) {
  Seated({2});
  m_pTable->m_Present = false;
  ASSERT_TRUE(RunUntilState(SERVERSTATE_BETSCLOSED));
  ASSERT_TRUE(Tick());
  ASSERT_TRUE(RunUntilState(SERVERSTATE_BETTING));
  ASSERT_TRUE(m_pClient->Bet(2, 5));
  ASSERT_TRUE(RunUntilState(SERVERSTATE_BETSCLOSED));
  ASSERT_TRUE(Tick());
  // The bet in the second round set the count back to 0.
  EXPECT_EQ(m_pTable->GetPlayerConnection(2)->m_MissedRounds, 0);
}

// However a seat came to be his, its rounds without a bet are counted from then on: the seat
// stays through maxIdle (2) such rounds and goes at the new round after them, never sooner.
class ServerTableMissedRounds;
// A named case for the parameterized test: steps run after Seated({2}), and seat is the seat whose
// rounds are counted afterwards.
struct SMissedRoundsCase {
  const char* how;
  void (*steps)(ServerTableMissedRounds&);
  int32_t seat;
};

// Lets gtest print a case by its description rather than by its bytes.
void PrintTo(const SMissedRoundsCase& c, std::ostream* os) { *os << c.how; }

class ServerTableMissedRounds : public ServerTableRounds, public ::testing::WithParamInterface<SMissedRoundsCase> {
 public:
  // Rounds without any bet whose betting closes while the seat is still held.
  int32_t RoundsHeldWithoutABet(int32_t seat) {
    // Counts whole rounds (betting reached and bets closed, both while the seat is held, then one
    // tick) until the seat is found free. An answer of 2 means the seat lived through two such
    // rounds and was gone by the third betting. The count stops at 10.
    for (int32_t rounds = 0; rounds < 10; ++rounds) {
      if (!RunUntilState(SERVERSTATE_BETTING) || !Held(seat)) return rounds;
      if (!RunUntilState(SERVERSTATE_BETSCLOSED) || !Held(seat)) return rounds;
      if (!Tick()) return rounds;
    }
    return 10;
  }
  // Rounds without a bet let pass; the last one's bets are closed.
  void LetRoundsPass(int32_t rounds) {
    // Each round runs to its closed bets plus one tick, so the next call begins from the table's
    // following state.
    for (int32_t n = 0; n < rounds; ++n) {
      ASSERT_TRUE(RunUntilState(SERVERSTATE_BETTING));
      ASSERT_TRUE(RunUntilState(SERVERSTATE_BETSCLOSED));
      ASSERT_TRUE(Tick());
    }
  }
  // Asserts that the request went out, then ticks once so the table reads it.
  void Send(bool sent) {
    ASSERT_TRUE(sent);
    ASSERT_TRUE(Tick());
  }
  bool Held(int32_t seat) const { return m_pTable->GetPlayerConnection(seat)->IsHeld() != 0; }
  int32_t Second(int32_t seat) const { return m_pTable->GetPlayerConnection(seat)->m_SecondSeat; }
  CDummyClient& Client() { return *m_pClient; }
  using ServerTableRounds::RunUntilState;
  using ServerTableRounds::Tick;
};

// No steps: the seat from Seated is counted from the start.
void NoStep(ServerTableMissedRounds&) {}

// After two rounds the seat is gone at the next betting. Taking it again must start its count at
// zero.
void GivenUpThenTakenAgain(ServerTableMissedRounds& t) {
  t.LetRoundsPass(2);
  ASSERT_TRUE(t.RunUntilState(SERVERSTATE_BETTING));
  ASSERT_FALSE(t.Held(2));
  t.Send(t.Client().AllocateSlot(2));
}

// One round without a bet, then the player leaves and comes back to seat 2. The earlier round must
// not count.
void LeavesAndComesBack(ServerTableMissedRounds& t) {
  t.LetRoundsPass(1);
  t.Send(t.Client().DeAllocateSlot(TABLE_SLOT_LEAVE));
  ASSERT_FALSE(t.Held(2));
  t.Send(t.Client().AllocateSlot(2));
}

// Seat 1 is taken as a second seat and bet on. At the close it swaps with seat 2, which goes, so
// seat 1 is counted from the swap.
void SecondSwapsWithFirst(ServerTableMissedRounds& t) {
  t.LetRoundsPass(1);
  ASSERT_TRUE(t.RunUntilState(SERVERSTATE_BETTING));
  t.Send(t.Client().AllocateSlot(1));
  t.Send(t.Client().Bet(1, 5));
  ASSERT_TRUE(t.RunUntilState(SERVERSTATE_BETSCLOSED));
  ASSERT_TRUE(t.Tick());
  ASSERT_FALSE(t.Held(2));
  ASSERT_EQ(t.Second(1), 0);
}

// Seat 1 is taken after the second round's close. At the next round's start seat 2 goes and seat 1
// stays.
void SecondKeptWhenFirstGoes(ServerTableMissedRounds& t) {
  t.LetRoundsPass(2);
  t.Send(t.Client().AllocateSlot(1));
  ASSERT_EQ(t.Second(1), 1);
  ASSERT_TRUE(t.RunUntilState(SERVERSTATE_NEWROUND));
  ASSERT_FALSE(t.Held(2));
  ASSERT_TRUE(t.Held(1));
}

TEST_P(ServerTableMissedRounds, AreCountedFromWhenTheSeatBecameHis) {
  Seated({2});
  m_pTable->m_Present = false;
  GetParam().steps(*this);
  // A fatal assertion inside a step function only returns from that function, so the test has to
  // stop here itself.
  if (HasFatalFailure()) return;
  EXPECT_EQ(RoundsHeldWithoutABet(GetParam().seat), 2);
  const auto released = WithItem(CDummyClient::All(m_pClient->SlotAlloc()), TABLE_MSG_DEALLOCATESLOT);
  ASSERT_FALSE(released.empty());
  // The last release is the counted seat's, with the normal reason.
  EXPECT_EQ(ItemLong(released.back(), TABLE_ITEM_SLOT), GetParam().seat);
  EXPECT_EQ(ItemLong(released.back(), TABLE_ITEM_REASON), TABLE_REASON_NORMAL);
}

// The seat that becomes his first is told to all as a first seat and listed in the database.
TEST_F(ServerTableRounds, TheSecondSeatLeftWhenHisFirstGoesIsToldAndListedAsHisFirst) {
  Seated({2});
  m_pTable->m_Present = false;
  for (int32_t n = 0; n < 2; ++n) {
    ASSERT_TRUE(RunUntilState(SERVERSTATE_BETTING));
    ASSERT_TRUE(RunUntilState(SERVERSTATE_BETSCLOSED));
    ASSERT_TRUE(Tick());
  }
  // Seat 1 is taken while the second round's bets are closed, so at first it is a second seat.
  ASSERT_TRUE(m_pClient->AllocateSlot(1));
  ASSERT_TRUE(Tick());
  m_pClient->Clear();
  // At the new round seat 2 goes. Seat 1 becomes her first seat, is told as one in a single icon
  // record, and is the only seat listed.
  ASSERT_TRUE(RunUntilState(SERVERSTATE_NEWROUND));
  EXPECT_EQ(m_pTable->GetPlayerConnection(1)->m_SecondSeat, 0);
  const auto icons = WithItem(CDummyClient::All(m_pClient->Player()), TABLE_PL_ICON);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0], "{ = PrivatePlayerData, PlNode, 0, 0\n    IC\n    D = 1, 3, 1, anna\n}\n");
  EXPECT_EQ(Rows("SELECT seat, user_id FROM table_seats ORDER BY seat"),
            std::vector<std::string>{"1\t" + std::to_string(m_A)});
}

// Cases are named Case0 to Case4 by index, since gtest names cannot hold the descriptions' spaces.
// The descriptions show up through PrintTo.
INSTANTIATE_TEST_SUITE_P(
    Ways, ServerTableMissedRounds,
    ::testing::Values(SMissedRoundsCase{"seated, no bet in any round", NoStep, 2},
                      SMissedRoundsCase{"a seat given up, then taken again", GivenUpThenTakenAgain, 2},
                      SMissedRoundsCase{"a player who leaves after a round without a bet and comes back",
                                        LeavesAndComesBack, 2},
                      SMissedRoundsCase{"a second seat with a bet swapped with his first, a round without behind it",
                                        SecondSwapsWithFirst, 1},
                      SMissedRoundsCase{"a second seat taken while the bets were closed, kept when his first goes",
                                        SecondKeptWhenFirstGoes, 1}),
    [](const ::testing::TestParamInfo<SMissedRoundsCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(ServerTableRounds, APresentationEndsWhenEveryClientIsDoneOrTheWaitIsOver) {
  Seated({1});
  ASSERT_TRUE(m_pClient->Bet(1, 10));
  ASSERT_TRUE(RunUntilState(SERVERSTATE_PRESENTATION));
  // Index 1 has a running presentation; index 0 has no client.
  EXPECT_EQ(m_pTable->GetPresentationState(1), CPSTATE_RUNNING);
  EXPECT_EQ(m_pTable->GetPresentationState(0), CPSTATE_NOCLIENT);
  ASSERT_TRUE(Run(1000));
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_PRESENTATION);
  // Her report ends the presentation on the next tick, without the time-out callback.
  ASSERT_TRUE(m_pClient->PresentationDone());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(m_pTable->GetPresentationState(1), CPSTATE_IDLE);
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_GAMEPLAY);
  EXPECT_TRUE(m_pTable->Calls("ClientPresentationTimedOut").empty());

  // The next round: nobody says he is done, and the wait (20 s) ends the presentation.
  ASSERT_TRUE(RunUntilState(SERVERSTATE_BETTING));
  ASSERT_TRUE(m_pClient->Bet(1, 10));
  ASSERT_TRUE(RunUntilState(SERVERSTATE_PRESENTATION));
  // 19.8 s into the second presentation it is still running. Crossing 20 s ends it, and the
  // time-out is reported for index 1.
  ASSERT_TRUE(Run(19800));
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_PRESENTATION);
  ASSERT_TRUE(Run(200));
  EXPECT_EQ(m_pTable->GetState(), SERVERSTATE_GAMEPLAY);
  EXPECT_EQ(m_pTable->Calls("ClientPresentationTimedOut"), std::vector<std::string>{"ClientPresentationTimedOut 1"});
}

TEST_F(ServerTableRounds, ASleepingTableRunsNoRoundUntilItsTimeIsOver) {
  Seated({1});
  m_pTable->ServerSleep(5000);
  // Counts the game's recorded calls, so any round work during the sleep would show.
  const size_t before = m_pTable->m_Calls.size();
  ASSERT_TRUE(Run(4900));
  EXPECT_EQ(m_pTable->m_Calls.size(), before);
  EXPECT_EQ(m_pTable->IsSleeping(), 1);
  // The sleep ends after its 5000 ms.
  ASSERT_TRUE(Run(200));
  EXPECT_EQ(m_pTable->IsSleeping(), 0);
}

TEST_F(ServerTableRounds, TheRoundsAreWrittenToThePlayHistory) {
  Seated({0});
  ASSERT_TRUE(m_pClient->Bet(0, 25));
  ASSERT_TRUE(RunUntilState(SERVERSTATE_GAMEPLAY));
  ASSERT_TRUE(m_pClient->DeAllocateSlot(0));
  ASSERT_TRUE(Tick());
  // The rows come in id order: one of round 0 and three of round 1, one of which carries the bet
  // of 25 with ten decimals. The data is compared as the hex of its text.
  EXPECT_EQ(Rows("SELECT round, type, data FROM history ORDER BY id"),
            (std::vector<std::string>{"0\t1\t" + Hex("SEAT=0;"), "1\t0\t" + Hex("SEAT=0;"),
                                      "1\t4\t" + Hex("SEAT=0;25.0000000000,-1;"), "1\t2\t" + Hex("SEAT=0;")}));
}

TEST_F(ServerTableRounds, TheViewerIsAnsweredInProcess) {
  Seated({0});
  ASSERT_TRUE(CDummyClient::Send(m_pClient->History(),
                                 "PlayerHistory = GetSessions, " + std::to_string(m_A) + ", 0, 0, 0, 10\n"));
  // One tick is enough: the history request is answered by the table itself, with a session list.
  ASSERT_TRUE(Tick());
  const std::string reply = CDummyClient::Next(m_pClient->History());
  EXPECT_NE(reply.find("PhSessionList, 1, 1"), std::string::npos) << reply;
}

TEST_F(ServerTableRounds, ThePlayersOfAPracticeTableAskForAndSetTheirPracticeMoney) {
  Seated({0}, STOVA_TABLE_PRACTICE);
  CCommNode& node = m_pClient->Player();
  const std::string id = std::to_string(m_A);
  // A chunk naming anna and seat 0 asks for her practice money, which starts at 100.
  ASSERT_TRUE(CDummyClient::Send(node, "{ = PrivatePlayerData, GetForPracticeMoney, " + id + ", 0\n}\n"));
  ASSERT_TRUE(Tick());
  EXPECT_EQ(WithItem(CDummyClient::All(node), TABLE_ITEM_PRACTICEMONEY),
            std::vector<std::string>{"{ = PrivatePlayerData, PracticeMoney, " + id +
                                     ", 0\n    PracticeMoney = 100.0000000000\n}\n"});

  // Of these amounts only 500 is stored. Zero, negative and unreadable amounts make no database
  // call.
  for (const char* amount : {"0", "-5", "x", "500"}) {
    ASSERT_TRUE(CDummyClient::Send(
        node, "{ = PrivatePlayerData, SetForPracticeMoney, " + id + ", 0\n    PracticeMoney = " + amount + "\n}\n"));
    ASSERT_TRUE(Tick());
  }
  EXPECT_EQ(m_pTableDb->m_Calls.back(), "PracticeSetUserCash " + id + " 500.0000000000");
  int practice = 0;
  for (const std::string& call : m_pTableDb->m_Calls) practice += call.rfind("PracticeSetUserCash", 0) == 0;
  EXPECT_EQ(practice, 1) << "0, negative and unreadable amounts are not stored";
  TStovaMoney cash;
  int32_t ok = 0;
  ASSERT_EQ(m_pDb->GetUserCash(static_cast<uint32_t>(m_A), cash, ok), 1);
  EXPECT_EQ(cash, TStovaMoney(500));
  // A chunk from no player, or with a seat other than 0, is not taken.
  ASSERT_TRUE(CDummyClient::Send(node, "{ = PrivatePlayerData, GetForPracticeMoney, 0, 0\n}\n"));
  ASSERT_TRUE(CDummyClient::Send(node, "{ = PrivatePlayerData, GetForPracticeMoney, " + id + ", 2\n}\n"));
  ASSERT_TRUE(Tick());
  EXPECT_TRUE(WithItem(CDummyClient::All(node), "PracticeMoney").empty());
}

TEST_F(ServerTableRounds, ATableThatIsNotForPracticeTakesNoPracticeMoneyRequests) {
  Seated({0});
  ASSERT_TRUE(CDummyClient::Send(m_pClient->Player(),
                                 "{ = PrivatePlayerData, SetForPracticeMoney, " + std::to_string(m_A) +
                                     ", 0\n    PracticeMoney = 500\n}\n"));
  ASSERT_TRUE(Tick());
  for (const std::string& call : m_pTableDb->m_Calls) EXPECT_EQ(call.rfind("PracticeSetUserCash", 0), std::string::npos);
  EXPECT_EQ(m_pTable->GetPlayerNode()->NumWaitingPackets(), 0);
}

TEST_F(ServerTableRounds, AfterTheLastLinkTheTableWaitsToDieAndALinkThatComesBackStopsTheWait) {
  m_A = static_cast<int32_t>(CreateMember("anna"));
  CreateTableRecord(STOVA_TABLE_PUBLIC);
  // Process id 0: no manager is involved, and the table's lifetime follows its user process links.
  ASSERT_EQ(StartTable(0, 0, true), 1);
  ASSERT_NE(m_pTable->GetListenPort(), 0u);
  auto connect = [this] {
    auto link = std::make_unique<CCommRemoteClient>();
    // The link is set up, connected and waited for. The tick loop then runs until the table counts
    // one more link, giving up after 2000 tries.
    link->SetPacketTypes(0, 1);
    EXPECT_EQ(link->Startup(), 1);
    EXPECT_EQ(link->SetRemoteLocation("127.0.0.1", m_pTable->GetListenPort()), 1);
    EXPECT_EQ(link->Connect(), 1);
    link->BlockedConnectHandler(2000);
    const int32_t links = m_pTable->NumUserProcessLinks();
    for (int i = 0; i < 2000 && m_pTable->NumUserProcessLinks() == links; ++i) {
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(m_pTable->NumUserProcessLinks(), links + 1);
    return link;
  };
  // Disconnects, then advances the clock while running the link layer and the table until the
  // table waits to die.
  auto drop = [this](std::unique_ptr<CCommRemoteClient>& link) {
    link->Disconnect();
    link.reset();
    // The frame loop runs the links between the ticks; the table sees the link go.
    for (int i = 0; i < 2000 && !m_pTable->IsDieWaiting(); ++i) {
      m_Clock.Advance(100);
      CommDefaultLoadDataCallback();
      ASSERT_TRUE(Tick());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(m_pTable->IsDieWaiting(), 1);
  };

  auto link = connect();
  drop(link);
  // Five seconds of the wait pass before a new link arrives.
  ASSERT_TRUE(Run(5000));
  link = connect();
  EXPECT_EQ(m_pTable->IsDieWaiting(), 0) << "a link came back";
  drop(link);
  // The wait after the second drop starts again from zero. Run is still true at 9.9 s but fails
  // once it crosses 10 s, because the table ends there.
  ASSERT_TRUE(Run(9900));
  EXPECT_FALSE(Run(300)) << "waittodietimeout (10 s) after the last link";
}

}  // namespace
