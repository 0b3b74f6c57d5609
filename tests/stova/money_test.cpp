// Money: exact decimal balances with a booking per change, checked against Python's decimal
// module and read back by the sqlite3 tool; failed changes and killed processes change nothing.
#include <signal.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "stovafixture.h"
#include "support/spawnedchild.h"
#include "support/testpaths.h"

namespace {
// Folders of the test tools and test data, fixed at build time by the two macros.
const std::string kTools = VORRIN_TEST_TOOLS_DIR;
const std::string kData = VORRIN_TEST_DATA_DIR;

class StovaMoney : public StovaTest {
 protected:
  // The base class opens the database before m_Id is initialised, so Create can add the member
  // vorrin to an open database. The folder is in memory unless a derived test asks for the disk.
  explicit StovaMoney(ETempPlace place = ETempPlace::Memory) : StovaTest(place), m_Id(Create("vorrin")) {}

  // Fails the test if the read fails or finds no member. The text has ten decimal places, as in
  // 0.3000000000.
  std::string Balance() {
    TStovaMoney cash;
    int32_t ok = 0;
    EXPECT_EQ(m_Db.GetUserCash(m_Id, cash, ok), 1);
    EXPECT_EQ(ok, 1);
    return MoneyText(cash);
  }
  // Only the first line of the tool's output is returned, so each query must produce one line.
  std::string Sql(const std::string& query) { return RunProgram("sqlite3", {DbPath(), query}); }
  // "<balance> <sum of bookings> <count> <consistent> <equal>" as Python reads the file.
  std::string Python(const std::string& expected = "") {
    // The expected balance is passed only when it is given. Without it, the tool gets just the
    // file and the member's id.
    std::vector<std::string> args{kTools + "/stova_read_cash.py", DbPath(), std::to_string(m_Id)};
    if (!expected.empty()) args.push_back(expected);
    return RunProgram("python3", args);
  }

