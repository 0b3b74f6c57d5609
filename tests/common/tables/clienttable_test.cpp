/*
 * Drives a client-side table, the fixture's m_pClient, through gtest cases. Many cases start a
 * server half in the same process with StartServer and a client with StartClient, step frames with
 * RunUntil or Frame until a predicate holds, and then check the calls the dummy game and server
 * record through Calls. Other cases play the server side by hand: they build CCommNode objects
 * named as the server names its nodes and send text records through Send, so the client's handling
 * of join, seat, reconnect, limit and message records can be checked one record at a time. The
 * fixtures that touch process-wide state, the message-box hook and the protection record, reset it
 * in both SetUp and TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/options/optionids.h"
#include "common/options/options.h"
#include "common/playerhistory/playerhistorydll.h"
#include "common/widgets/forfundlg.h"
#include "dummyclient.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/scrolltext.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/rgba.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/sound/soundtest.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/clock.h"
#include "platform/display/headless.h"
#include "ostrelcomm/commnode.h"
#include "platform/shell/launchrecorder.h"
#include "support/testpaths.h"

namespace {
using Money = CHugeFixedPoint<10, 10>;

// Holds every message box raised through RecordBox as caption and text pairs. It is a
// function-local static so that the free function RecordBox can reach it without any context.
// ClientProtection::SetUp clears it before each case.
std::vector<std::pair<std::string, std::string>>& Boxes() {
  static std::vector<std::pair<std::string, std::string>> boxes;
  return boxes;
}
// Message-box hook installed by ClientProtection. It records the caption and the text and returns
// 1 without showing anything, so a test can read afterwards what the player would have been told.
int32_t RecordBox(const char* caption, const char* text) {
  Boxes().emplace_back(caption, text);
  return 1;
}

// A server-side node of the table, as the server half names them, to speak to a client alone.
std::unique_ptr<CCommNode> ServerNode(const char* suffix, uint32_t id = 0) {
  // Logging is off, and the id is 0 unless a player's id is wanted, as for the reconnect node. The
  // node is named from the game, the node suffix and DUMMY_TABLE, so it meets the client's node of
  // the same suffix.
  auto node = std::make_unique<CCommNode>();
  node->SetLog(0);
  node->SetId(id);
  node->SetName(DUMMY_GAME, suffix, DUMMY_TABLE, 0, 0);
  node->SetObjName(DUMMY_GAME, TABLE_SUBTYPE_SERVER);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void. A failed init still returns the node, and the test's first Send through it then fails.
  EXPECT_EQ(node->InitCommNode(CNODE_SERVER), 1);
  return node;
}

bool Send(CCommNode& node, const std::string& text) {
  // Short-circuits, so the packet goes out only after SendInit succeeds. The length is the
  // string's size, which excludes the terminating zero, so the receiver gets exactly the record
  // text.
  return node.SendInit() && node.SendPacket(text.c_str(), static_cast<uint32_t>(text.size()));
}

std::string PlNode(int32_t addressee, const std::string& items) {
  // Wraps item lines in a PrivatePlayerData block of type PlNode addressed to a player id. For
  // example, PlNode(9, "M\n") gives the header ending in 9, 0, then the M line, then the closing
  // brace. In these tests the client acts on blocks addressed to its own player or to 0, and
  // ignores others such as 12345.
  return "{ = PrivatePlayerData, PlNode, " + std::to_string(addressee) + ", 0\n" + items + "}\n";
}
}  // namespace

// Fixture for the cases that need only CClientTableTest's server half, client, clock and frame
// stepping.
class ClientTable : public CClientTableTest {};

// ---- the road of a player at a table for fun ----

TEST_F(ClientTable, JoinsPlaysARoundAndLeavesAgainstTheServerHalf) {
  // CreateMember's second argument is the starting cash as text; seat 2 later has to show it as
  // Money(250).
  const int32_t me = static_cast<int32_t>(CreateMember("ann", "250"));
  StartServer(me);
  StartClient(me);
  // The seat the dummy client asks for. The recorded ChooseSeat call below must carry the same
  // number.
  m_pClient->m_WantSeat = 2;
  // Time difference, the creator connected and the table made.
  ASSERT_TRUE(RunUntil([&] { return m_pClient->IsTimeDiffDone() != 0; }))
      << m_ServerEnded << m_ClientEnded << " td " << (m_pClient->GetTimeDiffClient() != nullptr) << " srv "
      << m_pServer->NumTimeDiffServers() << " " << m_pServer->IsCreatorConnected();
  // Waits until the server half reports the creator connected and its reserve id back at 0 before
  // the join is awaited.
  ASSERT_TRUE(RunUntil([&] { return m_pServer->IsCreatorConnected() && m_pServer->GetReserveId() == 0; }));
  // Joined through the reconnect, seated by the seat request machine.
  ASSERT_TRUE(RunUntil([&] { return m_pClient->HaveSlot() && m_pClient->AllocStatusDataAvailable(); }))
      << m_ServerEnded << m_ClientEnded << " joined " << m_pClient->IsJoined() << " step " << m_pClient->GetAllocStep()
      << " ids " << m_pClient->HavePlayerIds() << " status " << m_pClient->AllocStatusDataAvailable() << " reconnecting "
      << m_pClient->IsReconnecting() << " practice " << m_pClient->IsPracticeDone() << " type " << m_pClient->GetTableType();
  EXPECT_TRUE(m_pClient->IsJoined());
  EXPECT_EQ(m_pClient->GetIndex(), 2);
  // Exactly one seat request, for seat 2, shows the seat request machine asked once and was not
  // retried.
  EXPECT_EQ(m_pClient->Calls("ChooseSeat"), std::vector<std::string>{"ChooseSeat 2"});
  // SlotAllocated carries the seat, the player's id and a trailing 1. The id is only known at run
  // time, so the expected string is built here.
  EXPECT_EQ(m_pClient->Calls("SlotAllocated"), std::vector<std::string>{"SlotAllocated 2 " + std::to_string(me) + " 1"});
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetSeatMoney(2) == Money(250) && m_pClient->HavePlayerIds(); }));
  ASSERT_TRUE(RunUntil([&] { return std::string(m_pClient->GetSeatUserName(2)) == "ann"; }));
  EXPECT_EQ(m_pClient->GetIconValue(2), 3);
  EXPECT_EQ(m_pClient->GetSlotStatus(2), TABLE_SLOTSTATUS_HELD);
  // Only the own seat is held; every other seat the loop checks stays free.
  for (int32_t seat : {0, 1, 3, 4}) EXPECT_EQ(m_pClient->GetSlotStatus(seat), TABLE_SLOTSTATUS_FREE) << seat;
  EXPECT_EQ(m_pClient->m_GameSpecLimit, 500);

  // One round: the timer from the server's clock, BetDone once the bet time runs out unsent.
  ASSERT_TRUE(RunUntil([&] { return !m_pClient->Calls("NewRoundStarted").empty(); }));
  // The round length comes from the server half. An elapsed time between 0 and 100 shows the
  // client placed the round's start from the server's clock almost exactly.
  EXPECT_EQ(m_pClient->m_RoundLength, 10000);
  EXPECT_GE(m_pClient->m_RoundElapsed, 0);
  EXPECT_LE(m_pClient->m_RoundElapsed, 100);
  // No bet is sent by the dummy, so BetDone fires when the bet time runs out. The time left it saw
  // may be 0 but never negative.
  ASSERT_TRUE(RunUntil([&] { return !m_pClient->Calls("BetDone").empty(); }));
  EXPECT_GE(m_pClient->m_LastTimeLeft, 0);
  // Waits for the server half's own record of the bet from seat 2. This proves the BetDone path
  // sent the bet over the nodes.
  ASSERT_TRUE(RunUntil([&] { return !m_pServer->Calls("Bet 2 5").empty(); }));
  ASSERT_TRUE(RunUntil([&] { return !m_pClient->Calls("PlayHandler").empty(); }));
  // The presentation done, the server begins the next round.
  ASSERT_TRUE(RunUntil([&] { return m_pClient->Calls("NewRoundStarted").size() == 2; }));
  // An empty list means the second round started because the client reported its presentation
  // done, not because the server timed the presentation out.
  EXPECT_EQ(m_pServer->Calls("ClientPresentationTimedOut"), std::vector<std::string>{});

  // Leaving.
  m_pClient->ExitGame();
  ASSERT_TRUE(RunUntil([&] { return m_pClient->WantExit() != 0; }));
  EXPECT_EQ(m_pClient->GetExitStep(), CLIENTEXIT_DONE);
  EXPECT_FALSE(m_pServer->IsPlayerSeated(me));
}

// The leave button leaves every table: one opened at a chosen seat, as the lobby opens them all,
// as well as one opened without.
class ClientTableLeave : public CClientTableTest, public ::testing::WithParamInterface<int32_t> {};

// Runs once for each start seat given by INSTANTIATE_TEST_SUITE_P. The leave must free the seat on
// the server half in both cases.
TEST_P(ClientTableLeave, TheLeaveButtonLeavesTheTable) {
  const int32_t me = static_cast<int32_t>(CreateMember("di", "250"));
  StartServer(me);
  StartClient(me);
  // The parameter is set before any frame runs, so the join already sees the start seat.
  m_pClient->SetStartSlotPos(GetParam());
  m_pClient->m_WantSeat = 2;
  ASSERT_TRUE(RunUntil([&] { return m_pClient->HaveSlot() && m_pClient->AllocStatusDataAvailable(); }));
  ASSERT_TRUE(m_pServer->IsPlayerSeated(me));
  m_pClient->ExitButtonPressed();  // what the buttons bar's leave calls
  ASSERT_TRUE(RunUntil([&] { return m_pClient->WantExit() != 0; }));
  EXPECT_EQ(m_pClient->GetExitStep(), CLIENTEXIT_DONE);
  EXPECT_FALSE(m_pServer->IsPlayerSeated(me));
}

// -1 opens the table without a start seat. 2 opens it at the seat the client then asks for, as the
// lobby does.
INSTANTIATE_TEST_SUITE_P(StartSeats, ClientTableLeave, ::testing::Values(-1, 2));

// The player who opened the table by creating it learns the game's rules and the seats' holders as
// a joining player does, and sits where he wants.
TEST_F(ClientTable, TheCreatorOfATableIsSeated) {
  const int32_t me = static_cast<int32_t>(CreateMember("cy", "250"));
  // The second argument is the table type, as the practice cases pass TABLE_TYPE_PRACTICE there.
  StartServer(me, 2);
  StartClient(me);
  // Create mode is set before the first frame, so the client opens the table as its creator rather
  // than as a joining player.
  m_pClient->SetCreateMode(1);
  m_pClient->m_WantSeat = 2;
  ASSERT_TRUE(RunUntil([&] { return m_pServer->IsCreatorConnected() && m_pServer->GetReserveId() == 0; }));
  ASSERT_TRUE(RunUntil([&] { return m_pClient->HaveSlot() && m_pClient->AllocStatusDataAvailable(); }))
      << m_ServerEnded << m_ClientEnded << " joined " << m_pClient->IsJoined() << " ids " << m_pClient->HavePlayerIds();
  EXPECT_EQ(m_pClient->GetIndex(), 2);
  EXPECT_TRUE(m_pServer->IsPlayerSeated(me));
  // The seat's money and the game limit reach the creator by the same records a joining player
  // gets.
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetSeatMoney(2) == Money(250); }));
  EXPECT_EQ(m_pClient->m_GameSpecLimit, 500);
}

TEST_F(ClientTable, AReasonOneDeallocationOfTheOwnSeatEndsTheTable) {
  const int32_t me = static_cast<int32_t>(CreateMember("bo"));
  // SitDown leaves this player seated at seat 0 with the client running.
  SitDown(me, 0);
  auto alloc = ServerNode(TABLE_NODE_SLOTALLOC);
  // Another player's crash does not matter; the own one ends the table.
  ASSERT_TRUE(Send(*alloc, "DeallocateSlot\nSlot = 3\nId = 999\nReason = 1\n"));
  EXPECT_TRUE(Frame());
  // The same reason for seat 0 and this player's own id makes Frame return false, which ends the
  // table.
  ASSERT_TRUE(Send(*alloc, "DeallocateSlot\nSlot = 0\nId = " + std::to_string(me) + "\nReason = 1\n"));
  EXPECT_FALSE(Frame());
}

// A server in the same process sends a whole deal within one frame: the game still sees every
// state, in order, one a frame.
TEST_F(ClientTable, EveryGameStateOfOneFrameReachesTheGameInOrder) {
  const int32_t me = static_cast<int32_t>(CreateMember("di"));
  SitDown(me, 0);
  auto table = ServerNode(TABLE_NODE_TABLE);
  // Calls recorded while sitting down are cleared, so only the states sent below are counted.
  m_pClient->m_Calls.clear();
  // All four records go out before any frame, so the client finds them waiting together. State 2
  // comes twice, with 3 between.
  for (const char* state : {"1", "2", "3", "2"}) ASSERT_TRUE(Send(*table, std::string("ChangeGameState = ") + state + "\n"));
  // Six frames give room for one state a frame plus two to spare.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(Frame());
  std::vector<std::string> seen;
  for (const std::string& call : m_pClient->Calls("GameState")) {
    // Only repeats that follow each other are collapsed, so the check depends on the order of
    // states and not on how many frames report each one. The second 2 survives because 3 stands
    // between.
    if (seen.empty() || seen.back() != call) seen.push_back(call);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"GameState 1", "GameState 2", "GameState 3", "GameState 2"}));
}

// ---- reconnect: the replay, then the live records from the own "Hello" on ----

class ClientReconnect : public CClientTableTest {
 protected:
  // A client alone, answered by hand up to its reconnect request.
  void StartReconnecting(int32_t me) {
    // Only the client is started, with no server half, so every answer below is sent by hand.
    StartClient(me);
    m_Alloc = ServerNode(TABLE_NODE_SLOTALLOC);
    m_Table = ServerNode(TABLE_NODE_TABLE);
    // Carries the player's id, which is what tells it apart from m_Table, since both are named
    // TABLE_NODE_TABLE. Records on it are the replay.
    m_Reconnect = ServerNode(TABLE_NODE_TABLE, static_cast<uint32_t>(me));
    // A time-difference server named like the one the client looks for. No server half runs, so
    // its Handler is pumped by hand in the loop below.
    m_TimeDiff = std::make_unique<CTimeDiffServer>();
    m_TimeDiff->SetId(static_cast<uint32_t>(me));
    m_TimeDiff->SetName(DUMMY_GAME, TABLE_NODE_TIMEDIFF, DUMMY_TABLE, 0, 0);
    m_TimeDiff->SetObjName(DUMMY_GAME, TABLE_SUBTYPE_SERVER);
    ASSERT_EQ(m_TimeDiff->Init(0), 1);
    ASSERT_TRUE(Frame());
    // Answers the client's time-difference request with Answer 1 and TableType 1, as the
    // slot-allocation node would.
    ASSERT_TRUE(Send(*m_Alloc, "RequestTimeDiffAnswer\nId = " + std::to_string(me) + "\nAnswer = 1\nTableType = 1\n"));
    // Gives up to 50 rounds of one Handler call and one frame. The client asks to reconnect once
    // the time difference is done; if it has not asked by then, the ASSERT below stops the case.
    for (int i = 0; i < 50 && !m_pClient->IsReconnecting(); ++i) {
      m_TimeDiff->Handler();
      ASSERT_TRUE(Frame());
    }
    ASSERT_TRUE(m_pClient->IsReconnecting());
    // Granting the reconnect makes the client joined after one frame. From here, records on
    // m_Table are live and those on m_Reconnect are replayed.
    ASSERT_TRUE(Send(*m_Alloc, "RequestReconnectAnswer\nId = " + std::to_string(me) + "\nAnswer = 1\n"));
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(m_pClient->IsJoined());
  }
  std::unique_ptr<CCommNode> m_Alloc, m_Table, m_Reconnect;
  std::unique_ptr<CTimeDiffServer> m_TimeDiff;
};

TEST_F(ClientReconnect, LiveRecordsBeforeTheOwnHelloAreDroppedTheRestFollowTheReplay) {
  const int32_t me = 77;
  StartReconnecting(me);
  // While an animation runs, the client keeps the records it receives rather than applying them.
  m_pClient->BeginAnimation();  // nothing is read while the records arrive
  ASSERT_TRUE(Send(*m_Table, "ChangeGameState = 1\n"));   // live, before the Hello: a copy of the replay
  ASSERT_TRUE(Send(*m_Reconnect, "ChangeGameState = 2\n"));  // replayed
  ASSERT_TRUE(Send(*m_Table, "Hello = 12\n"));            // somebody else's
  ASSERT_TRUE(Send(*m_Table, "ChangeGameState = 3\n"));
  ASSERT_TRUE(Send(*m_Table, "Hello = 77\n"));
  ASSERT_TRUE(Send(*m_Table, "ChangeGameState = 4\n"));   // live, after the own Hello
  // Of the six records sent so far, five are waiting at this point and none has been applied.
  EXPECT_EQ(m_pClient->NumHeldBack(), 5);
  ASSERT_TRUE(Send(*m_Reconnect, "ChangeGameState = 5\n"));
  // ReconnectEnd ends the reconnect at once. The held-back count drops to 0 before any frame runs,
  // so the replay is settled when the end arrives and not later.
  ASSERT_TRUE(Send(*m_Reconnect, "ReconnectEnd\n"));
  EXPECT_FALSE(m_pClient->IsReconnecting());
  EXPECT_EQ(m_pClient->NumHeldBack(), 0);
  std::vector<int32_t> states;
  // Ending the animation lets the following frames apply what was kept. The loop notes each change
  // of state once.
  m_pClient->EndAnimation();
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(Frame());
    if (states.empty() || states.back() != m_pClient->GetGameState()) states.push_back(m_pClient->GetGameState());
  }
  // 2 and 5 replayed, then 4 after the own Hello; 1 and 3 came before it.
  EXPECT_EQ(states.back(), 4);
  // The game hears of the reconnect's end exactly once, and the client no longer keeps a reconnect
  // node.
  EXPECT_EQ(m_pClient->Calls("ReconnectFinished").size(), 1u);
  EXPECT_EQ(m_pClient->GetReconnectNode(), nullptr);
}

TEST_F(ClientReconnect, WithoutTheOwnHelloEveryHeldBackRecordIsDropped) {
  const int32_t me = 78;
  StartReconnecting(me);
  // Live state 9 arrives with no Hello for this player after it. It is therefore dropped when the
  // reconnect ends, and the replayed 2 is the state that stands.
  ASSERT_TRUE(Send(*m_Table, "ChangeGameState = 9\n"));
  ASSERT_TRUE(Send(*m_Reconnect, "ChangeGameState = 2\n"));
  ASSERT_TRUE(Send(*m_Reconnect, "ReconnectEnd\n"));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
  EXPECT_EQ(m_pClient->GetGameState(), 2);
}

TEST_F(ClientTable, ATimeDifferenceAnswerLaterThanThirtySecondsEndsTheTable) {
  StartClient(5);
  // A slot-allocation node exists but never answers the time-difference request.
  auto alloc = ServerNode(TABLE_NODE_SLOTALLOC);
  EXPECT_TRUE(Frame());
  // Frame's argument moves the test clock on. 29000 after the first frame still keeps the table
  // running; 1500 more makes 30500, past thirty seconds, and Frame returns false.
  EXPECT_TRUE(Frame(29000));
  EXPECT_FALSE(Frame(1500));
}

// ---- player protection ----

class ClientProtection : public CClientTableTest {
 protected:
  // Protection() returns a single shared record, so it is reset to a fresh SProtection here and
  // again in TearDown. The message-box hook is swapped for RecordBox and removed again.
  void SetUp() override {
    CClientTableTest::SetUp();
    Boxes().clear();
    CClientTableBase::SetMessageBoxFunc(RecordBox);
    CClientTableBase::Protection() = CClientTableBase::SProtection();
    // The second argument is the real-money flag, which the losses case varies. Table type 1 is
    // set because the practice types 3 and 4 are exempt from the limits.
    StartClient(9, 1);
    m_pClient->SetTableType(1);
  }
  void TearDown() override {
    CClientTableBase::SetMessageBoxFunc(nullptr);
    CClientTableBase::Protection() = CClientTableBase::SProtection();
    CClientTableTest::TearDown();
  }
  // Stages the bet and then validates it, returning 1 when it passes and 0 when it is refused. The
  // message out-pointer is not read; the text is checked through Boxes instead.
  int32_t Validate(const char* bet) {
    m_pClient->PlayerProtectionSetBet(Money(bet));
    char* message = nullptr;
    return m_pClient->PlayerProtectionValidateBet(message);
  }
};

TEST_F(ClientProtection, LossLimitsPassUpToTheAvailableAmountAndNameTheFirstExceeded) {
  auto& p = CClientTableBase::Protection();
  // A fresh SProtection sets no limit, so even a bet of a million passes.
  EXPECT_EQ(Validate("1000000"), 1) << "no limit set";
  struct SCase {
    const char* day;
    const char* week;
    const char* month;
    // The expected amounts take the day's loss of 39.5 from every period as well as that period's
    // own loss. Day: 100-39.5=60.5. Week: 100-30-39.5=30.5. Month: 1000-30-39.5=930.5. With all
    // three limits set, the smallest, 60.5, wins. A limit of 0 sets no limit for that period.
    const char* equal;  // the bet that just passes
    const char* text;
  } cases[] = {
      {"100", "0", "0", "60.5", "60.50"},
      {"0", "100", "0", "30.5", "30.50"},
      {"0", "0", "1000", "930.5", "930.50"},
      {"100", "200", "1000", "60.5", "60.50"},
  };
  for (const SCase& c : cases) {
    // Each case starts from a fresh record, so no limit from an earlier case carries over.
    p = CClientTableBase::SProtection();
    p.LossPerDay = Money(c.day);
    p.LossPerWeek = Money(c.week);
    p.LossPerMonth = Money(c.month);
    p.LossThisDay = Money("39.5");
    p.LossThisWeek = Money("30");
    p.LossThisMonth = Money("30");
    Boxes().clear();
    EXPECT_EQ(Validate(c.equal), 1) << c.equal;
    // A bet equal to the available amount passes without any message box.
    EXPECT_TRUE(Boxes().empty());
    // Appending digits after the given fraction gives the least excess the case tries; for
    // example, 60.5 becomes 60.5000000001.
    std::string over = std::string(c.equal) + "000000001";
    EXPECT_EQ(Validate(over.c_str()), 0) << over;
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, "Personal Limit - Alert");
    // The message shows the available amount with two decimals, so 60.5 reads 60.50.
    EXPECT_EQ(Boxes()[0].second, std::string("This wager exceeds your Personal Loss Limit.\nYou have $") + c.text +
                                      " of available funds to wager");
  }
  // Practice tables (3 and 4) never count.
  for (int32_t type : {TABLE_TYPE_PRACTICE, TABLE_TYPE_PRACTICE_PRIVATE}) {
    m_pClient->SetTableType(type);
    // Even a bet far above every limit set by the last case passes at a practice table.
    EXPECT_EQ(Validate("999999"), 1) << type;
  }
}

TEST_F(ClientProtection, OnlyRealMoneyAtARealTableMovesTheDaysLosses) {
  struct SCase {
    int32_t tableType;
    int32_t realMoney;
    const char* lossAfter;  // after a bet of 10 and a win of 4
  } cases[] = {{1, 1, "6"}, {TABLE_TYPE_PRACTICE, 1, "0"}, {TABLE_TYPE_PRACTICE_PRIVATE, 1, "0"}, {1, 0, "0"}};
  for (const SCase& c : cases) {
    // Each case starts a new client, because the real-money flag is only given to StartClient.
    m_pClient->ExitTable();
    StartClient(9, c.realMoney);
    m_pClient->SetTableType(c.tableType);
    CClientTableBase::Protection() = CClientTableBase::SProtection();
    m_pClient->PlayerProtectionSetBet(Money("10"));
    m_pClient->PlayerProtectionCommitBet();
    m_pClient->PlayerProtectionSetWin(Money("4"));
    m_pClient->PlayerProtectionCommitWin();
    // Only a real-money client at table type 1 commits a loss: a bet of 10 less a win of 4 gives
    // 6. Practice tables and play money leave the day's loss at 0.
    EXPECT_EQ(CClientTableBase::Protection().LossThisDay, Money(c.lossAfter)) << c.tableType << " " << c.realMoney;
    EXPECT_EQ(m_pClient->PlayerProtectionGetWin(), Money()) << "the staged win is used up either way";
  }
}

TEST_F(ClientProtection, SessionTimeCountsOnlyWhileSeatedAtARealMoneyTable) {
  auto& p = CClientTableBase::Protection();
  p.MaxSessionTime = 5000;
  // The first update is made while not seated, so the 4000 that follows adds nothing.
  m_pClient->PlayerProtectionUpdateSessionTime();
  m_Clock.Advance(4000);
  m_pClient->PlayerProtectionUpdateSessionTime();
  EXPECT_EQ(p.SessionTime, 0u) << "not seated";
  m_pClient->AllocateSlot(1, 9);
  m_Clock.Advance(4000);
  m_pClient->PlayerProtectionUpdateSessionTime();
  // Counts 4000: each update adds the time since the previous one, and only while seated at a real
  // table.
  EXPECT_EQ(p.SessionTime, 4000u);
  EXPECT_EQ(m_pClient->PlayerProtectionCheckSessionTime(), 1);
  m_pClient->SetTableType(TABLE_TYPE_PRACTICE);
  m_Clock.Advance(4000);
  m_pClient->PlayerProtectionUpdateSessionTime();
  // The 4000 spent at a practice table is not added, but the time mark still moves on.
  EXPECT_EQ(p.SessionTime, 4000u) << "practice";
  m_pClient->SetTableType(1);
  m_Clock.Advance(1000);
  m_pClient->PlayerProtectionUpdateSessionTime();
  // 4000 plus 1000 reaches the maximum of 5000 exactly. Reaching it is enough for the check to
  // return 0 and raise one box.
  EXPECT_EQ(m_pClient->PlayerProtectionCheckSessionTime(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].second, "Your maximum session time has been reached.\nPlease log out of the casino.");
  p.SelfExclusion = 1;
  EXPECT_EQ(m_pClient->PlayerProtectionCheckSelfExclusion(), 0);
  // rfind with position 0 finds the text only at the start, so this checks the box's text begins
  // with it.
  EXPECT_EQ(Boxes().back().second.rfind("You are still within your self exclusion period", 0), 0u);
}

TEST_F(ClientProtection, APlNodeForAnotherPlayerLeavesTheLimitsAsTheyWere) {
  auto player = ServerNode(TABLE_NODE_PLAYER);
  const std::string limits =
      "PersonalLimitStatus\nLossPerDay = 50\nLossPerWeek = 0\nLossPerMonth = 0\nLossThisDay = 1\n"
      "LossThisWeek = 0\nLossThisMonth = 0\nMaxSessionTime = -1\nSelfExclusion = 0\n";
  // Addressed to 12345, not to this client's player 9, so the limits must stay at their fresh
  // values.
  ASSERT_TRUE(Send(*player, PlNode(12345, limits)));
  // Frame's result is not checked here; only the protection record matters.
  Frame();
  EXPECT_EQ(CClientTableBase::Protection().LossPerDay, Money());
  // The same limits addressed to player 9 are applied, and LossPerDay becomes 50.
  ASSERT_TRUE(Send(*player, PlNode(9, limits)));
  Frame();
  EXPECT_EQ(CClientTableBase::Protection().LossPerDay, Money(50));
}

// ---- server messages ----

class ClientServerMsg : public CClientTableTest {
 protected:
  void SetUp() override {
    CClientTableTest::SetUp();
    // The icon strip the build draws, where the framework's script names it.
    std::filesystem::create_directories(m_Dir.File("pictures"));
    std::filesystem::copy_file(std::string(VORRIN_DIST_DIR) + "/pictures/servermsgicons.bmp",
                               m_Dir.File("pictures/servermsgicons.bmp"));
    StartClient(9);
    // The client is given the address of m_Msg. The test writes each message there, and the client
    // writes m_State back.
    m_pClient->SetServerMsgPointer(&m_Msg);
  }
  void Post(const char* action, uint8_t icon = 0, const char* text = "Hello") {
    // Resets the message so that no field of the previous case is left over. snprintf cuts each
    // text to its field and always ends it with a zero.
    m_Msg = TServerMsg();
    snprintf(m_Msg.m_Action, sizeof m_Msg.m_Action, "%s", action);
    snprintf(m_Msg.m_Message, sizeof m_Msg.m_Message, "%s", text);
    snprintf(m_Msg.m_Title, sizeof m_Msg.m_Title, "News");
    m_Msg.m_Icon = icon;
    // The new flag makes the next frame, run here, pick up the message and open its dialog.
    m_Msg.m_New = SERVERMSG_NEW;
    Frame();
  }
  TServerMsg m_Msg;
  // Its m_Started is read to see whether closing a message opened anything.
  CLaunchRecorder m_Launcher;
};

TEST_F(ClientServerMsg, ActionsAreCarriedOutWhenTheMessageCloses) {
  struct SCase {
    const char* action;
    uint32_t state;
    bool opened;
    // Actions the client carries out leave m_State at 3, and the ones it ignores or refuses leave
    // it at 2. Only http and https addresses reach the launcher, and only WAITLIST makes the
    // client want a table.
    bool wantTable;
  } cases[] = {
      {"XNONE:", 2, false, false},
      {"XQUIT:", 3, false, false},
      {"XURL:http://casino.example/news", 3, true, false},
      {"XURL:https://casino.example/news", 3, true, false},
      {"XURL:file:///etc/passwd", 2, false, false},  // refused: not carried out
      {"XURL:/usr/bin/xterm", 2, false, false},
      {"XPOLL:", 3, false, false},
      {"WAITLIST:4711", 2, false, true},
  };
  for (const SCase& c : cases) {
    // Cleared each case, so the launch check only sees what this message's action started.
    m_Launcher.m_Started.clear();
    Post(c.action);
    ASSERT_TRUE(m_pClient->ServerMsgShowing()) << c.action;
    // Asks for the message to close. The action is carried out in the frame that follows, so the
    // checks come after it.
    m_pClient->WantDestroyServerMsg();
    Frame();
    EXPECT_FALSE(m_pClient->ServerMsgShowing());
    EXPECT_EQ(m_Msg.m_State, c.state) << c.action;
    EXPECT_EQ(!m_Launcher.m_Started.empty(), c.opened) << c.action;
    EXPECT_EQ(m_pClient->WantTable() != 0, c.wantTable) << c.action;
  }
}

TEST_F(ClientServerMsg, TextIconAndActionButton) {
  // A literal backslash and n pair in the text becomes a CR LF line break in the dialog.
  Post("XNONE:", 7, "first\\nsecond\\n");
  CDialog* dialog = m_pClient->GetServerMsgDlg();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->GetTextBuffer(TABLEDLG_SERVERMSG_TEXT, 0), "first\r\nsecond\r\n");
  EXPECT_STREQ(dialog->GetTextBuffer(TABLEDLG_SERVERMSG_TITLE, 0), "News");
  EXPECT_EQ(m_pClient->GetServerMsgIconIndex(), 7);
  // XNONE has nothing to act on, so its action button stays hidden.
  EXPECT_EQ(dialog->GetCtrl(TABLEDLG_SERVERMSG_ACTION)->GetState(), XGUI_HIDDEN);
  m_pClient->WantDestroyServerMsg();
  Frame();
  Post("XURL:https://a.example", 10);
  // Icon 10 lies outside the strip and falls back to 0. An XURL action shows the button.
  EXPECT_EQ(m_pClient->GetServerMsgIconIndex(), 0) << "out of range";
  EXPECT_NE(m_pClient->GetServerMsgDlg()->GetCtrl(TABLEDLG_SERVERMSG_ACTION)->GetState(), XGUI_HIDDEN);
  m_pClient->WantDestroyServerMsg();
  Frame();
  Post("FURL:https://a.example", 9);
  // 9 is the last icon in range. FURL is not an action that gets a button.
  EXPECT_EQ(m_pClient->GetServerMsgIconIndex(), 9);
  EXPECT_EQ(m_pClient->GetServerMsgDlg()->GetCtrl(TABLEDLG_SERVERMSG_ACTION)->GetState(), XGUI_HIDDEN);
}

TEST_F(ClientServerMsg, TheIconStripHoldsTenDistinctIconsOnTheBaize) {
  int32_t width = 0, height = 0;
  CBitmap* strip = m_pClient->GetCommonRes()->GetBm(TABLE_ICON_STRIP, &width, &height);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(width, TABLE_ICON_SIZE * TABLE_ICON_COUNT);
  EXPECT_EQ(height, TABLE_ICON_SIZE);
  // Packs a pixel's red, green and blue into one integer, so two colours can be compared with ==.
  // GetPixel has to succeed for every point read.
  const auto pixel = [&](int32_t x, int32_t y) {
    TRGBA c(0, 0, 0);
    EXPECT_EQ(strip->GetPixel(x, y, &c), 1);
    return (c.r << 16) | (c.g << 8) | c.b;
  };
  // Each icon's corner is the baize; across its middle row it is drawn in colours of its own.
  std::vector<std::vector<int32_t>> rows;
  for (int32_t icon = 0; icon < TABLE_ICON_COUNT; ++icon) {
    const int32_t x0 = icon * TABLE_ICON_SIZE;
    // Each icon's top-left corner matches the strip's very first pixel, the baize colour.
    EXPECT_EQ(pixel(x0, 0), pixel(0, 0)) << icon;
    std::vector<int32_t> row;
    for (int32_t x = 0; x < TABLE_ICON_SIZE; ++x) row.push_back(pixel(x0 + x, 20));
    // Row 20 of each icon needs more than 15 pixels that differ from the baize, so a blank cell
    // fails.
    EXPECT_GT(std::count_if(row.begin(), row.end(), [&](int32_t c) { return c != pixel(0, 0); }), 15) << icon;
    // Each new row is compared with every earlier one, so the ten rows end up pairwise different.
    for (const auto& other : rows) EXPECT_NE(row, other) << icon;
    rows.push_back(row);
  }
  Post("XNONE:", 4);
  EXPECT_EQ(m_pClient->GetServerMsgIconIndex(), 4);
}

// ---- maximum rounds, deposit ----

TEST_F(ClientTable, TheMaximumRoundDialogComesAfterFiveRoundsForFun) {
  const int32_t me = static_cast<int32_t>(CreateMember("cy"));
  SitDown(me, 1);
  // The dummy bets on its own each round, so rounds keep coming without input.
  m_pClient->m_AutoBet = 2;
  // The third argument is the step between checks, so long waits cost few predicate calls. Six
  // NewRoundStarted calls mean the dialog appears after five full rounds, as the sixth is
  // announced.
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetMaxRoundDlg() != nullptr; }, 600000, 100));
  EXPECT_EQ(m_pClient->Calls("NewRoundStarted").size(), 6u);
  // Cancel closes the dialog without a restart, and the dialog comes back after more rounds.
  CClientTableBase::MaxRoundCallback(2, TABLEDLG_MAXROUND, TABLEDLG_CANCEL, 0, m_pClient.get());
  Frame();
  EXPECT_EQ(m_pClient->GetMaxRoundDlg(), nullptr);
  EXPECT_FALSE(m_pClient->WantRestart());
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetMaxRoundDlg() != nullptr; }, 600000, 100));
  // OK asks for a restart and sets the table leaving.
  CClientTableBase::MaxRoundCallback(2, TABLEDLG_MAXROUND, TABLEDLG_OK, 0, m_pClient.get());
  Frame();
  EXPECT_TRUE(m_pClient->WantRestart());
  EXPECT_TRUE(m_pClient->IsLeaving());
}

TEST_F(ClientTable, TheDepositDialogComesAfterItsDelayAtBalanceZeroForRealMoney) {
  // A balance of 0 at a real-money client is the case the deposit dialog waits for.
  const int32_t me = static_cast<int32_t>(CreateMember("di", "0"));
  StartServer(me);
  StartClient(me, 1);
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetRecordedBalanceKnown() && m_pClient->IsJoined(); }));
  // Not shown within the first 29000 of run time but shown within the next 5000, so the delay
  // falls between the two.
  EXPECT_TRUE(RunUntil([&] { return m_pClient->GetDepositDlg() != nullptr; }, 29000, 500) == false);
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetDepositDlg() != nullptr; }, 5000, 500));
  CClientTableBase::MaxRoundCallback(2, TABLEDLG_DEPOSIT, TABLEDLG_CANCEL, 0, m_pClient.get());
  Frame();
  EXPECT_EQ(m_pClient->GetDepositDlg(), nullptr);
  // It does not come back.
  EXPECT_FALSE(RunUntil([&] { return m_pClient->GetDepositDlg() != nullptr; }, 60000, 1000));
}

// ---- practice money ----

TEST_F(ClientTable, PracticeMoneyIsAskedForChosenAndSent) {
  const int32_t me = static_cast<int32_t>(CreateMember("ed", "1000"));
  StartServer(me, TABLE_TYPE_PRACTICE);
  StartClient(me);
  // At step 2 the request dialog is open, showing the member's cash of 1000 with two decimals.
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetPracticeStep() == 2; }));
  CForFunDlg* dialog = m_pClient->GetForFunDlg();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetID(), TABLEDLG_FORFUN_REQUEST);
  EXPECT_STREQ(dialog->GetTextBuffer(FORFUN_AMOUNTTEXT, 0), "1000.00");
  // Writes the amount straight into the edit's buffer, as typing would, with no button pressed.
  // The wait of up to 40000 lets the dialog move on by itself to the chosen step.
  snprintf(dialog->GetTextBuffer(FORFUN_AMOUNT, 0), 24, "%s", "400");
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetPracticeStep() == 3; }, 40000, 500));
  EXPECT_EQ(m_pClient->GetForFunDlg()->GetID(), TABLEDLG_FORFUN_CHOSEN);
  // The choice reaches the server's database as a PracticeSetUserCash call carrying the amount,
  // 400.
  ASSERT_TRUE(RunUntil([&] { return !m_pServerDb->m_Calls.empty() && m_pServerDb->m_Calls.back().rfind("PracticeSetUserCash", 0) == 0; }));
  EXPECT_NE(m_pServerDb->m_Calls.back().find(" 400"), std::string::npos) << m_pServerDb->m_Calls.back();
  ASSERT_TRUE(RunUntil([&] { return m_pClient->IsPracticeDone() != 0; }, 40000, 500));
}

// Each amount a practice dialog shows has a label before it on its row: the player reads which
// number is the amount he plays with and which his balance.
TEST_F(ClientTable, EachAmountOnAPracticeDialogHasALabelBeforeIt) {
  const int32_t me = static_cast<int32_t>(CreateMember("ed", "1000"));
  StartServer(me, TABLE_TYPE_PRACTICE);
  StartClient(me);
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetPracticeStep() == 2; }));
  for (const int32_t section : {TABLEDLG_FORFUN_REQUEST, TABLEDLG_FORFUN_ANSWER, TABLEDLG_FORFUN_CHOSEN}) {
    // Each section is built on its own, hidden, from the client's common resources, so the layout
    // is checked without going through the practice steps.
    CForFunDlg dialog(m_pClient->GetCommonRes());
    dialog.CreateGui(section, DIALOG_HIDDEN);
    int32_t amounts = 0;
    for (const int32_t id : {FORFUN_AMOUNT, FORFUN_AMOUNTTEXT}) {
      CControlBase* amount = dialog.GetCtrl(id);
      // A section may lack either amount control, but it must have at least one, which the check
      // after the loop enforces.
      if (!amount) continue;
      ++amounts;
      const CRect at = amount->ScreenRect();
      bool labelled = false;
      // First and Next walk the dialog's control records, and CurrentGuiCtrl gives the record at
      // the walk's position.
      for (int32_t more = dialog.First(); more; more = dialog.Next()) {
        const TGuiCtrl* record = dialog.CurrentGuiCtrl();
        CControlBase* label = record ? record->m_pCntrl : nullptr;
        if (!label || label == amount) continue;
        const CRect r = label->ScreenRect();
        const char* text = label->GetTextBuffer(0);
        // A label counts only when it has text, lies wholly to the left of the amount (its right
        // edge at or before the amount's left), and overlaps it vertically.
        labelled |= text && *text && r.right <= at.left && r.top < at.bottom && r.bottom > at.top;
      }
      EXPECT_TRUE(labelled) << "section " << section << ", control " << id;
    }
    EXPECT_GT(amounts, 0) << "section " << section;
    // Destroyed by hand, because the dialog object is a local and its controls must go before it
    // does.
    dialog.Destroy();
  }
}

// The dialog waits for the player's amount without redrawing the window every frame: its bar
// moves a step a second, and nothing else on it changes.
TEST_F(ClientTable, APracticeDialogWaitingForThePlayerDrawsTheWindowOnceASecond) {
  // A screen is started so that presents to the display can be counted.
  StartScreen(800, 600);
  const int32_t me = static_cast<int32_t>(CreateMember("lu", "1000"));
  StartServer(me, TABLE_TYPE_PRACTICE);
  StartClient(me);
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetPracticeStep() == 2; }));
  // The predicate never holds, so this simply runs one second of frames.
  RunUntil([] { return false; }, 1000);  // the dialog drawn and settled
  Display().ClearPresented();
  const int32_t seconds = 10;
  RunUntil([] { return false; }, seconds * 1000);
  // Ten seconds allow at most eleven presents, one a second plus one at the edge. At least five
  // show that the bar is still being redrawn.
  EXPECT_LE(Display().PresentCount(), seconds + 1);
  EXPECT_GE(Display().PresentCount(), seconds / 2) << "the bar still moves";
}

TEST_F(ClientTable, LeavingAPracticeTableShowsTheBalanceTheServerHolds) {
  const int32_t me = static_cast<int32_t>(CreateMember("lu", "1000"));
  StartServer(me, TABLE_TYPE_PRACTICE);
  StartClient(me);
  m_pClient->m_WantSeat = 1;
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetPracticeStep() == 2; }));
  // Chooses 400 by writing into the amount buffer, as the practice-money case does.
  snprintf(m_pClient->GetForFunDlg()->GetTextBuffer(FORFUN_AMOUNT, 0), 24, "%s", "400");
  ASSERT_TRUE(RunUntil([&] { return m_pClient->IsPracticeDone() != 0; }, 80000, 500));
  ASSERT_TRUE(RunUntil([&] { return m_pClient->HaveSlot() != 0; }));
  // The balance moves after the dialog chose it, as a round's settlement moves it.
  int32_t ok = 0;
  // The balance is changed straight in the database after the choice. The exit dialog must show
  // this value, 387.50, rather than the 400 chosen.
  ASSERT_EQ(m_pDb->SetUserCash(static_cast<uint32_t>(me), TStovaMoney("387.5"), ok), 1);
  m_pClient->ExitGame();
  // The balance stands in the dialog the frame it opens.
  ASSERT_TRUE(RunUntil([&] {
    CForFunDlg* dialog = m_pClient->GetForFunDlg();
    return m_pClient->GetExitStep() == CLIENTEXIT_FORFUN && dialog && dialog->GetID() == TABLEDLG_FORFUN_ANSWER;
  }));
  EXPECT_STREQ(m_pClient->GetForFunDlg()->GetTextBuffer(FORFUN_AMOUNTTEXT, 0), "387.50");
  // The dialog still closes by its button.
  const CRect r = m_pClient->GetForFunDlg()->GetCtrl(FORFUN_CLOSE)->ScreenRect();
  // Clicks the middle of the close button's screen rectangle, so the close goes through the
  // dialog's own input handling.
  Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ASSERT_TRUE(RunUntil([&] { return m_pClient->WantExit() != 0; }));
  EXPECT_EQ(m_pClient->GetForFunDlg(), nullptr);
}

TEST_F(ClientTable, LeavingAPracticeTableWhoseServerIsGoneOpensTheDialogAfterItsWaitAndEnds) {
  const int32_t me = static_cast<int32_t>(CreateMember("lu", "1000"));
  StartServer(me, TABLE_TYPE_PRACTICE);
  StartClient(me);
  m_pClient->m_WantSeat = 1;
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetPracticeStep() == 2; }));
  ASSERT_TRUE(RunUntil([&] { return m_pClient->IsPracticeDone() != 0; }, 80000, 500));
  ASSERT_TRUE(RunUntil([&] { return m_pClient->HaveSlot() != 0; }));
  m_pClient->ExitGame();
  // From here the server half no longer answers the client.
  m_ServerEnded = true;  // nobody answers from now on
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetExitStep() == CLIENTEXIT_FORFUN; }));
  const uint32_t asked = xGetTime();
  ASSERT_TRUE(RunUntil([&] { return m_pClient->GetForFunDlg() != nullptr; }, 20000));
  // The dialog opens only after CLIENTTABLE_PRACTICE_ANSWER_MS, with 40 allowed for frame steps.
  // No amount came back, so its amount text is empty.
  EXPECT_GE(xTimeDiff(asked, xGetTime()), static_cast<uint32_t>(CLIENTTABLE_PRACTICE_ANSWER_MS) - 40);
  EXPECT_STREQ(m_pClient->GetForFunDlg()->GetTextBuffer(FORFUN_AMOUNTTEXT, 0), "");
  // It closes at its longest wait.
  ASSERT_TRUE(RunUntil([&] { return m_pClient->WantExit() != 0; }, 80000, 500));
}

TEST_F(ClientTable, AMissingPracticeWindowEndsTheTable) {
  // The framework's script without the practice-money windows.
  WriteWholeFile(m_Dir.File("xrs/tablecommon.xrs"), "{ = Strings\n    X = 13300, \"x\"\n}\n");
  const int32_t me = static_cast<int32_t>(CreateMember("fi"));
  StartServer(me, TABLE_TYPE_PRACTICE);
  StartClient(me);
  // Passes when RunUntil sees the client end.
  EXPECT_FALSE(RunUntil([&] { return m_ClientEnded; }) == false);
}

// ---- hostile records ----

TEST_F(ClientTable, RecordsWithSeatsOutsideTheTableOrTooFewValuesAreIgnored) {
  const int32_t me = static_cast<int32_t>(CreateMember("gu", "70"));
  SitDown(me, 4);
  auto player = ServerNode(TABLE_NODE_PLAYER);
  auto status = ServerNode(TABLE_NODE_SLOTSTATUS);
  auto table = ServerNode(TABLE_NODE_TABLE);
  // Each record below has too few values, names a seat outside the table such as 5, -1 or 7, or
  // has a header whose ids are not numbers. None of them may change seat 4.
  const std::vector<std::string> bad = {
      PlNode(0, "M\nD = 1\nD = 2\n"),
      PlNode(0, "MJ\nD = 5, 9\n"),
      PlNode(0, "MJ\nD = -1, 9\n"),
      PlNode(0, "T\nD = 1\n"),
      PlNode(0, "PI\nD = 1, 2\n"),
      PlNode(0, "IC\nD = 7, 1, 4, \"x\"\n"),
      PlNode(0, "IC\nD = 4\n"),
      PlNode(0, "IC\n"),
      PlNode(0, "M\n"),
      "{ = PrivatePlayerData, PlNode, x, y\nM\n}\n",
  };
  for (const std::string& text : bad) ASSERT_TRUE(Send(*player, text));
  // A slot status list of only two entries and a seat list naming seat 9 have to be ignored as
  // well.
  ASSERT_TRUE(Send(*status, "SlotAllocStatus\nSlotStatus = 0\nSlotStatus = 1\n"));
  ASSERT_TRUE(Send(*table, "PlayerSeats\nS = 1, 1, 1, 9\n"));
  ASSERT_TRUE(Send(*table, "ChangeClientState = 99\n"));
  // Frame still returns true, so none of these records ended the table.
  EXPECT_TRUE(Frame());
  EXPECT_EQ(m_pClient->GetSeatMoney(4), Money(70));
  EXPECT_EQ(m_pClient->GetSlotStatus(4), TABLE_SLOTSTATUS_HELD);
  EXPECT_EQ(m_pClient->GetIndex(), 4);
  // A long name is cut to its 30 characters.
  ASSERT_TRUE(Send(*player, PlNode(0, "IC\nD = 4, 2, 4, \"" + std::string(80, 'n') + "\"\n")));
  EXPECT_TRUE(Frame());
  EXPECT_EQ(std::string(m_pClient->GetSeatUserName(4)), std::string(30, 'n'));
  // The same valid IC record also sets the seat's m_SecondSeat to 1.
  EXPECT_EQ(m_pClient->GetPlayerConnection(4)->m_SecondSeat, 1);
}

// ---- the panel's request box and message line, texts from the server ----

namespace {
// The panel's script as far as the table reaches it: the message line and the request box.
constexpr char kPanelScript[] =
    "{ = Defines\n    IDD_LINE = 3300\n    IDC_LINE = 414\n    IDD_REQUEST = 3307\n    IDC_TEXT = 470\n"
    "    IDC_HEADING = 471\n}\n"
    "{ = Window, IDD_LINE\n    Create = \"\", 0, 560, 800, 20, 0\n"
    "    { = Scrolltext, IDC_LINE\n        Create = \"x\", 0, 0, 600, 20, 1, 0\n    }\n}\n"
    "{ = Window, IDD_REQUEST\n    Create = \"\", 200, 600, 400, 120, 0\n"
    "    { = Static, IDC_TEXT\n        Create = \"\", 0, 30, 400, 80, 0\n        TextBufferSize = 4000\n    }\n"
    "    { = Static, IDC_HEADING\n        Create = \"\", 0, 0, 400, 24, 0\n        TextBufferSize = 4000\n    }\n}\n";

// A panel with the two dialogs the table reaches, recording the chat lines it is given.
class CPanelWithDialogs : public CPanel {
 public:
  // Both dialogs are opened from the script written by ClientPanel::SetUp, one for the message
  // line and one for the request box.
  explicit CPanelWithDialogs(CResData* res) {
    m_pMessageLine = Open(res, PANEL_SECTION_MESSAGELINE);
    m_pRequest = Open(res, PANEL_SECTION_REQUEST);
  }
  ~CPanelWithDialogs() override {
    // Destroys and deletes both dialogs and nulls the pointers. A dialog that failed to open is
    // still deleted, as Open returns it either way.
    for (CDialog** dialog : {&m_pMessageLine, &m_pRequest}) {
      if (*dialog) (*dialog)->Destroy();
      delete *dialog;
      *dialog = nullptr;
    }
  }
  // Records each chat line the client hands the panel. A null line is stored as (null) so that it
  // shows up in a comparison.
  void UpdateChat(char* line) override { m_Chat.emplace_back(line ? line : "(null)"); }
  std::vector<std::string> m_Chat;

 private:
  static CDialog* Open(CResData* res, int32_t section) {
    auto* dialog = new CDialog;
    // EXPECT rather than ASSERT, since this function returns a value. A failed Create leaves the
    // dialog returned anyway.
    EXPECT_EQ(dialog->Create(res, section, nullptr, 0, nullptr), 1) << section;
    return dialog;
  }
};

class ClientPanel : public CClientTableTest {
 protected:
  void SetUp() override {
    CClientTableTest::SetUp();
    // The panel's script is written to the test folder and loaded into a resource set of the
    // fixture's own.
    WriteWholeFile(m_Dir.File("panel.xrs"), kPanelScript);
    ASSERT_EQ(m_PanelRes.Load("panel.xrs"), 1);
    StartClient(9);
    m_pPanel = new CPanelWithDialogs(&m_PanelRes);
    // The client takes the panel; from here the table frees it, so the fixture keeps only a raw
    // pointer.
    m_pClient->UsePanel(m_pPanel);
  }
  void TearDown() override {
    // The table is exited while the panel it owns is still alive, and only then is the client
    // released.
    if (m_pClient && !m_ClientEnded) m_pClient->ExitTable();
    m_pClient.reset();
    CClientTableTest::TearDown();
  }
  // Reads a control's text from the panel's request box.
  std::string RequestText(int32_t control) { return m_pPanel->GetRequestDialog()->GetTextBuffer(control, 0); }

  CResData m_PanelRes;
  CPanelWithDialogs* m_pPanel = nullptr;  // owned by the table
};
}  // namespace

TEST_F(ClientPanel, TheMessageLineScrollsOnlyWhenThePanelHasOne) {
  // Returns 1 because this panel has a message line with a scrolling text control.
  ASSERT_EQ(m_pClient->ClientInitScroll(), 1);
  auto* line = dynamic_cast<CScrollText*>(m_pPanel->GetMessageLineDialog()->GetCtrl(PANEL_CTRL_MESSAGELINE));
  ASSERT_NE(line, nullptr);
  // A message added to the client's scroll handler shows up in the line's padded text.
  m_pClient->GetScrollHandler().AddMessage("Tonight: double payouts");
  ASSERT_NE(line->GetPaddedText(), nullptr);
  EXPECT_NE(std::string(line->GetPaddedText()).find("Tonight: double payouts"), std::string::npos);
  m_pClient->ClientExitScroll();

  m_pClient->UsePanel(new CPanel);
  // The old panel is no longer the table's and is not reached again, so the pointer is cleared.
  m_pPanel = nullptr;
  // A plain CPanel has no message line, so starting the scroll returns 0.
  EXPECT_EQ(m_pClient->ClientInitScroll(), 0);
}

TEST_F(ClientPanel, AJoinRequestForThisPlayerOpensTheRequestBoxAndTheAnswerGoesBack) {
  auto alloc = ServerNode(TABLE_NODE_SLOTALLOC);
  // Builds a JoinRequest block addressed to the owner, with quoted name and reason fields.
  const auto request = [](int32_t owner, int32_t id, const std::string& name, const std::string& reason) {
    return "{ = PrivatePlayerData, JoinRequest, " + std::to_string(owner) + ", 0\nRequestId = " + std::to_string(id) +
           "\nName = \"" + name + "\"\nReason = \"" + reason + "\"\n}\n";
  };
  // Somebody else's request is not shown.
  ASSERT_TRUE(Send(*alloc, request(10, 40, "eve", "hi")));
  Frame();
  // Owner 10 is not this client's player 9, so no request is shown and the heading stays empty.
  EXPECT_EQ(m_pClient->GetShownRequestId(), 0);
  EXPECT_EQ(RequestText(PANEL_CTRL_REQUEST_HEADING), "");
  // Long texts are cut: the name to 100 characters, the reason to 1000.
  ASSERT_TRUE(Send(*alloc, request(9, 41, std::string(150, 'n'), std::string(1500, 'r'))));
  Frame();
  EXPECT_EQ(m_pClient->GetShownRequestId(), 41);
  EXPECT_EQ(RequestText(PANEL_CTRL_REQUEST_HEADING), std::string(100, 'n'));
  EXPECT_EQ(RequestText(PANEL_CTRL_REQUEST_TEXT), std::string(1000, 'r'));
  // A request without a reason shows an empty one.
  ASSERT_TRUE(Send(*alloc, "{ = PrivatePlayerData, JoinRequest, 9, 0\nRequestId = 42\nName = \"bo\"\n}\n"));
  Frame();
  EXPECT_EQ(m_pClient->GetShownRequestId(), 42);
  EXPECT_EQ(RequestText(PANEL_CTRL_REQUEST_HEADING), "bo");
  EXPECT_EQ(RequestText(PANEL_CTRL_REQUEST_TEXT), "");

  // Drains what the slot-allocation node has received so far, so the next call returns only the
  // answer.
  CDummyClient::All(*alloc);
  ASSERT_EQ(m_pClient->SendRequestAnswer(1), 1);
  // Sending the answer clears the shown request id to 0.
  EXPECT_EQ(m_pClient->GetShownRequestId(), 0);
  const std::vector<std::string> sent = CDummyClient::All(*alloc);
  ASSERT_EQ(sent.size(), 1u);
  // The answer carries the request id and the choice passed to SendRequestAnswer: 42 and 1.
  EXPECT_NE(sent[0].find("RequestAnswer = 42, 1"), std::string::npos) << sent[0];
}

TEST_F(ClientPanel, AServerTextIsCutToOneThousandCharactersBeforeTheChat) {
  auto player = ServerNode(TABLE_NODE_PLAYER);
  ASSERT_TRUE(Send(*player, PlNode(0, "ServerMsg = \"" + std::string(1500, 's') + "\"\n")));
  ASSERT_TRUE(Send(*player, PlNode(0, "ServerMsg = \"short\"\n")));
  // One frame hands both texts to the panel's chat, in the order they were sent.
  Frame();
  ASSERT_EQ(m_pPanel->m_Chat.size(), 2u);
  EXPECT_EQ(m_pPanel->m_Chat[0], std::string(1000, 's'));
  EXPECT_EQ(m_pPanel->m_Chat[1], "short");
}

// ---- the play-history window ----

TEST_F(ClientTable, ThePlayHistoryWindowOpensOnceForAJoinedPlayerOutsideAnimations) {
  const int32_t me = static_cast<int32_t>(CreateMember("ha"));
  StartServer(me);
  StartClient(me);
  // Refused before the player has joined, and no window exists.
  EXPECT_EQ(m_pClient->CreatePlayerHistoryDialog(), 0) << "not joined yet";
  EXPECT_EQ(m_pClient->GetPlayerHistory(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return m_pClient->IsJoined() && m_pClient->IsTimeDiffDone(); }));
  m_pClient->BeginAnimation();
  // Refused while an animation runs, even once joined.
  EXPECT_EQ(m_pClient->CreatePlayerHistoryDialog(), 0) << "during an animation";
  m_pClient->EndAnimation();
  ASSERT_EQ(m_pClient->CreatePlayerHistoryDialog(), 1);
  CPlayerHistoryDll* window = m_pClient->GetPlayerHistory();
  ASSERT_NE(window, nullptr);
  // The module was given the table's play-history node, the player and the table.
  auto log = reinterpret_cast<const char* (*)()>(window->GetSymbol("QuilletStubLog"));
  ASSERT_NE(log, nullptr);
  char expected[128];
  snprintf(expected, sizeof expected, "contract;Init %p %d %u;",
           static_cast<void*>(m_pClient->GetPlayerHistoryRequestNode()), me, DUMMY_TABLE);
  EXPECT_EQ(std::string(log()), expected);
  // A second request while the window is open returns 0 and leaves the same window in place.
  EXPECT_EQ(m_pClient->CreatePlayerHistoryDialog(), 0) << "one window";
  EXPECT_EQ(m_pClient->GetPlayerHistory(), window);
}

// ---- options ----

class ClientOptions : public CClientTableTest {
 protected:
  void SetUp() override {
    // Audio is written to output.raw in the test folder, and this is set before the base fixture's
    // SetUp.
    UseDiskAudio(m_Dir.File("output.raw"), 250);
    CClientTableTest::SetUp();
    // Option names come from optdef.xrs in the test data tree. Load returns 1 on success.
    ASSERT_EQ(m_OptionNames.Load((std::string(VORRIN_TEST_DATA_DIR) + "/../../data/xrs/optdef.xrs").c_str()), 1);
    m_pOptions = std::make_unique<COptions>(&m_OptionNames);
    ASSERT_EQ(m_pOptions->Load(DUMMY_GAME, "ann"), 1);
    m_pMusic = std::make_unique<CMilesMusic>();
    // A one-note MIDI file is written and loaded, so the music object has a tune to start.
    WriteWholeFile(m_Dir.File("tune.mid"), OneNoteMidi());
    ASSERT_EQ(m_pMusic->Load(m_Dir.File("tune.mid").c_str()), 1);
    StartClient(9);
    // The client is given a raw pointer to the music, so the music must outlive it.
    m_pClient->SetMusicObj(m_pMusic.get());
  }
  void TearDown() override {
    if (m_pClient && !m_ClientEnded) m_pClient->ExitTable();
    // The client is released before the music and options it was given pointers to.
    m_pClient.reset();
    m_pMusic.reset();
    m_pOptions.reset();
    CClientTableTest::TearDown();
  }
  // The music switch as "options.cfg" holds it now.
  int32_t SavedMusic() {
    // Reads the options back through a new COptions loaded from disk, so the result shows what was
    // saved and not the state held in memory. It returns -1 if GetBool did not set a value.
    COptions saved(&m_OptionNames);
    int32_t on = -1;
    EXPECT_EQ(saved.Load(DUMMY_GAME, "ann"), 1);
    EXPECT_EQ(saved.GetBool(OPTION_MUSIC, &on), 1);
    return on;
  }

  CResData m_OptionNames;
  std::unique_ptr<COptions> m_pOptions;
  std::unique_ptr<CMilesMusic> m_pMusic;
};

TEST_F(ClientOptions, TheMusicSwitchStartsOrStopsTheMusicAndTheOptionsAreSaved) {
  // Without an options object, OptionsChanged returns 0 and writes no options file.
  EXPECT_EQ(m_pClient->OptionsChanged(), 0) << "no options";
  EXPECT_FALSE(std::filesystem::exists(m_Dir.File(OPTIONS_FILE_NAME)));
  m_pClient->SetOptionsObj(m_pOptions.get());
  ASSERT_EQ(m_pOptions->SetBool(OPTION_MUSIC, 1), 1);
  // Switching music on and reporting the change starts the tune and saves the switch as 1.
  EXPECT_EQ(m_pClient->OptionsChanged(), 1);
  EXPECT_TRUE(m_pMusic->IsPlaying());
  EXPECT_EQ(SavedMusic(), 1);
  ASSERT_EQ(m_pOptions->SetBool(OPTION_MUSIC, 0), 1);
  EXPECT_EQ(m_pClient->OptionsChanged(), 1);
  // Switching it off stops the tune, leaves the music state at MUSIC_STOPPED and saves 0.
  EXPECT_FALSE(m_pMusic->IsPlaying());
  EXPECT_EQ(m_pMusic->GetMusicState(), MUSIC_STOPPED);
  EXPECT_EQ(SavedMusic(), 0);
}
