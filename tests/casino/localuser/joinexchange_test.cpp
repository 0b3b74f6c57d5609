// The table join exchange on the client's info node: the requests as they leave, and the polls
// over the local user process's answers and over scripted answers of a user process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/connection/clientinfonode.h"
#include "casino/join/tablejoinexchange.h"
#include "localuserkit.h"
#include "ostrelcomm/commnode.h"
#include "support/comm/fakeuserprocess.h"
#include "support/tables.h"
#include "support/forfunplayer.h"

namespace {

using TItems = std::vector<std::string>;

// Entries 1 and 2 are 1 and 2, the same values the first test later expects in the table record's
// settings after the create.
const int32_t kSettings[JOIN_SETTINGS] = {0, 1, 2, 0, 0, 0, 0};

// The client's node against the local user process, logged in.
class JoinWithLocalProcess : public LocalUserTest {
 protected:
  void SetUp() override {
    LocalUserTest::SetUp();
    ASSERT_TRUE(StartProcess());
    ASSERT_NE(AddMember("vorrin", "Vorrin"), 0u);
    ASSERT_TRUE(LogIn("vorrin"));
    // The client's node exists only after StartProcess, so the exchange is bound to it last.
    // LogIn's own reply has already been taken by its tick, so the polls see only the join
    // answers.
    m_Exchange.SetInfoNode(m_pClient.get());
  }
  // Ticks the process and polls until the poll answers; the poll's last result.
  int32_t Await(int32_t (TableJoinExchange::*poll)(int32_t&), int32_t& answered) {
    int32_t result = 0;
    // At most five passes. Each pass ticks the process once and polls once, and the loop stops at
    // the first pass that marks an answer. If none does, the fifth poll's result comes back with
    // answered still 0.
    for (int pass = 0; pass < 5; ++pass) {
      m_pProcess->Ticker();
      result = (m_Exchange.*poll)(answered);
      if (answered) break;
    }
    return result;
  }
  TableJoinExchange m_Exchange;
};

TEST_F(JoinWithLocalProcess, ACreateIsAcceptedWithTheRequestedIdAndTheTableRecordStaysAsWritten) {
  const std::string query =
      "SELECT * FROM tables WHERE id = 1020001";
  {
    CStovaConn db;
    ASSERT_EQ(db.Init(), 1);
    // The record is written through a separate connection before the create, so the create names a
    // table that already exists and its row can be compared afterwards.
    ASSERT_EQ(EnsureTableRecord(db, 1020001, m_pProcess->GetUserId()), 1);
    db.Exit();
  }
  const auto before = Rows(query);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(m_Exchange.SendCreateTable(1020001, 0, 0, kSettings), 1);
  // Unlike a join, a create leaves the table id at 0 until the process answers.
  EXPECT_EQ(m_Exchange.GetTableId(), 0);
  int32_t answered = 0;
  EXPECT_EQ(Await(&TableJoinExchange::PollProcessCreated, answered), 1);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(m_Exchange.IsAccepted(), 1);
  // The id comes from the ProcessCreated answer's second long, as the scripted reply with 1,
  // 1020009 shows further down.
  EXPECT_EQ(m_Exchange.GetTableId(), 1020001);
  // Rows returns texts in hex, so this compares the row byte for byte with its state before the
  // create.
  EXPECT_EQ(Rows(query), before);
  // Settings 1 and 2 of the record are the bet-limit and time-limit levels it was written with.
  CStovaConn db;
  ASSERT_EQ(db.Init(), 1);
  c2stovaTable table;
  int32_t found = 0;
  ASSERT_EQ(db.GetTableInfo(1020001, &table, found), 1);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(table.m_PlayerSettings[1], 1);
  EXPECT_EQ(table.m_PlayerSettings[2], 2);
  db.Exit();
}

TEST_F(JoinWithLocalProcess, AJoinIsAnsweredAndAcceptedAndKeepsTheTableId) {
  ASSERT_EQ(m_Exchange.SendJoinTable(1020001, 3), 1);
  // A join sets the table id as the request leaves, before any answer.
  EXPECT_EQ(m_Exchange.GetTableId(), 1020001);
  int32_t answered = 0;
  EXPECT_EQ(Await(&TableJoinExchange::PollRequestAnswer, answered), 1);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(m_Exchange.IsAccepted(), 1);
  EXPECT_EQ(m_Exchange.GetTableId(), 1020001);
}

// The client's node against a scripted user process.
class JoinExchange : public CRuntimeTest {
 protected:
  void SetUp() override {
    CRuntimeTest::SetUp();
    ASSERT_TRUE(m_Server.StartNode(kNode));
    // The scripted server node is started first, and the client's node is then made against the
    // same node number.
    m_pClient.reset(MakeClientInfoNode(kNode, 0));
    ASSERT_NE(m_pClient, nullptr);
    m_Exchange.SetInfoNode(m_pClient.get());
  }
  void Push(const std::function<void(CKCBL&)>& build) { ASSERT_TRUE(m_Server.Push(RecordText(build))); }
  // What arrived at the server, as items.
  std::vector<TReply> Received() {
    // The server is ticked first so that the packets the client sent have arrived before they are
    // read.
    m_Server.Ticker();
    std::vector<TReply> records;
    for (const std::string& text : m_Server.Received()) {
      CKCBL record;
      EXPECT_EQ(record.Import(text.c_str(), static_cast<int32_t>(text.size())), 1);
      records.push_back(ReadItems(record));
    }
    return records;
  }

  void TearDown() override {
    // The client's node is released first, while the server node it was made against is still
    // running.
    m_pClient.reset();
    m_Server.StopNode();
    CRuntimeTest::TearDown();
  }