  uint32_t m_Id;
};

TEST_F(StovaMoney, PointOnePlusPointTwoBooksExactlyPointThree) {
  int32_t ok = 0;
  ASSERT_EQ(m_Db.IncUserCash(m_Id, Money("0.1"), 50, ok, 11), 1);
  ASSERT_EQ(ok, 1);
  ASSERT_EQ(m_Db.IncUserCash(m_Id, Money("0.2"), 54, ok, 12), 1);
  // Exact decimals are the point here: in binary double arithmetic, 0.1 + 0.2 gives
  // 0.30000000000000004, but the balance must read exactly 0.3 with ten places.
  EXPECT_EQ(Balance(), "0.3000000000");
  EXPECT_EQ(Sql("SELECT cash FROM users WHERE id = 1;"), "0.3000000000");
  // The newest booking stores the amount, the type code (54), the caller's value (12) and the
  // balance after the change.
  EXPECT_EQ(Sql("SELECT amount || ' ' || type || ' ' || value || ' ' || balance FROM bookings ORDER BY id DESC LIMIT 1;"),
            "0.2000000000 54 12 0.3000000000");
  // The fields are balance 0.3, sum of bookings 0.3, 2 bookings, consistent 1, and equal to the
  // expected 0.3, 1.
  EXPECT_EQ(Python("0.3"), "0.3000000000 0.3000000000 2 1 1");
}

TEST_F(StovaMoney, RandomSequencesMatchPythonsDecimal) {
  std::ifstream table(kData + "/stova/money_ops.txt");
  ASSERT_TRUE(table.good());
  std::string line;
  int steps = 0, refusals = 0;
  uint32_t member = m_Id;
  while (std::getline(table, line)) {
    // The table's lines are either "new <suffix>", which starts a fresh member, or "<op> <a> [<b>]
    // <arrow> <ok> <balance>". Blank lines and lines starting with # are skipped.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string op;
    in >> op;
    if (op == "new") {
      // Takes the text after "new " as the name's suffix, so "new 7" creates member seq7.
      member = Create(("seq" + line.substr(4)).c_str());
      continue;
    }
    std::string a, b, arrow, expectedBalance;
    int32_t expectedOk = 0;
    in >> a;
    // Only decinc carries two amounts: the debit (type 50) and then the credit (type 54).
    if (op == "decinc") in >> b;
    in >> arrow >> expectedOk >> expectedBalance;
    // Both values are seeded with -1, so a call that leaves either unset cannot match the 0 or 1
    // in the table.
    int32_t ok = -1, result = -1;
    if (op == "set") result = m_Db.SetUserCash(member, Money(a.c_str()), ok);
    if (op == "inc") result = m_Db.IncUserCash(member, Money(a.c_str()), 1, ok, 0);
    if (op == "decinc") result = m_Db.DecIncUserCash(member, Money(a.c_str()), 50, Money(b.c_str()), 54, ok);
    ASSERT_EQ(result, expectedOk) << line;
    ASSERT_EQ(ok, expectedOk) << line;
    const auto errors = DrainErrors(m_Db);
    // A successful step must leave no record. A refused step must leave exactly one, and that
    // record is always an overflow.
    ASSERT_EQ(errors.size(), expectedOk ? 0u : 1u) << line;
    if (!expectedOk) {
      EXPECT_EQ(errors[0].m_Code, STOVA_ERR_OVERFLOW) << errors[0].GetText();
      ++refusals;
    }
    TStovaMoney cash;
    ASSERT_EQ(m_Db.GetUserCash(member, cash, ok), 1);
    ASSERT_EQ(MoneyText(cash), expectedBalance) << line;
    ++steps;
  }
  // These minimums guard that the whole table was read and that it really exercised refusals.
  EXPECT_GT(steps, 2000);
  EXPECT_GT(refusals, 10);
  // The last sequence's log, read by Python, adds up to its balance.
  m_Id = member;
  const std::string python = Python();
  // Whatever the balance, Python's last two fields, consistent and equal, must both be 1.
  EXPECT_EQ(python.substr(python.size() - 3), "1 1") << python;
}

TEST_F(StovaMoney, DecIncBooksBothAmountsInOneChange) {
  int32_t ok = 0;
  ASSERT_EQ(m_Db.SetUserCash(m_Id, Money("100"), ok), 1);
  // The balance goes 100, then 100 − 10 = 90, then 90 + 25.5 = 115.5. Each half writes its own
  // booking carrying the running balance. The SetUserCash booking before them has type -1.
  ASSERT_EQ(m_Db.DecIncUserCash(m_Id, Money("10"), 50, Money("25.5"), 54, ok), 1);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(Balance(), "115.5000000000");
  EXPECT_EQ(Sql("SELECT group_concat(amount || ':' || type || ':' || balance, ' ') FROM bookings;"),
            "100.0000000000:-1:100.0000000000 -10.0000000000:50:90.0000000000 25.5000000000:54:115.5000000000");
}

TEST_F(StovaMoney, PracticeMoneyIsTheBalanceGetUserCashReads) {
  int32_t ok = 0;
  ASSERT_EQ(m_Db.PracticeSetUserCash(m_Id, Money("750.25"), ok), 1);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(Balance(), "750.2500000000");
  // The practice set is the member's only booking, and its type is the practice code.
  EXPECT_EQ(Sql("SELECT type FROM bookings;"), std::to_string(STOVA_BOOKING_PRACTICE));
}

TEST_F(StovaMoney, FailedChangesLeaveBalanceAndLogAsTheyWere) {
  int32_t ok = 0;
  // The balance is set to the top of the range: adding 1 to it is refused below as an overflow.
  ASSERT_EQ(m_Db.SetUserCash(m_Id, Money("9999999999"), ok), 1);
  const std::string file = ReadWholeFile(DbPath());
  TStovaMoney flagged = Money("1");
  // A value of 1 with its error flag set counts as an overflow, whether it is given as an amount
  // or as a balance.
  flagged.SetError(1);
  struct {
    const char* name;
    std::function<int32_t(int32_t&)> call;
    int32_t code;
  } cases[] = {
      {"overflowing increment", [&](int32_t& f) { return m_Db.IncUserCash(m_Id, Money("1"), 0, f, 0); }, STOVA_ERR_OVERFLOW},
      {"overflowing credit", [&](int32_t& f) { return m_Db.DecIncUserCash(m_Id, Money("0.5"), 50, Money("2"), 54, f); },
       STOVA_ERR_OVERFLOW},
      {"flagged amount", [&](int32_t& f) { return m_Db.IncUserCash(m_Id, flagged, 0, f, 0); }, STOVA_ERR_OVERFLOW},
      {"flagged balance", [&](int32_t& f) { return m_Db.SetUserCash(m_Id, flagged, f); }, STOVA_ERR_OVERFLOW},
      {"difference out of range", [&](int32_t& f) { return m_Db.SetUserCash(m_Id, Money("-9999999999"), f); },
       STOVA_ERR_OVERFLOW},
      {"missing member", [&](int32_t& f) { return m_Db.IncUserCash(4242, Money("1"), 0, f, 0); }, STOVA_ERR_NOT_FOUND},
      {"missing member set", [&](int32_t& f) { return m_Db.SetUserCash(4242, Money("1"), f); }, STOVA_ERR_NOT_FOUND},
      {"missing member practice", [&](int32_t& f) { return m_Db.PracticeSetUserCash(4242, Money("1"), f); },
       STOVA_ERR_NOT_FOUND},
      {"negative id", [&](int32_t& f) { return m_Db.IncUserCash(0xFFFFFFFFu, Money("1"), 0, f, 0); }, STOVA_ERR_ARGUMENT},
  };
  for (auto& c : cases) {
    // Seeded with -1, so each failure must set the flag to 0 itself.
    int32_t flag = -1;
    EXPECT_EQ(c.call(flag), 0) << c.name;
    EXPECT_EQ(flag, 0) << c.name;
    const auto errors = DrainErrors(m_Db);
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_EQ(errors[0].m_Code, c.code) << c.name << ": " << errors[0].GetText();
  }
  EXPECT_EQ(Balance(), "9999999999.0000000000");
  EXPECT_EQ(ReadWholeFile(DbPath()), file) << "not one byte of the file changed";
  TStovaMoney cash;
  // Reading a missing member succeeds with ok 0, whereas changing a missing member is an error
  // (the NOT_FOUND cases above).
  EXPECT_EQ(m_Db.GetUserCash(4242, cash, ok), 1);
  EXPECT_EQ(ok, 0) << "reading a missing member finds nothing";
}

TEST_F(StovaMoney, ADamagedCashTextIsReportedNotReadAsZero) {
  // Writes text that is not a number into cash, going around the library. Both the read and the
  // change must then fail with a damaged-value record, and the stored text stays as it was.
  RunProgram("sqlite3", {DbPath(), "UPDATE users SET cash = 'lots' WHERE id = 1;"});
  TStovaMoney cash;
  int32_t ok = 1;
  EXPECT_EQ(m_Db.GetUserCash(m_Id, cash, ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(m_Db.IncUserCash(m_Id, Money("1"), 0, ok, 0), 0);
  const auto errors = DrainErrors(m_Db);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].m_Code, STOVA_ERR_DAMAGED_VALUE);
  EXPECT_EQ(Sql("SELECT cash FROM users;"), "lots");
}

TEST_F(StovaMoney, ChangesInsideACallerTransactionCommitOrRollBackTogether) {
  int32_t ok = 0;
  ASSERT_EQ(m_Db.BeginTransaction(), 1);
  EXPECT_EQ(m_Db.BeginTransaction(), 0) << "transactions do not nest";
  EXPECT_EQ(DrainErrors(m_Db).size(), 1u);
  ASSERT_EQ(m_Db.IncUserCash(m_Id, Money("5"), 0, ok, 0), 1);
  // 5 + 9999999999 overflows. Only this change is undone, so the next increment brings the balance
  // from 5 to 7.
  EXPECT_EQ(m_Db.IncUserCash(m_Id, Money("9999999999"), 0, ok, 0), 0) << "a failed change inside undoes only itself";
  DrainErrors(m_Db);
  ASSERT_EQ(m_Db.IncUserCash(m_Id, Money("2"), 0, ok, 0), 1);
  EXPECT_EQ(Balance(), "7.0000000000");
  // Rolls back everything since the Begin: the balance returns to 0 and no booking remains.
  ASSERT_EQ(m_Db.EndTransaction(0), 1);
  EXPECT_EQ(Balance(), "0.0000000000");
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM bookings;"), "0");

  ASSERT_EQ(m_Db.BeginTransaction(), 1);
  ASSERT_EQ(m_Db.IncUserCash(m_Id, Money("5"), 0, ok, 0), 1);
  ASSERT_EQ(m_Db.EndTransaction(1), 1);
  EXPECT_EQ(Balance(), "5.0000000000");
  // An End with no open transaction fails with a TRANSACTION record.
  EXPECT_EQ(m_Db.EndTransaction(1), 0);
  EXPECT_EQ(DrainErrors(m_Db)[0].m_Code, STOVA_ERR_TRANSACTION);
}

// A process killed inside its transactions: the file on the disk is what is checked.
class StovaKilled : public StovaMoney {
 protected:
  // The database lies on the disk, because the test checks what survives a killed process.
  StovaKilled() : StovaMoney(ETempPlace::Disk) {}
  // Sets the balance to 100, which writes one booking. The connection is then closed with Exit, so
  // it holds nothing open while the child works in the same folder. Nothing is sent to the child
  // until it prints ready.
  void SetUp() override {
    int32_t ok = 0;
    ASSERT_EQ(m_Db.SetUserCash(m_Id, Money("100"), ok), 1);
    m_Db.Exit();
    ASSERT_TRUE(m_Child.StartProgram("stova_child", {m_Dir.Path()}));
    ASSERT_EQ(m_Child.ReadLine(), "ready");
  }
  // Reopens the database after the child is gone; the balance and the log must agree.
  void ExpectConsistent() {
    // Reopening after the kill must succeed with no error record. Python must then find the
    // balance and the log in agreement, and SQLite's own integrity check must pass.
    ASSERT_EQ(m_Db.Init(), 1);
    ExpectNoErrors();
    const std::string python = Python();
    EXPECT_EQ(python.substr(python.size() - 3), "1 1") << python;
    EXPECT_EQ(Sql("PRAGMA integrity_check;"), "ok");
  }

