// The poker link against the fake user process's poker table service, beside the client and over
// the loopback link: the messages in their queues with their values, the records it leaves for
// the main client, the commands it sends and the retries of "PokerPlay".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/poker/pokerprocess.h"
#include "pokerfixture.h"
#include "support/tables.h"

namespace {

using TMoney = CHugeFixedPoint<10, 10>;
constexpr int32_t kFullTable = kPokerBase + 2;   // "Blue Lagoon": ten seats all taken, three waiting
constexpr int32_t kTurboTable = kPokerBase + 4;  // "Dakota Turbo": five seats taken, two waiting

class PokerLink : public CPokerTest, public testing::WithParamInterface<EPokerPeer> {
 protected:
  void SetUp() override {
    CPokerTest::SetUp();
    ASSERT_TRUE(StartPeer(GetParam()));
    ASSERT_EQ(m_Link.Init(Node(), &m_Game), 1);
    m_Work = [this] {
      m_Link.Parse();
      if (m_Link.IsJoined() && m_Link.IsGranted()) ++m_Grants;
    };
  }
  void TearDown() override {
    m_Work = nullptr;
    m_pLink.reset();
    CPokerTest::TearDown();
  }

  // Every message of a queue, oldest first.
  std::vector<SPokerMessage> TakeList() {
    std::vector<SPokerMessage> out;
    for (SPokerMessage m; m_Link.PopListMessage(m);) out.push_back(std::move(m));
    return out;
  }
  std::vector<SPokerMessage> TakeTable() {
    std::vector<SPokerMessage> out;
    for (SPokerMessage m; m_Link.PopTableMessage(m);) out.push_back(std::move(m));
    return out;
  }
  // Frames until the queue holds n messages.
  bool WaitList(size_t n) {
    return RunUntil([&] { return m_Link.ListQueueSize() >= n; });
  }
  bool WaitTable(size_t n) {
    return RunUntil([&] { return m_Link.TableQueueSize() >= n; });
  }