  static constexpr uint32_t kNode = 4242;
  CFakeUserProcess m_Server;
  std::unique_ptr<CCommNode> m_pClient;
  TableJoinExchange m_Exchange;
};

TEST_F(JoinExchange, RequestsLeaveWithTheirValues) {
  const int32_t settings[JOIN_SETTINGS] = {7, 1, 2, 3, 4, 5, 6};
  // Null settings are refused with 0 and nothing is sent, which is why three records arrive from
  // four calls.
  EXPECT_EQ(m_Exchange.SendCreateTable(1021005, 2, 1, nullptr), 0);
  EXPECT_EQ(m_Exchange.SendCreateTable(1021005, 2, 1, settings), 1);
  EXPECT_EQ(m_Exchange.SendJoinTable(1021003, 4), 1);
  const std::string longPassword(150, 'p');
  EXPECT_EQ(m_Exchange.SendRequestJoin(1021004, 5, longPassword.c_str()), 1);
  // The table id follows the last request sent, here the RequestJoin.
  EXPECT_EQ(m_Exchange.GetTableId(), 1021004);
  const auto records = Received();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(Keywords(records[0]), TItems({"CreateTable", "Tbl"}));
  EXPECT_EQ(records[0][1].m_Values,
            (std::vector<std::string>{"1021005", "2", "1", "7", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Keywords(records[1]), TItems({"JoinTable", "TableId"}));
  EXPECT_EQ(records[1][1].m_Values, (std::vector<std::string>{"1021003", "4"}));
  EXPECT_EQ(Keywords(records[2]), TItems({"RequestJoin", "TableId"}));
  // The 150-character password arrives cut to 100 characters.
  EXPECT_EQ(records[2][1].m_Values, (std::vector<std::string>{"1021004", "5", std::string(100, 'p')}));
}

TEST_F(JoinExchange, RequestAnswersAreReadAndOtherPacketsDropped) {
  // answered starts at 1 to show that a poll with nothing waiting clears it.
  int32_t answered = 1;
  EXPECT_EQ(m_Exchange.PollRequestAnswer(answered), 1);  // nothing waiting
  EXPECT_EQ(answered, 0);
  Push([](CKCBL& r) { r.NewItem("Chat", KSTRING, "hello", KEND); });
  Push([](CKCBL& r) { r.NewItem("BalanceCheck", KEND); r.NewItem("Success", KSTRING, "10", KEND); });
  Push([](CKCBL& r) { r.NewItem("RequestAnswer", KEND); r.NewItem("Answer", KLONG, 0, KEND); });
  Push([](CKCBL& r) { r.NewItem("RequestAnswer", KEND); r.NewItem("Answer", KLONG, 1, KEND); });
  std::vector<int32_t> seen;
  for (int n = 0; n < 4; ++n) {
    // Each poll reads one packet and returns 1 even for the unrelated Chat and BalanceCheck
    // packets, which leave answered at 0 and are recorded as -1. Answer 0 gives not accepted and
    // Answer 1 gives accepted.
    EXPECT_EQ(m_Exchange.PollRequestAnswer(answered), 1);
    seen.push_back(answered ? m_Exchange.IsAccepted() : -1);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{-1, -1, 0, 1}));
  // The dropped packets were consumed, not left in the queue.
  EXPECT_EQ(m_pClient->NumWaitingPackets(), 0);
}

TEST_F(JoinExchange, AnUnreadableAnswerIsDroppedAndTheNextReplyIsRead) {
  struct SCase {
    const char* m_What;
    std::function<void(CKCBL&)> m_Build;
  };
  const SCase cases[] = {
      {"one long", [](CKCBL& r) { r.NewItem("ProcessCreated", KEND); r.NewItem("Answer", KLONG, 1, KEND); }},
      {"a text", [](CKCBL& r) { r.NewItem("ProcessCreated", KEND); r.NewItem("Answer", KSTRING, "yes", KSTRING, "t", KEND); }},
      {"no answer", [](CKCBL& r) { r.NewItem("ProcessCreated", KEND); }},
  };
  for (const SCase& c : cases) {
    Push(c.m_Build);
    Push([](CKCBL& r) { r.NewItem("ProcessCreated", KEND); r.NewItem("Answer", KLONG, 1, KLONG, 1020009, KEND); });
    int32_t answered = 1;
    // A ProcessCreated answer needs two longs, so a single long, a text or a missing Answer each
    // make this poll return 0 and leave answered 0. The next poll then reads the well-formed
    // reply.
    EXPECT_EQ(m_Exchange.PollProcessCreated(answered), 0) << c.m_What;
    EXPECT_EQ(answered, 0) << c.m_What;
    EXPECT_EQ(m_Exchange.PollProcessCreated(answered), 1) << c.m_What;
    EXPECT_EQ(answered, 1) << c.m_What;
    EXPECT_EQ(m_Exchange.IsAccepted(), 1) << c.m_What;
    EXPECT_EQ(m_Exchange.GetTableId(), 1020009) << c.m_What;
  }
}

TEST_F(JoinExchange, RepeatedItemsReadTheFirstAnswer) {
  Push([](CKCBL& r) {
    r.NewItem("RequestPending", KEND);
    r.NewItem("RequestPending", KEND);
    r.NewItem("Answer", KLONG, 1, KEND);
    r.NewItem("Answer", KLONG, 0, KEND);
  });
  int32_t answered = 0;
  // With repeated items only the first RequestPending and the first Answer count, so 1 wins over
  // the later 0.
  EXPECT_EQ(m_Exchange.PollRequestPending(answered), 1);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(m_Exchange.IsAccepted(), 1);
}

}  // namespace
