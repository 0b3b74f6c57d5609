#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrel/system/shell.h"
#include "ostrel/system/winmsg.h"
#include "platform/display/headless.h"
#include "support/childprocesses.h"
#include "support/runtimefixture.h"
#include "support/tempdir.h"

namespace {
class FrameLoop : public CRuntimeTest {
 protected:
  void SetUp() override {
    CRuntimeTest::SetUp();
    SetMinimumFrameTime(20);
    SetUpdateTime(20);
    xHandler();  // settle the first pass's stall
  }

  // Runs one pass after `work` ms spent outside the loop; returns the ms the pass slept.
  uint64_t Pass(uint32_t work) {
    m_Clock.Advance(work);
    const uint64_t before = m_Clock.Slept();
    EXPECT_EQ(xHandler(), 0);
    return m_Clock.Slept() - before;
  }
};

std::vector<int32_t> g_CallbackWaits;
void RecordWait(int32_t ms) { g_CallbackWaits.push_back(ms); }
}  // namespace

TEST_F(FrameLoop, PacingWaitsOutTheRestOfTheMinimumFrame) {
  struct Case {
    uint32_t work;
    uint64_t slept;
  } cases[] = {{0, 20}, {5, 15}, {18, 2}, {19, 0}, {20, 0}, {300, 0}};
  for (const auto& c : cases) EXPECT_EQ(Pass(c.work), c.slept) << "work " << c.work;
}

TEST_F(FrameLoop, AStallMeasuresExactly250ms) {
  glb->m_UpdateRemainder = 0;
  Pass(1000);
  EXPECT_EQ(glb->m_UpdateSteps, 12);
  EXPECT_FLOAT_EQ(glb->m_UpdateRemainder, 10.0f);
  Pass(15);  // 15 + 10 = 25: one step, 5 left; the wait of 5 is not measured
  EXPECT_EQ(glb->m_UpdateSteps, 1);
  EXPECT_FLOAT_EQ(glb->m_UpdateRemainder, 5.0f);
}

TEST_F(FrameLoop, MaximumWaitRequestsHoldForOnePass) {
  xSetXHandlerMaxWaitTime(50);
  xSetXHandlerMaxWaitTime(10);
  EXPECT_EQ(Pass(0), 10u);
  xSetXHandlerMaxWaitTime(10);
  xSetXHandlerMaxWaitTime(50);
  EXPECT_EQ(Pass(0), 10u);
  EXPECT_EQ(Pass(0), 20u);  // no carry-over
  SetMinimumFrameTime(40);
  xSetXHandlerMaxWaitTime(-5);
  EXPECT_EQ(Pass(0), 20u);
  EXPECT_EQ(glb->m_MaxWaitFlag, 0);
}

TEST_F(FrameLoop, WaitModeDecidesBetweenSleepAndCallback) {
  g_CallbackWaits.clear();
  SetWaitTimeOrSocketsCallback(RecordWait);
  EXPECT_EQ(Pass(5), 15u);  // mode 0 sleeps even with a callback installed
  EXPECT_TRUE(g_CallbackWaits.empty());
  xSetXHandlerWaitMode(1);
  EXPECT_EQ(Pass(5), 0u);
  EXPECT_EQ(g_CallbackWaits, std::vector<int32_t>{15});
}

TEST_F(FrameLoop, NoPacingWithoutAMinimumFrameTime) {
  SetMinimumFrameTime(0);
  EXPECT_EQ(Pass(0), 0u);
}

TEST_F(FrameLoop, ZeroUpdateTimeCountsNoSteps) {
  SetUpdateTime(0);
  Pass(30);
  EXPECT_EQ(glb->m_UpdateSteps, 0);
}

TEST_F(FrameLoop, PacingIsRightAcrossTheClockWrap) {
  for (uint32_t start : {0xFFFFFFF0u, 0x7FFFFFF0u}) {
    m_Clock.Set(start);
    xHandler();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pass(5), 15u) << std::hex << start << " pass " << i;
  }
}