  // The link goes before the node it reads (TearDown).
  std::unique_ptr<CPokerProcess> m_pLink = std::make_unique<CPokerProcess>();
  CPokerProcess& m_Link = *m_pLink;
  int32_t m_Grants = 0;
};

// "PokerList" for the game lists its eight real-money tables in queue A (none of the for-fun
// ones), each with the sixteen values as the service holds them.
TEST_P(PokerLink, TheListsTablesReachQueueAWithTheirValues) {
  m_Link.SetListQueue(1);
  ASSERT_EQ(m_Link.SendPokerCommand("PokerList", kPokerGame), 1);
  ASSERT_TRUE(WaitList(8));
  const std::vector<SPokerMessage> messages = TakeList();
  ASSERT_EQ(messages.size(), 8u);
  EXPECT_EQ(m_Link.TableQueueSize(), 0u);
  const TPokerTable* turbo = nullptr;
  for (const SPokerMessage& m : messages) {
    ASSERT_EQ(m.m_Kind, POKER_KIND_TABLE);
    ASSERT_NE(m.Table(), nullptr);
    EXPECT_EQ(m.Table()->m_GameId, kPokerGame);
    EXPECT_EQ(m.Table()->m_ForFun, 0);
    if (m.Table()->m_TableId == kTurboTable) turbo = m.Table();
  }
  ASSERT_NE(turbo, nullptr);
  const CFakePoker demo = CFakePoker::Demo();
  const SFakePokerTable& want = *demo.Find(kTurboTable);
  EXPECT_STREQ(turbo->m_Name, "Dakota Turbo");
  EXPECT_EQ(turbo->m_Seated, 5);
  EXPECT_EQ(turbo->m_Waiting, 2);
  EXPECT_EQ(turbo->m_LimitKind, want.m_LimitKind);
  EXPECT_EQ(turbo->m_LowLimit, want.m_LowLimit);
  EXPECT_EQ(turbo->m_HighLimit, want.m_HighLimit);
  EXPECT_EQ(turbo->m_Option1, TMoney(want.m_Option1.c_str()));
  EXPECT_EQ(turbo->m_Option2, TMoney(want.m_Option2.c_str()));
  EXPECT_EQ(turbo->m_Option3, want.m_Option3);
  EXPECT_EQ(turbo->m_SeatsAtTable, 5);
  EXPECT_EQ(turbo->m_Option4, 5);
  EXPECT_EQ(turbo->m_MaxRake, TMoney(want.m_MaxRake.c_str()));
  EXPECT_EQ(turbo->m_AveragePot, TMoney(want.m_AveragePot.c_str()));
  EXPECT_DOUBLE_EQ(turbo->m_HandsPerHour, want.m_HandsPerHour);
  EXPECT_DOUBLE_EQ(turbo->m_PlayersFlop, want.m_PlayersFlop);

  // The for-fun filter lists the two practice tables.
  ASSERT_EQ(m_Link.SendPokerCommand("PokerList", POKER_FORFUN_FILTER), 1);
  ASSERT_TRUE(WaitList(2));
  for (const SPokerMessage& m : TakeList()) EXPECT_EQ(m.Table()->m_ForFun, 1) << m.Table()->m_Name;
}

// Kind 1 goes to queue A always and to queue B only while B is on; kinds 2 and 3 go to B. The
// seats carry names and icons and the announced count; the waiting list its names in order.
TEST_P(PokerLink, CountsReachTheTableQueueOnlyWhileItIsOnAndSeatsAndWaitersGoThere) {
  m_Link.SetListQueue(1);
  ASSERT_EQ(m_Link.SendPokerCommand("PokerUpdate", kFullTable), 1);
  ASSERT_TRUE(WaitList(1));
  std::vector<SPokerMessage> list = TakeList();
  ASSERT_EQ(list.size(), 1u);
  ASSERT_NE(list[0].Counts(), nullptr);
  EXPECT_EQ(list[0].Counts()->m_TableId, kFullTable);
  EXPECT_EQ(list[0].Counts()->m_Seated, 10);
  EXPECT_EQ(list[0].Counts()->m_Waiting, 3);
  EXPECT_EQ(m_Link.TableQueueSize(), 0u) << "queue B is off";
  // Seats and waiters with B off are not kept.
  ASSERT_EQ(m_Link.SendPokerCommand("PokerDetails", kFullTable), 1);
  ASSERT_TRUE(RunUntil([&] { return m_Link.GetNumSeats() == 10; }));
  EXPECT_EQ(m_Link.TableQueueSize(), 0u);

  m_Link.SetTableQueue(1);
  ASSERT_EQ(m_Link.SendPokerCommand("PokerUpdate", kFullTable), 1);
  ASSERT_EQ(m_Link.SendPokerCommand("PokerDetails", kFullTable), 1);
  ASSERT_EQ(m_Link.SendPokerCommand("PokerGetWaitlist", kFullTable), 1);
  ASSERT_TRUE(WaitTable(3));
  const std::vector<SPokerMessage> table = TakeTable();
  ASSERT_EQ(table.size(), 3u);
  ASSERT_NE(table[0].Counts(), nullptr);
  EXPECT_EQ(table[0].Counts()->m_Waiting, 3);
  ASSERT_EQ(TakeList().size(), 1u) << "the counts went to both queues";

  const CFakePoker demo = CFakePoker::Demo();
  const SFakePokerTable& want = *demo.Find(kFullTable);
  const SPokerSeats* seats = table[1].Seats();
  ASSERT_NE(seats, nullptr);
  EXPECT_EQ(seats->m_TableId, kFullTable);
  EXPECT_EQ(seats->m_SeatCount, 10);
  ASSERT_EQ(seats->m_Names.size(), 10u);
  for (size_t seat = 0; seat < 10; ++seat) {
    EXPECT_EQ(seats->m_Names[seat], want.m_Players[seat].first) << seat;
    EXPECT_EQ(seats->m_Icons[seat], want.m_Players[seat].second) << seat;
  }
  const SPokerWaitlist* waiters = table[2].Waitlist();
  ASSERT_NE(waiters, nullptr);
  EXPECT_EQ(waiters->m_Names, want.m_Waitlist);

  // Turning B off empties it.
  ASSERT_EQ(m_Link.SendPokerCommand("PokerUpdate", kFullTable), 1);
  ASSERT_TRUE(WaitTable(1));
  m_Link.SetTableQueue(0);
  EXPECT_EQ(m_Link.TableQueueSize(), 0u);
}

// The script's ten seats bound the seats read: a table announced with more players gives ten
// names; a server that seats five gives ten places of which five are copied.
TEST_P(PokerLink, SeatItemsBeyondTheScriptsSeatCountAreIgnored) {
  const CFakePoker demo = CFakePoker::Demo();
  SFakePokerTable big = *demo.Find(kFullTable);
  big.m_Id = kPokerBase + 40;
  big.m_Seats = 14;
  big.m_Players.clear();
  for (int32_t seat = 0; seat < 14; ++seat) big.m_Players.push_back({"Player " + std::to_string(seat), seat + 1});
  m_Link.SetTableQueue(1);
  ASSERT_TRUE(Push(CFakePoker::SeatsRecord(big, &big.m_Seats)));
  ASSERT_TRUE(WaitTable(1));
  std::vector<SPokerMessage> got = TakeTable();
  ASSERT_EQ(got.size(), 1u);
  const SPokerSeats* seats = got[0].Seats();
  ASSERT_NE(seats, nullptr);
  ASSERT_EQ(seats->m_Names.size(), 10u);
  EXPECT_EQ(seats->m_Names[9], "Player 9");
  EXPECT_EQ(seats->m_Icons[9], 10);
  EXPECT_EQ(seats->m_SeatCount, 10) << "NUMSEATS 14 is no count a table window can seat";
  EXPECT_EQ(m_Link.GetNumSeats(), 0);

  const int32_t five = 5;
  ASSERT_TRUE(Push(CFakePoker::SeatsRecord(*demo.Find(kTurboTable), &five)));
  ASSERT_TRUE(WaitTable(1));
  got = TakeTable();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Seats()->m_Names.size(), 10u);
  EXPECT_EQ(got[0].Seats()->m_SeatCount, 5);
  EXPECT_EQ(m_Link.GetNumSeats(), 5);
}

