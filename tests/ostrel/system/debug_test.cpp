/*
 * Tests reading a debug option file, the debug switches kept in the global glb, the default debug
 * sinks, and the diagnostic printing. xGetDebugOptions sets fields of glb for the keys it knows
 * and passes the other trimmed key and value pairs to a callback, which here stores them in
 * g_Seen. The fixture creates a fresh glb for each test and deletes it afterwards. The tests
 * outside the fixture run with glb null, where the switches do nothing.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ostrel/system/debug.h"
#include "ostrel/system/globals.h"
#include "support/tempdir.h"

#include <unistd.h>

namespace {
// Filled by the callback; a repeated key overwrites its value. Cleared in SetUp.
std::map<std::string, std::string> g_Seen;
void Collect(const char* key, const char* value) { g_Seen[key] = value; }

class DebugOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    glb = new SGlobals(1);
    g_Seen.clear();
  }
  void TearDown() override {
    delete glb;
    glb = nullptr;
  }
  void Read(const std::string& content) {
    WriteWholeFile(m_Dir.File("opts.cfg"), content);
    xGetDebugOptions(m_Dir.File("opts.cfg").c_str(), Collect);
  }
  CTempDir m_Dir;
};
}  // namespace

TEST_F(DebugOptions, KnownKeysSetTheSwitches) {
  // Keys and values match regardless of case, CRLF endings and quoted values are accepted, and
  // "validate = off" sets m_NoValidation to 1. Known keys never reach the callback.
  Read("debuglevel = DBGL_KCBL\r\nvalidate = off\ndebugscreen=ON\ndebugflag = \"on\"\n");
  EXPECT_EQ(glb->m_DebugLevel, 4);
  EXPECT_EQ(xGetDebugLevel(4), 1);
  EXPECT_EQ(xGetDebugLevel(2), 0);
  EXPECT_EQ(glb->m_NoValidation, 1);
  EXPECT_EQ(glb->m_DebugScreen, 1);
  EXPECT_EQ(glb->m_StdDebugMode, 1);
  EXPECT_TRUE(g_Seen.empty());
  Read("VALIDATE = ON\ndebugscreen = no\ndebugflag=off\ndebuglevel = dbgl_all\n");
  EXPECT_EQ(glb->m_NoValidation, 0);
  EXPECT_EQ(glb->m_DebugScreen, 0);
  EXPECT_EQ(glb->m_StdDebugMode, 0);
  EXPECT_EQ(glb->m_DebugLevel, DBGL_ALL);
  // An unknown level name leaves the level as it was.
  Read("debuglevel = DBGL_NOTALEVEL\n");
  EXPECT_EQ(glb->m_DebugLevel, DBGL_ALL);
}

TEST_F(DebugOptions, OtherKeysReachTheCallbackTrimmed) {
  Read("  \"server.host\" = \t'casino-1.example'; \n"
       "x=1\n"          // key of one character: ignored
       "ab=\n"          // nothing after the '='
       "==\n"           // too short
       "ab\n"           // no '='
       "a=b=c\n"        // split at the last '=': key "a=b"
       "-- = --\n"      // both sides trim to nothing
       "port = 6001");  // no line end
  // The trimming drops spaces, tabs, quotes, a trailing ';' and the dashes, so only three pairs
  // survive.
  EXPECT_EQ(g_Seen.size(), 3u);
  EXPECT_EQ(g_Seen["server.host"], "casino-1.example");
  EXPECT_EQ(g_Seen["a=b"], "c");
  EXPECT_EQ(g_Seen["port"], "6001");
}

TEST_F(DebugOptions, TheRestOfAnOverlongLineIsNotReadAsALine) {
  const std::string tail = "debuglevel = DBGL_KCBL";
  // Only 99 characters of a line are read: "comment = " is 10 of them, which leaves 89 for the
  // value. The rest up to the newline is discarded, so the tail never sets the level.
  Read("comment = " + std::string(120, 'x') + tail + "\nlast = one\n");
  EXPECT_EQ(glb->m_DebugLevel, 0);
  EXPECT_EQ(g_Seen.count("last"), 1u);
  EXPECT_EQ(g_Seen["comment"].size(), 99u - 10u);
}

TEST_F(DebugOptions, MissingFileChangesNothing) {
  xGetDebugOptions(m_Dir.File("absent.cfg").c_str(), Collect);
  // A null path and a null callback are accepted and change nothing.
  xGetDebugOptions(nullptr, nullptr);
  EXPECT_EQ(glb->m_DebugLevel, 0);
}

TEST(DebugSwitches, DoNothingWithoutGlobals) {
  // Outside the fixture glb is null, so these calls have no effect.
  xSetDebugLevel(4);
  xStartStdDebug(1);
  EXPECT_EQ(xGetDebugLevel(4), 0);
}

TEST(DebugSinks, DefaultSinkAppendsToItsFile) {
  CTempDir dir;
  // The sinks write relative file names, so the working directory is moved into the temporary one;
  // an empty message adds nothing.
  CWorkingDir inDir(dir.Path());
  xDefaultDbgStdOut("one\n");
  xDefaultDbgStdOut("");
  xDefaultDbgStdOut("two\n");
  xDefaultDbgLvlOut("level\n");
  EXPECT_EQ(ReadWholeFile(dir.File("DbgStd.txt")), "one\ntwo\n");
  EXPECT_EQ(ReadWholeFile(dir.File("DbgLevel.txt")), "level\n");
  xDeleteDbgFiles();
  EXPECT_EQ(access(dir.File("DbgStd.txt").c_str(), F_OK), -1);
}

// Each diagnostic is one line of the log: a message written without its line end gets one, one
// that has it keeps it alone, and nothing is printed while diagnostics are off.
TEST(Diagnostics, EachMessageIsOneLine) {
  xSetDiagnostics(1);
  testing::internal::CaptureStderr();
  xprintf("CTableJoinView: no settings panel (section %d)", 7);
  xprintf("notice: %s: %s\n", "Caption", "Text");
  xprintf("%s", "");
  xprintf("two\nlines");
  const std::string printed = testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  EXPECT_EQ(printed, "CTableJoinView: no settings panel (section 7)\nnotice: Caption: Text\n\ntwo\nlines\n");
  testing::internal::CaptureStderr();
  // With diagnostics off, nothing reaches stderr.
  xprintf("silent");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
