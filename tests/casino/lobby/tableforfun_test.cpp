// A create for fun: the table record written into the local player database, read back through
// the database library and with Python's sqlite3, and a database that is none left as it is.
#include <gtest/gtest.h>

#include "casino/connection/messagewindow.h"
#include "casino/lobby/forfuntable.h"
#include "common/options/gametablesettings.h"
#include "ostrel/kcbl/kcbl.h"
#include "stova/stova.h"
#include "stova/stovaproblem.h"
#include "support/controlreaders.h"
#include "support/pyoracle.h"
#include "support/stovausers.h"
#include "tableviewfixture.h"

namespace {

class TableForFun : public CTableViewTest {
 protected:
  void SetUp() override {
    CTableViewTest::SetUp();
    m_Start.m_LocalTables = 1;
  }
  // A player written through the library, as the local user process finds them.
  bool AddPlayer() {
    CStovaConn db;
    if (!db.Init()) return false;
    c2stovaUser user = MakeUser("vorrin", "Vorrin");
    uint32_t id = 0;
    int32_t ok = 0;
    const bool made = db.CreateUser(&user, id, "", "", "", "", "", "EN", "", ok) && ok;
    db.Exit();
    return made;
  }
  // A click on "New table", then the window's passes until it is done; false when it is not.
  bool CreateByClick() {
    m_Result = SViewResult();
    Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_CREATE);
    if (!RunUntil([&] { return Autopilot().ScriptDone(); })) return false;
    return RunToDone(20);
  }
  // The game's table of play for fun, through the database library.
  static bool ReadTable(c2stovaTable& table) {
    CStovaConn db;
    int32_t found = 0;
    const bool read = db.Init() && db.GetTableInfo(kViewBase + 1, &table, found) && found;
    db.Exit();
    return read;
  }
  // One query on the database with Python's sqlite3.
  std::vector<std::string> Rows(const std::string& query) {
    return RunPythonTool("stova_rows.py", m_Folder.File(STOVA_FILE_NAME) + "\n" + query);
  }
  // Long n of a record given as the hex of its bytes.
  static int32_t LongOfBlob(const std::string& hex, int32_t n) {
    uint32_t v = 0;
    for (int32_t b = 3; b >= 0; --b) v = (v << 8) | std::stoul(hex.substr(static_cast<size_t>((4 * n + b) * 2), 2), nullptr, 16);
    return static_cast<int32_t>(v);
  }
};

TEST_F(TableForFun, ACreateWritesTheGamesTableAndStartsIt) {
  ASSERT_TRUE(AddPlayer());
  ASSERT_TRUE(StartAll());
  // The player's choice in the limits fixture: the highest limit level, the first time level.
  {
    CGameTableSettings settings(&m_Game);
    ASSERT_EQ(settings.SetIndex("BETLIMITS", 2), 1);
    ASSERT_EQ(settings.SetIndex("TIMELIMIT", 0), 1);
  }
  ASSERT_EQ(InitView(), 1);
  ASSERT_TRUE(CreateByClick());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 1);
  EXPECT_EQ(m_Result.m_Start, 1);
  // Nothing asked on the info node but the table list's own requests: the table is the local
  // database's.
  for (int i = 0; i < 5; ++i) m_Fake.Ticker();
  for (const std::string& record : m_Fake.Received()) {
    CKCBL kcbl;
    ASSERT_EQ(kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())), 1);
    kcbl.MainChunk();
    kcbl.FirstItem();
    const std::string keyword = kcbl.GetKeyword();
    EXPECT_TRUE(keyword == "Navigator" || keyword == "JTUpdate") << keyword;
  }
  EXPECT_TRUE(m_Joins.Creates().empty());
  EXPECT_TRUE(m_Joins.Joins().empty());

  c2stovaTable table;
  ASSERT_TRUE(ReadTable(table));
  EXPECT_EQ(table.m_Owner, 1u);
  EXPECT_EQ(table.m_TableType, 2);
  // The chosen limit level in the seventh long, the chosen time level in the eighth.
  EXPECT_EQ(table.Longs()[6], 3);
  EXPECT_EQ(table.Longs()[7], 1);

  const auto rows = Rows("SELECT owner, table_type, record FROM tables WHERE id = 1020001");
  ASSERT_EQ(rows.size(), 1u);
  const std::string row = rows[0];
  EXPECT_EQ(row.substr(0, row.find('\t')), "1");
  // The record as its bytes in hex, the longs little-endian.
  const std::string blob = row.substr(row.rfind('\t') + 1);
  ASSERT_GE(blob.size(), 64u);
  EXPECT_EQ(LongOfBlob(blob, 1), 1);
  EXPECT_EQ(LongOfBlob(blob, 3), 2);
  EXPECT_EQ(LongOfBlob(blob, 6), 3);
  EXPECT_EQ(LongOfBlob(blob, 7), 1);
}

TEST_F(TableForFun, ASecondCreateReplacesTheFirst) {
  ASSERT_TRUE(AddPlayer());
  ASSERT_TRUE(StartAll());
  ASSERT_EQ(WriteForFunTable(kViewBase + 1, {0, 3, 1, 0, 0, 0, 9}), 1);
  ASSERT_EQ(InitView(), 1);
  ASSERT_TRUE(CreateByClick());
  ASSERT_TRUE(CreateByClick());
  const auto rows = Rows("SELECT id FROM tables");
  EXPECT_EQ(rows, std::vector<std::string>{"1020001"});
  c2stovaTable table;
  ASSERT_TRUE(ReadTable(table));
  EXPECT_EQ(table.Longs()[6], 2);
  EXPECT_EQ(table.Longs()[11], 0);
}

// The player is told why nothing opens, in the file-problem words, and the file is left as it is.
TEST_F(TableForFun, ADatabaseThatIsNoneIsLeftAsItIsNothingStartsAndThePlayerIsToldWhy) {
  const std::string junk = "this is no database of ours\n";
  m_Folder.Write(STOVA_FILE_NAME, junk);
  ASSERT_TRUE(StartAll());
  ASSERT_EQ(InitView(), 1);
  std::string told;
  m_Result = SViewResult();
  Autopilot()
      .Click(TABLEVIEW_WINDOW, TABLEVIEW_CREATE)
      .Do(MESSAGEWINDOW_PLAIN, [&](CDialog&) { told = ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT); }, "read why")
      .Click(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  EXPECT_TRUE(RunUntil([&] { return Autopilot().ScriptDone(); })) << "the click was taken, the box answered";
  EXPECT_FALSE(RunToDone(20));
  EXPECT_EQ(told, "The table could not be opened: the file is damaged.\n" + xStovaFilePath());
  EXPECT_EQ(m_pView->GetJoinState(), JOINSTATE_IDLE);
  EXPECT_EQ(ReadWholeFile(m_Folder.File(STOVA_FILE_NAME)), junk);
}

TEST_F(TableForFun, TheRecordWithoutAWindowIsTheSame) {
  ASSERT_TRUE(AddPlayer());
  ASSERT_EQ(StartClient(), 1);
  ASSERT_EQ(WriteForFunTable(&m_Game, ForFunTableId(kViewBase)), 1);
  c2stovaTable table;
  ASSERT_TRUE(ReadTable(table));
  EXPECT_EQ(table.m_TableType, 2);
  EXPECT_EQ(table.Longs()[6], 2);
  EXPECT_EQ(table.Longs()[7], 2);
}

}  // namespace