// Records without a "Poker" chunk stay for the main client, in the order they came; the poker
// records between them are taken off the node once the main client has taken what stood before.
TEST_P(PokerLink, PokerRecordsLeaveTheNodeAndTheMainClientsRepliesReachItInOrder) {
  m_Link.SetListQueue(1);
  const std::string counts = CFakePoker::CountsRecord(kFullTable, 9, 4);
  for (const std::string& record : {counts, PlainRecord("BalanceInfo"), counts, counts, PlainRecord("CompRefundStatus"),
                                    counts})
    ASSERT_TRUE(Push(record));
  ASSERT_TRUE(RunUntil([&] { return Owned().size() >= 2 && m_Link.ListQueueSize() >= 4; }));
  EXPECT_EQ(Owned(), (std::vector<std::string>{"BalanceInfo", "CompRefundStatus"}));
  EXPECT_EQ(TakeList().size(), 4u);
  for (int32_t pass = 0; pass < 5; ++pass) Frame();
  EXPECT_EQ(Node()->NumWaitingPackets(), 0);
  EXPECT_EQ(Owned().size(), 2u) << "no poker record reached the owner";
}

// The argument item by the command's sixth letter, for every command the poker lobby sends, and
// for names whose sixth letter is another one or that have none.
TEST_P(PokerLink, TheSixthLetterChoosesTheArgumentItem) {
  struct SCase {
    const char* m_Command;
    const char* m_Item;  // null: no argument item
  };
  const SCase cases[] = {
      {"PokerList", "TableType"},       {"PokerTable", "TableId"}, {"PokerDetails", "TableId"},
      {"PokerGetWaitlist", "TableId"},  {"PokerJoinWaitList", "TableId"}, {"PokerUpdate", "TableId"},
      {"PokerPlay", "TableId"},         {"PokerStats", nullptr},   {"Poker", nullptr},
      {"Pokerplay", nullptr},           {"PokerLeave", "TableType"},
  };
  int32_t value = kPokerBase + 3;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Command);
    ASSERT_EQ(m_Link.SendPokerCommand(c.m_Command, ++value), 1);
    ASSERT_TRUE(RunUntil([&] { return !Received(std::string(c.m_Command) + "\n").empty() ||
                                      !Received(std::string(c.m_Command) + " ").empty(); }));
    std::vector<std::string> got = Received(std::string(c.m_Command) + "\n");
    if (got.empty()) got = Received(std::string(c.m_Command) + " ");
    ASSERT_FALSE(got.empty());
    const std::string& record = got.back();
    for (const char* item : {"TableId", "TableType"}) {
      const bool wanted = c.m_Item && std::string(c.m_Item) == item;
      EXPECT_EQ(CFakePoker::CommandValue(record, item), wanted ? value : -1) << item << " in " << record;
    }
  }
  EXPECT_EQ(m_Link.GetAskedTable(), kPokerBase + 10) << "only \"PokerPlay\" remembers its table";
  EXPECT_EQ(m_Link.SendPokerCommand(nullptr, 1), 0);
  EXPECT_EQ(m_Link.SendPokerCommand("", 1), 0);
}

