/*
 * Tests a log that gathers lines in a cache, writes them to a file, stops taking lines or rotates
 * the file to a time-stamped name once a size limit is reached, and can compress rotated files on
 * a worker thread. CTestLog overrides LogTime so the time in each line and in each rotated name is
 * fixed. The fixture forces UTC so that kStart formats as kStamp. As the tests use it, Init's
 * arguments are the path, the size limit, the cache size, rotation on or off, and compression on
 * or off. Init has to succeed before LogMessage writes anything.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "ostrel/system/cachedlog.h"
#include "ostrel/system/debug.h"
#include "support/tempdir.h"
#include "support/testclock.h"
#include "support/testpaths.h"

namespace {

// 2024-01-02 03:04:05 UTC.
constexpr time_t kStart = 1704164645;
// kStart in the form every line starts with; this matches only because SetUp sets the zone to UTC.
const char kStamp[] = "20240102 030405";

// A log whose wall clock the test sets.
class CTestLog : public CCachedLog {
 public:
  // Stopping here, while the object is still a CTestLog, keeps LogTime calls during the stop on
  // the test's clock; in the base destructor the override would no longer be called.
  ~CTestLog() override { Stop(); }
  // Tests move this value, for example to kStart + 60, so that a later rotation gets a different
  // name.
  time_t m_Now = kStart;

 protected:
  time_t LogTime() const override { return m_Now; }
};

class CachedLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // tzset makes the new TZ take effect for the rest of the process.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  std::string Path() const { return m_Dir.File("server.log"); }
  // A rotated name is the path, "_" and the stamp's digits with no space, e.g.
  // server.log_20240102030405.
  std::string Rotated(const char* stamp) const { return Path() + "_" + stamp; }
  static bool Exists(const std::string& path) {
    struct stat st;
    // lstat counts a directory or a link as existing, which the compression test relies on.
    return lstat(path.c_str(), &st) == 0;
  }
  static std::string Line(const std::string& module, const std::string& message) {
    return std::string(kStamp) + " " + module + " " + message + "\n";
  }

  CTempDir m_Dir;
};

TEST_F(CachedLog, LinesCarryTimeModuleAndMessage) {
  CTestLog log;
  // Before Init, LogMessage returns 0; Init with a null path fails, and a second Init on a set-up
  // log returns 0 and keeps the first file.
  EXPECT_EQ(log.LogMessage(1, "Cashier", "lost"), 0);  // not set up
  EXPECT_EQ(log.Init(nullptr, 1000, 0, 0, 0), 0);
  ASSERT_EQ(log.Init(Path().c_str(), 1 << 20, 0, 0, 0), 1);
  EXPECT_EQ(log.Init(Path().c_str(), 1 << 20, 0, 0, 0), 0);
  EXPECT_EQ(log.LogMessage(3, "Cashier", "paid 5.00"), 1);
  // A null module and a null message are written as "Unknown Module" and "No message.".
  EXPECT_EQ(log.LogMessage(0, nullptr, nullptr), 1);
  EXPECT_EQ(log.LogMessageF(7, "Table", "%d seats, %s", 7, "open"), 1);
  EXPECT_EQ(ReadWholeFile(Path()), Line("Cashier", "paid 5.00") + Line("Unknown Module", "No message.") +
                                       Line("Table", "7 seats, open"));
}

TEST_F(CachedLog, LongTextsAreCutToOneLine) {
  struct SCase {
    size_t module;
    size_t message;
    size_t messageKept;
  } cases[] = {{1, 2000, 1004}, {5, 1000, 1000}, {1005, 10, 0}, {1004, 10, 1}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.module);
    CTempDir dir;
    CTestLog log;
    ASSERT_EQ(log.Init(dir.File("a.log").c_str(), 1 << 20, 0, 0, 0), 1);
    const std::string module(c.module, 'm'), message(c.message, 'x');
    ASSERT_EQ(log.LogMessage(0, module.c_str(), message.c_str()), 1);
    EXPECT_EQ(ReadWholeFile(dir.File("a.log")), Line(module, message.substr(0, c.messageKept)));
  }
  // A module name longer than the line: cut, and still one line.
  CTestLog log;
  ASSERT_EQ(log.Init(Path().c_str(), 1 << 20, 0, 0, 0), 1);
  const std::string module(3000, 'm');
  ASSERT_EQ(log.LogMessage(0, module.c_str(), "gone"), 1);
  const std::string text = ReadWholeFile(Path());
  // 15 + 1 + 1006 + newline = 1023; the space after the module and the message are both dropped.
  ASSERT_EQ(text.size(), 1023u);
  EXPECT_EQ(text, std::string(kStamp) + " " + module.substr(0, 1006) + "\n");
}

TEST_F(CachedLog, TheCacheWritesWhenFullAndOnFlush) {
  // With a 64-byte cache, lines of 29 bytes fit twice (58); the third makes 87, so 64 bytes are
  // written and 23 stay cached until FlushCache.
  const std::string line = Line("M", "0123456789");  // 29 bytes
  {
    CTestLog log;
    ASSERT_EQ(log.Init(Path().c_str(), 1 << 20, 64, 0, 0), 1);
    log.LogMessage(0, "M", "0123456789");
    log.LogMessage(0, "M", "0123456789");
    EXPECT_FALSE(Exists(Path()));
    log.LogMessage(0, "M", "0123456789");
    EXPECT_EQ(ReadWholeFile(Path()), (line + line + line).substr(0, 64));
    EXPECT_EQ(log.FlushCache(), 1);
    EXPECT_EQ(ReadWholeFile(Path()), line + line + line);
    log.LogMessage(0, "M", "0123456789");
  }
  // Leaving the block runs Stop, which writes the cached fourth line.
  EXPECT_EQ(ReadWholeFile(Path()), line + line + line + line);
}

TEST_F(CachedLog, AFullLogTakesNoMoreLines) {
  CTestLog log;
  ASSERT_EQ(log.Init(Path().c_str(), 100, 0, 0, 0), 1);
  const std::string line = Line("M", "0123456789");  // 29 bytes: 0, 29, 58, 87 are below 100
  for (int i = 0; i < 6; ++i) log.LogMessage(0, "M", "0123456789");
  // The limit is checked before a write, so the file ends at 116 bytes and the fifth and sixth
  // lines are dropped.
  EXPECT_EQ(ReadWholeFile(Path()), line + line + line + line);
}

TEST_F(CachedLog, TheWriteThatReachesTheLimitRotates) {
  CTestClock clock;
  CTestLog log;
  // With rotation on, the write that takes the file to 116 ≥ 100 renames it at once, so no
  // server.log is left until the next line.
  ASSERT_EQ(log.Init(Path().c_str(), 100, 0, 1, 0), 1);
  const std::string line = Line("M", "0123456789");
  for (int i = 0; i < 4; ++i) log.LogMessage(0, "M", "0123456789");
  EXPECT_FALSE(Exists(Path()));
  EXPECT_EQ(ReadWholeFile(Rotated("20240102030405")), line + line + line + line);
  log.LogMessage(0, "M", "0123456789");
  EXPECT_EQ(ReadWholeFile(Path()), line);
  // The rotated name was free, so no wait happened.
  EXPECT_EQ(clock.Slept(), 0u);

  // The next rotation falls in the same second: it waits for the next second's name.
  xSetDiagnostics(1);
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) log.LogMessage(0, "M", "0123456789");
  const std::string said = ::testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  // The message reaches stderr only because diagnostics were switched on above.
  EXPECT_NE(said.find("CCachedLog::Rotate: File " + Rotated("20240102030405") +
                      " exists. Waiting 1100 ms in order to get a new filename."),
            std::string::npos);
  EXPECT_EQ(clock.Slept(), 1100u);
  EXPECT_EQ(ReadWholeFile(Rotated("20240102030405")), line + line + line + line);
  EXPECT_EQ(ReadWholeFile(Rotated("20240102030406")), line + line + line + line);
  EXPECT_FALSE(Exists(Path()));
}

TEST_F(CachedLog, AFullLogLeftBehindIsRotatedBeforeTheNextLine) {
  // A 151-byte file left over from before, already past the limit of 100.
  WriteWholeFile(Path(), std::string(150, 'o') + "\n");
  CTestLog log;
  ASSERT_EQ(log.Init(Path().c_str(), 100, 0, 1, 0), 1);
  log.LogMessage(0, "M", "kept");
  EXPECT_EQ(ReadWholeFile(Rotated("20240102030405")), std::string(150, 'o') + "\n");
  EXPECT_EQ(ReadWholeFile(Path()), Line("M", "kept"));
}

class CompressedLog : public CachedLog {
 protected:
  // The worker ends by itself once the queue is empty.
  static bool Drained(CTestLog& log) {
    // Polls for up to about 30 s in 1 ms steps; false means the worker still runs.
    for (int i = 0; i < 30000 && log.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !log.Running();
  }
  // The file as Python's model of the coder expands it.
  std::string Expand(const std::string& packed) {
    const std::string out = m_Dir.File("expanded");
    const std::string cmd = "python3 " + std::string(VORRIN_TEST_TOOLS_DIR) + "/lzss_model.py expand '" + packed + "' '" + out + "'";
    // "<failed>" never matches the expected text, so a failing tool shows up as a failed
    // comparison.
    if (std::system(cmd.c_str()) != 0) return "<failed>";
    return ReadWholeFile(out);
  }
};

TEST_F(CompressedLog, RotatedFilesEndUpCompressed) {
  CTestLog log;
  // Each line is 15+1+10+1+6+1 = 34 bytes, so the third line reaches 102.
  ASSERT_EQ(log.Init(Path().c_str(), 100, 0, 1, 1), 1);
  std::string first;
  // 34 bytes a line: the third reaches the limit.
  for (int i = 0; i < 3; ++i) {
    log.LogMessageF(0, "Compressor", "line %d", i);
    first += Line("Compressor", "line " + std::to_string(i));
  }
  ASSERT_TRUE(Drained(log));
  log.m_Now = kStart + 60;
  for (int i = 3; i < 6; ++i) log.LogMessageF(0, "Compressor", "line %d", i);
  ASSERT_TRUE(Drained(log));
  EXPECT_EQ(log.Stop(), 1);
  EXPECT_EQ(log.ExitCode(), 0);

  // Once compressed, the plain rotated file is removed.
  EXPECT_FALSE(Exists(Rotated("20240102030405")));
  EXPECT_EQ(Expand(Rotated("20240102030405") + ".lzss"), first);
  EXPECT_FALSE(Exists(Rotated("20240102030505")));
  EXPECT_TRUE(Exists(Rotated("20240102030505") + ".lzss"));
  EXPECT_FALSE(Exists(Path()));
}

TEST_F(CompressedLog, AFileThatCannotBeCompressedIsKept) {
  // A directory at the .lzss name makes compression fail.
  ASSERT_EQ(mkdir((Rotated("20240102030405") + ".lzss").c_str(), 0700), 0);
  CTestLog log;
  // A limit of 29 is one line, so the first line rotates the file at once.
  ASSERT_EQ(log.Init(Path().c_str(), 29, 0, 1, 1), 1);
  log.LogMessage(0, "M", "0123456789");
  ASSERT_TRUE(Drained(log));
  EXPECT_EQ(ReadWholeFile(Rotated("20240102030405")), Line("M", "0123456789"));
}

}  // namespace