TEST_F(FrameLoop, QuitEndsThePassAtOnceWithItsCode) {
  Post(XMSG_QUIT, 7);
  Post(XMSG_CLOSE);
  xSetXHandlerMaxWaitTime(5);
  const uint64_t before = m_Clock.Slept();
  EXPECT_EQ(xHandler(), 7);
  EXPECT_EQ(m_Clock.Slept(), before);   // no pacing
  EXPECT_EQ(glb->m_MaxWaitFlag, 1);     // the end of the pass did not run
  EXPECT_EQ(sglb->m_hDC, nullptr);
  EXPECT_EQ(xDoUserWantToQuit(), 0);    // later messages wait for the next pass
  EXPECT_EQ(xHandler(), 0);
  EXPECT_EQ(xDoUserWantToQuit(), 1);
}

TEST_F(FrameLoop, ClosingTheWindowOnlySetsTheQuitFlag) {
  Post(XMSG_CLOSE);
  EXPECT_EQ(xHandler(), 0);
  EXPECT_EQ(xDoUserWantToQuit(), 1);
  EXPECT_TRUE(PlatformDisplay()->IsWindowOpen());
  EXPECT_NE(sglb->m_hMainWnd, nullptr);
}

// A program that the loop's program started and that ended (here killed, as a player ends a
// hanging installer) is collected by the next pass, not left a zombie until another start.
TEST_F(FrameLoop, AStartedProgramThatEndsIsCollectedByTheNextPass) {
  CTempDir dir;
  WriteWholeFile(dir.File("waiter"), "#!/bin/sh\nexec sleep 30\n");
  std::filesystem::permissions(dir.File("waiter"), std::filesystem::perms::owner_all);
  ASSERT_EQ(xStartProgram(dir.File("waiter").c_str(), {}), 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<pid_t> children;
  while ((children = ChildProcessesIn("RSD")).empty() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(children.size(), 1u);
  ASSERT_EQ(kill(children[0], SIGKILL), 0);
  while (ChildProcessesIn("Z").empty() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(ChildProcessesIn("Z").size(), 1u) << "the killed program has ended";
  EXPECT_EQ(xHandler(), 0);
  EXPECT_TRUE(ChildProcessesIn("RSDZ").empty()) << "the killed program lingers as a zombie";
}

// A program started here opened a window of its own (the installer) and ended: with no window
// manager nobody hands the keyboard back, so the next pass raises the casino's window (which takes
// it), whatever the program's exit status; a hidden or minimized window stays as it is.
TEST_F(FrameLoop, AStartedProgramThatEndsHandsTheKeyboardBackToTheShownWindow) {
  struct Case {
    const char* script;
    bool shown;
    bool minimized;
    int32_t raises;
  } cases[] = {{"exit 0", true, false, 1}, {"exit 1", true, false, 1}, {"exit 0", false, false, 0},
               {"exit 0", true, true, 0}};
  CHeadlessDisplay& display = *PlatformHeadless();
  CTempDir dir;
  for (const Case& c : cases) {
    display.ShowWindow(c.shown);
    if (c.minimized)
      display.MinimizeWindow();
    else
      display.RestoreWindow();
    WriteWholeFile(dir.File("ender"), std::string("#!/bin/sh\n") + c.script + "\n");
    std::filesystem::permissions(dir.File("ender"), std::filesystem::perms::owner_all);
    ASSERT_EQ(xStartProgram(dir.File("ender").c_str(), {}), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ChildProcessesIn("Z").empty() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(ChildProcessesIn("Z").size(), 1u) << c.script;
    const int32_t before = display.RaiseCount();
    EXPECT_EQ(xHandler(), 0);
    EXPECT_EQ(display.RaiseCount() - before, c.raises) << c.script << (c.shown ? " shown" : " hidden")
                                                       << (c.minimized ? " minimized" : "");
  }
}

TEST_F(FrameLoop, GlobalsHoldTheSquaresTable) {
  ASSERT_NE(glb->m_pSquares, nullptr);
  EXPECT_EQ(glb->m_pSquares[0], 0);
  EXPECT_EQ(glb->m_pSquares[16], 256);
  EXPECT_EQ(glb->m_pSquares[255], 65025);
}

TEST(FrameLoopSetters, DoNothingWithoutGlobals) {
  SetMinimumFrameTime(20);
  xSetXHandlerMaxWaitTime(5);
  SetLoadDataCallback(nullptr);
  xCallLoadDataCallback();
  EXPECT_EQ(xHandler(), 0);
  EXPECT_EQ(xCreateGlobals(), 0);
  EXPECT_EQ(xInit(), 0);
}