// Two refusals then a grant: two resends, joined once; the retries start again from 0.
TEST_P(PokerLink, TwoRefusalsThenAGrantJoinTheTable) {
  ASSERT_TRUE(Poker("play refuse " + Hex("Table is full")));
  ASSERT_TRUE(Poker("play refuse"));
  ASSERT_TRUE(Poker("play grant 7"));
  ASSERT_EQ(m_Link.SendPokerCommand("PokerPlay", kFullTable), 1);
  int32_t third = 0;
  m_Work = [&] {
    m_Link.Parse();
    if (m_Link.IsJoined() && m_Link.IsGranted()) {
      ++m_Grants;
      third = m_Link.GetThirdResult();
    }
  };
  ASSERT_TRUE(RunUntil([&] { return m_Grants > 0; }));
  EXPECT_EQ(m_Grants, 1);
  EXPECT_EQ(third, 7);
  EXPECT_EQ(m_Link.GetRetries(), 0);
  const std::vector<std::string> plays = Received("PokerPlay");
  ASSERT_EQ(plays.size(), 3u);
  for (const std::string& play : plays) EXPECT_EQ(CFakePoker::CommandValue(play, "TableId"), kFullTable);
  // The results hold for the frame of the grant only.
  Frame();
  EXPECT_EQ(m_Link.IsJoined(), 0);
}

// Four refusals: the third resend is the last; the retries start again and nothing more is sent.
// "ProcessCreated" refusals count the same; a grant by it carries its third value.
TEST_P(PokerLink, FourRefusalsStopTheResendsAfterTheThird) {
  for (int32_t n = 0; n < 4; ++n) ASSERT_TRUE(Poker(n % 2 ? "play createdrefused" : "play refuse"));
  ASSERT_EQ(m_Link.SendPokerCommand("PokerPlay", kFullTable), 1);
  ASSERT_TRUE(RunUntil([&] { return Owned().size() >= 4; }));
  EXPECT_EQ(m_Link.GetRetries(), 0);
  ASSERT_TRUE(SyncFake());
  for (int32_t pass = 0; pass < 10; ++pass) Frame();
  EXPECT_EQ(Received("PokerPlay").size(), 4u);
  EXPECT_EQ(m_Grants, 0);

  ASSERT_TRUE(Poker("play created 3"));
  int32_t third = 0;
  m_Work = [&] {
    m_Link.Parse();
    if (m_Link.IsGranted()) third = m_Link.GetThirdResult();
  };
  ASSERT_EQ(m_Link.SendPokerCommand("PokerPlay", kTurboTable), 1);
  ASSERT_TRUE(RunUntil([&] { return third != 0; }));
  EXPECT_EQ(third, 3);
}

INSTANTIATE_TEST_SUITE_P(Fake, PokerLink, testing::Values(EPokerPeer::Beside, EPokerPeer::OverLoopback),
                         [](const testing::TestParamInfo<EPokerPeer>& info) {
                           return info.param == EPokerPeer::Beside ? "Beside" : "OverLoopback";
                         });

}  // namespace
