// Records the poker link must survive: malformed "Poker" chunks, counts out of range, answers
// without their values. Nothing is read beyond the record, nothing half read is queued, and a
// record with a "Poker" chunk leaves the node whatever it holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/poker/pokerprocess.h"
#include "ostrel/kcbl/kcbl.h"
#include "pokerfixture.h"

namespace {

// A "Poker" chunk of these lines ("Command = 0", "Table = ...", ...).
std::string Chunk(const std::string& lines) { return "{ = Poker\n" + lines + "}\n"; }

const std::string kValues =
    "Values = 3, 2, 0, 5, 10, 1.00, 2.00, 4, 10, 3.00, 0.00, 45.50, 60.5, 35.2, FALSE, \"Westwind\"\n";

class PokerRecords : public CPokerTest {
 protected:
  void SetUp() override {
    CPokerTest::SetUp();
    ASSERT_TRUE(StartPeer(EPokerPeer::Beside));
    ASSERT_EQ(m_Link.Init(Node(), &m_Game), 1);
    m_Link.SetListQueue(1);
    m_Link.SetTableQueue(1);
    m_Work = [this] { m_Link.Parse(); };
  }
  void TearDown() override {
    m_Work = nullptr;
    m_pLink.reset();
    CPokerTest::TearDown();
  }

  // The record sent, one frame: whether it left the node (the owner took nothing), and what it
  // added to the queues.
  struct SOutcome {
    bool m_Removed = false;
    size_t m_List = 0, m_Table = 0;
  };
  SOutcome Send(const std::string& record) {
    const size_t owned = Owned().size(), list = m_Link.ListQueueSize(), table = m_Link.TableQueueSize();
    EXPECT_TRUE(Push(record));
    Frame();
    SOutcome out;
    out.m_Removed = Owned().size() == owned && Node()->NumWaitingPackets() == 0;
    out.m_List = m_Link.ListQueueSize() - list;
    out.m_Table = m_Link.TableQueueSize() - table;
    return out;
  }