  CSpawnedChild m_Child;
};

TEST_F(StovaKilled, InsideAnOpenMoneyTransactionTheOldBalanceStays) {
  // The child answers inside and is killed there with SIGKILL, so none of its cleanup runs. The
  // balance stays 100, and the one booking from SetUp is all that remains.
  m_Child.WriteLine("hold 1 0.01");
  ASSERT_EQ(m_Child.ReadLine(), "inside");
  m_Child.Kill(SIGKILL);
  ExpectConsistent();
  EXPECT_EQ(Balance(), "100.0000000000");
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM bookings;"), "1");
}

TEST_F(StovaKilled, InTheMiddleOfManyBookingsNoneIsHalfDone) {
  m_Child.WriteLine("inc 1 0.01 100000");
  int seen = 0;
  // The condition is checked before each line is handled. Every line must start with "booked ",
  // and reading stops once the reported count reaches 40.
  for (std::string line = m_Child.ReadLine(); seen < 40; line = m_Child.ReadLine()) {
    ASSERT_EQ(line.rfind("booked ", 0), 0u) << line;
    seen = std::stoi(line.substr(7));
  }
  m_Child.Kill(SIGKILL);
  ExpectConsistent();
  // Subtracting 1 excludes SetUp's booking. More bookings than were reported may have been
  // committed before the kill.
  int32_t bookings = std::stoi(Sql("SELECT COUNT(*) - 1 FROM bookings;"));
  EXPECT_GE(bookings, seen);
  TStovaMoney expected = Money("100");
  // The expected balance is built with the library's own money type, one 0.01 per booking: 40
  // bookings give 100.4.
  for (int i = 0; i < bookings; ++i) expected += Money("0.01");
  EXPECT_EQ(Balance(), MoneyText(expected));
}
}  // namespace