  // The link goes before the node it reads (TearDown).
  std::unique_ptr<CPokerProcess> m_pLink = std::make_unique<CPokerProcess>();
  CPokerProcess& m_Link = *m_pLink;
};

// Every malformed chunk is taken off the node and queues nothing; the well-formed ones beside
// them queue exactly their message.
TEST_F(PokerRecords, MalformedChunksLeaveTheNodeAndQueueNothing) {
  struct SCase {
    const char* m_What;
    std::string m_Record;
    size_t m_List, m_Table;
  };
  const std::string table = "Table = 1050001\n";
  const SCase cases[] = {
      {"no Command", Chunk(table + kValues), 0, 0},
      {"kind 4", Chunk("Command = 4\n" + table + kValues), 0, 0},
      {"kind -1", Chunk("Command = -1\n" + table + kValues), 0, 0},
      {"a Command that is no number", Chunk("Command = table\n" + table + kValues), 0, 0},
      {"kind 0, well formed", Chunk("Command = 0\n" + table + kValues), 1, 0},
      {"kind 0 without its table", Chunk("Command = 0\n"), 0, 0},
      {"kind 0 with 15 values",
       Chunk("Command = 0\n" + table + "Values = 3, 2, 0, 5, 10, 1.00, 2.00, 4, 10, 3.00, 0.00, 45.50, 60.5, 35.2, FALSE\n"),
       0, 0},
      {"kind 0, a word for a count",
       Chunk("Command = 0\n" + table +
             "Values = three, 2, 0, 5, 10, 1.00, 2.00, 4, 10, 3.00, 0.00, 45.50, 60.5, 35.2, FALSE, \"W\"\n"),
       0, 0},
      {"kind 0, a word for money",
       Chunk("Command = 0\n" + table +
             "Values = 3, 2, 0, 5, 10, lots, 2.00, 4, 10, 3.00, 0.00, 45.50, 60.5, 35.2, FALSE, \"W\"\n"),
       0, 0},
      {"kind 0, no finite figure",
       Chunk("Command = 0\n" + table +
             "Values = 3, 2, 0, 5, 10, 1.00, 2.00, 4, 10, 3.00, 0.00, 45.50, nan, 35.2, FALSE, \"W\"\n"),
       0, 0},
      {"kind 0, no bool",
       Chunk("Command = 0\n" + table +
             "Values = 3, 2, 0, 5, 10, 1.00, 2.00, 4, 10, 3.00, 0.00, 45.50, 60.5, 35.2, maybe, \"W\"\n"),
       0, 0},
      {"kind 1, well formed", Chunk("Command = 1\n" + table + "Counts = 4, 1\n"), 1, 1},
      {"kind 1 with one count", Chunk("Command = 1\n" + table + "Counts = 4\n"), 0, 0},
      {"kind 1 without its table", Chunk("Command = 1\n"), 0, 0},
      {"kind 2 without its table", Chunk("Command = 2\n"), 0, 0},
      {"kind 2 without seats", Chunk("Command = 2\n" + table), 0, 1},
      {"kind 3 without its table", Chunk("Command = 3\n"), 0, 0},
      {"kind 3 with a name of no value", Chunk("Command = 3\n" + table + "Name\nName = \"Ann\"\n"), 0, 1},
      {"NUMSEATS 0 beside an empty chunk", "NUMSEATS = 0\n" + Chunk(""), 0, 0},
      {"NUMSEATS -3 beside counts", "NUMSEATS = -3\n" + Chunk("Command = 1\n" + table + "Counts = 4, 1\n"), 1, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    const SOutcome out = Send(c.m_Record);
    EXPECT_TRUE(out.m_Removed);
    EXPECT_EQ(out.m_List, c.m_List);
    EXPECT_EQ(out.m_Table, c.m_Table);
  }
  EXPECT_EQ(m_Link.GetNumSeats(), 0) << "NUMSEATS 0 and -3 are no seat counts";
  EXPECT_TRUE(Owned().empty());
}

// A table's name is cut at 19 characters; a waiting player's at 99, a seat's at 29.
TEST_F(PokerRecords, LongTextsAreCut) {
  const std::string longName(300, 'x');
  ASSERT_TRUE(Send(Chunk("Command = 0\nTable = 1050001\n"
                         "Values = 3, 2, 0, 5, 10, 1.00, 2.00, 4, 10, 3.00, 0.00, 45.50, 60.5, 35.2, TRUE, \"" +
                         longName + "\"\n"))
                  .m_Removed);
  ASSERT_TRUE(Send(Chunk("Command = 2\nTable = 1050001\nSeat = \"" + longName + "\", 9\n")).m_Removed);
  ASSERT_TRUE(Send(Chunk("Command = 3\nTable = 1050001\nName = \"" + longName + "\"\n")).m_Removed);
  SPokerMessage table, seats, waiters;
  ASSERT_EQ(m_Link.PopListMessage(table), 1);
  ASSERT_EQ(m_Link.PopTableMessage(seats), 1);
  ASSERT_EQ(m_Link.PopTableMessage(waiters), 1);
  EXPECT_EQ(std::string(table.Table()->m_Name), std::string(POKER_TABLE_NAME_LENGTH, 'x'));
  EXPECT_EQ(table.Table()->m_ForFun, 1);
  EXPECT_EQ(seats.Seats()->m_Names[0], std::string(POKER_SEAT_NAME_LENGTH, 'x'));
  EXPECT_EQ(seats.Seats()->m_Icons[0], 9);
  EXPECT_EQ(waiters.Waitlist()->m_Names[0], std::string(POKER_WAITER_NAME_LENGTH, 'x'));
}

// A "RequestAnswer" without "Answer" neither joins nor sends "PokerPlay" again, and stays for the
// main client, as does a record whose "Poker" is an item and not a chunk.
TEST_F(PokerRecords, AnswersWithoutTheirValueAndPokerItemsStayForTheMainClient) {
  ASSERT_EQ(m_Link.SendPokerCommand("PokerPlay", kPokerBase + 1), 1);
  ASSERT_TRUE(Poker("play silent"));
  ASSERT_TRUE(SyncFake());
  for (const std::string& record : {std::string("RequestAnswer\n"), std::string("ProcessCreated\nAnswer = 1\n"),
                                    std::string("Poker = 1\n")}) {
    SCOPED_TRACE(record);
    const SOutcome out = Send(record);
    EXPECT_FALSE(out.m_Removed);
    EXPECT_EQ(m_Link.IsJoined(), 0);
    EXPECT_EQ(m_Link.GetRetries(), 0);
    Frame();
  }
  ASSERT_TRUE(SyncFake());
  EXPECT_EQ(Received("PokerPlay").size(), 1u);
  EXPECT_EQ(Owned(), (std::vector<std::string>{"RequestAnswer", "ProcessCreated", "Poker"}));
}

// Fifty seats read as the script's ten; ten thousand waiting players of a kilobyte each all come
// through, cut to 99 characters.
TEST_F(PokerRecords, HugeSeatAndWaitingListsAreBounded) {
  CKCBL seats;
  seats.NewChunk(KSTRING, "Poker", KEND);
  seats.NewItem("Command", KLONG, 2, KEND);
  seats.NewItem("Table", KLONG, kPokerBase + 1, KEND);
  for (int32_t seat = 0; seat < 50; ++seat)
    seats.NewItem("Seat", KSTRING, ("P" + std::to_string(seat)).c_str(), KLONG, seat, KEND);
  EXPECT_EQ(m_Link.ParseRecord(seats), 1);
  SPokerMessage got;
  ASSERT_EQ(m_Link.PopTableMessage(got), 1);
  ASSERT_EQ(got.Seats()->m_Names.size(), 10u);
  EXPECT_EQ(got.Seats()->m_Names[9], "P9");

  CKCBL waiters;
  waiters.NewChunk(KSTRING, "Poker", KEND);
  waiters.NewItem("Command", KLONG, 3, KEND);
  waiters.NewItem("Table", KLONG, kPokerBase + 1, KEND);
  const std::string kilobyte(1024, 'w');
  for (int32_t n = 0; n < 10000; ++n) waiters.NewItem("Name", KSTRING, kilobyte.c_str(), KEND);
  EXPECT_EQ(m_Link.ParseRecord(waiters), 1);
  ASSERT_EQ(m_Link.PopTableMessage(got), 1);
  ASSERT_EQ(got.Waitlist()->m_Names.size(), 10000u);
  for (const std::string& name : got.Waitlist()->m_Names) ASSERT_EQ(name.size(), 99u);
}

// Without a script the link is left without snooping: it reads nothing, and the records stay.
TEST_F(PokerRecords, ALinkWhoseScriptCannotBeLoadedReadsNothing) {
  Node()->SnoopSetSnooping(0);
  GamestxtCFVModule missing;
  FillPokerGame(missing);
  missing.SetRespath("xrs/nopoker.xrs");
  CPokerProcess link;
  EXPECT_EQ(link.Init(Node(), &missing), 0);
  EXPECT_EQ(link.IsSnooping(), 0);
  link.SetListQueue(1);
  m_Work = [&link] { link.Parse(); };
  ASSERT_TRUE(Push(CFakePoker::CountsRecord(kPokerBase + 1, 1, 1)));
  Frame();
  EXPECT_EQ(link.ListQueueSize(), 0u);
  EXPECT_EQ(Owned(), std::vector<std::string>{"{"}) << "the record went to the owner";
  EXPECT_EQ(link.SendPokerCommand("PokerUpdate", kPokerBase + 1), 1) << "commands are sent all the same";
}

}  // namespace
