// Light sequences on the test clock: the lamps of dialog 4090 of the test script.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "casino/connection/lightsequence.h"
#include "casino/startup/clientresources.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/crypto/random.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "support/casinotest.h"

namespace {

// kLamps is the dialog created in SetUp; States reads the three ids of kLamp in this order, so
// every expected vector lists lamp 1, 2, 3.
constexpr int32_t kLamps = 4090;
constexpr int32_t kLamp[] = {4091, 4092, 4093};
constexpr int32_t kOn = LIGHTSEQUENCE_STATE_ON, kOff = LIGHTSEQUENCE_STATE_OFF;

std::mt19937 g_Random;
// Handed to xSetRandSource so the random waits come from g_Random: with a fixed seed each run sees
// the same delays; it fills out and returns 1.
int SeededRandom(uint32_t& out) {
  out = g_Random();
  return 1;
}

class Lights : public CCasinoTest {
 protected:
  void SetUp() override {
    CCasinoTest::SetUp();
    ASSERT_EQ(StartClient(), 1);
    ASSERT_EQ(m_Dialog.Create(GetMainResources(), kLamps, nullptr, 0, nullptr), 1);
  }
  void TearDown() override {
    // The sequence is stopped before the dialog it drives is destroyed, and the random source is
    // reset so later tests do not inherit the seeded one.
    m_Sequence.Stop();
    m_Dialog.Destroy();
    xSetRandSource(nullptr);
    CCasinoTest::TearDown();
  }
  // The three lamps' states.
  std::vector<int32_t> States() {
    std::vector<int32_t> s;
    for (int32_t id : kLamp) s.push_back(m_Dialog.GetCtrl(id)->GetState());
    return s;
  }
  void Start(const char* list, uint32_t minimum = 0, uint32_t maximum = 0) {
    // Set and Start must both return 1; with both bounds left at 0 the chain list reports a delay
    // of 300.
    ASSERT_EQ(m_Sequence.Set(&m_Dialog, GetMainResources(), list, minimum, maximum), 1);
    ASSERT_EQ(m_Sequence.Start(), 1);
  }
  // Passes of the loop until the lamps change (or a second went by); the time it took.
  uint32_t UntilChange() {
    const std::vector<int32_t> before = States();
    // Polls the frame loop until any lamp differs; the 1000 ms cap keeps a sequence that never
    // moves from hanging the test, so a return near 1000 means nothing changed.
    const uint32_t start = xGetTime();
    while (States() == before && xGetTime() - start < 1000) xHandler();
    return xGetTime() - start;
  }

  CDialog m_Dialog;
  LightSequence m_Sequence;
};

TEST_F(Lights, EntriesWithoutAWaitFollowAtOnceAndTheListRepeats) {
  EXPECT_EQ(States(), (std::vector<int32_t>{kOff, kOff, kOff}));
  // Start already applies the first entry: all three lamps are on before any pass of the loop.
  Start("LAMPS_CHAIN");
  EXPECT_EQ(m_Sequence.IsRunning(), 1);
  EXPECT_EQ(States(), (std::vector<int32_t>{kOn, kOn, kOn}));
  EXPECT_EQ(m_Sequence.GetDelay(), 300u);
  for (int round = 0; round < 3; ++round) {
    const uint32_t off = UntilChange();
    EXPECT_EQ(States(), (std::vector<int32_t>{kOff, kOff, kOff}));
    EXPECT_GE(off, 300u);
    // 300 ms is the wait; the 40 ms above it leave room for the pass that notices the change.
    EXPECT_LE(off, 340u);
    UntilChange();
    EXPECT_EQ(States(), (std::vector<int32_t>{kOn, kOn, kOn}));
  }
}

TEST_F(Lights, RandomWaitsLieBetweenTheMinimumAndTheMaximum) {
  g_Random.seed(129);
  xSetRandSource(SeededRandom);
  // With seed 129 and bounds 40 and 400, each of the 40 delays must fall in [40, 400); the lowest
  // below 120 and the highest above 320 show they spread rather than bunch.
  Start("LAMPS_RANDOM", 40, 400);
  std::vector<uint32_t> delays;
  for (int n = 0; n < 40; ++n) {
    delays.push_back(m_Sequence.GetDelay());
    UntilChange();
  }
  uint32_t lowest = UINT32_MAX, highest = 0;
  for (uint32_t d : delays) {
    EXPECT_GE(d, 40u);
    EXPECT_LT(d, 400u);
    lowest = std::min(lowest, d);
    highest = std::max(highest, d);
  }
  EXPECT_LT(lowest, 120u) << "the waits spread over the range";
  EXPECT_GT(highest, 320u);
}

TEST_F(Lights, AMinimumAboveTheMaximumWaitsTheMinimum) {
  Start("LAMPS_RANDOM", 500, 100);
  // Bounds 500 and 100 give a fixed 500; equal bounds of 250 give 250.
  EXPECT_EQ(m_Sequence.GetDelay(), 500u);
  Start("LAMPS_RANDOM", 250, 250);
  EXPECT_EQ(m_Sequence.GetDelay(), 250u);
}

TEST_F(Lights, AnUnknownControlOnlyMovesThePositionOn) {
  Start("LAMPS_UNKNOWN");
  EXPECT_EQ(States(), (std::vector<int32_t>{kOn, kOff, kOff}));
  EXPECT_EQ(m_Sequence.GetPosition(), 1);
  // The unknown lamp's entry waits its own time and changes nothing.
  const uint32_t start = xGetTime();
  while (m_Sequence.GetPosition() == 1) xHandler();
  EXPECT_EQ(m_Sequence.GetPosition(), 2);
  EXPECT_EQ(States(), (std::vector<int32_t>{kOn, kOff, kOff}));
  UntilChange();
  EXPECT_EQ(States(), (std::vector<int32_t>{kOff, kOff, kOff}));
  // At least 200 ms passed from the unknown entry's start to the all-off change, so its wait was
  // kept.
  EXPECT_GE(xGetTime() - start, 200u);
}

TEST_F(Lights, ALampTheDialogLacksIsSaidOnceARun) {
  xSetDiagnostics(1);
  testing::internal::CaptureStderr();
  Start("LAMPS_UNKNOWN");
  for (int round = 0; round < 3; ++round) UntilChange();
  // A new run says it again, once.
  Start("LAMPS_UNKNOWN");
  for (int round = 0; round < 3; ++round) UntilChange();
  const std::string said = testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  // Each run goes through the list three times, yet the count must be 2: one "lacks" line for each
  // Start.
  size_t count = 0;
  for (size_t at = said.find("lacks"); at != std::string::npos; at = said.find("lacks", at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << said;
  EXPECT_NE(said.find("LAMPS_UNKNOWN"), std::string::npos) << said;
}

TEST_F(Lights, EntriesWithAMissingOrMistypedFieldAreSkipped) {
  Start("LAMPS_DAMAGED");
  // The first entry lights lamp 1 only.
  EXPECT_EQ(States(), (std::vector<int32_t>{kOn, kOff, kOff}));
  UntilChange();
  // The three damaged entries passed at once; lamp 2 never moved.
  EXPECT_EQ(States(), (std::vector<int32_t>{kOn, kOff, kOn}));
  EXPECT_EQ(m_Sequence.GetPosition(), 0);
}

TEST_F(Lights, AListThatNeverWaitsOrIsMissingIsRefused) {
  for (const char* list : {"LAMPS_NEVER_WAIT", "NO_SUCH_LIST"}) {
    SCOPED_TRACE(list);
    // Set accepts a list that never waits and one that does not exist; only Start refuses them,
    // leaving the lamps off.
    ASSERT_EQ(m_Sequence.Set(&m_Dialog, GetMainResources(), list, 0, 0), 1);
    EXPECT_EQ(m_Sequence.Start(), 0);
    EXPECT_EQ(m_Sequence.IsRunning(), 0);
    EXPECT_EQ(States(), (std::vector<int32_t>{kOff, kOff, kOff}));
  }
  // Set itself refuses null resources or an empty list name.
  EXPECT_EQ(m_Sequence.Set(&m_Dialog, nullptr, "LAMPS_CHAIN", 0, 0), 0);
  EXPECT_EQ(m_Sequence.Set(&m_Dialog, GetMainResources(), "", 0, 0), 0);
}

TEST_F(Lights, OnlyItsOwnTimerMovesItAndStopRemovesTheTimer) {
  Start("LAMPS_CHAIN");
  // A call with 123 leaves the lamps on; one with 300 moves to the all-off entry.
  m_Sequence.TimerHandler(123);
  EXPECT_EQ(States(), (std::vector<int32_t>{kOn, kOn, kOn}));
  m_Sequence.TimerHandler(300);
  EXPECT_EQ(States(), (std::vector<int32_t>{kOff, kOff, kOff}));
  m_Sequence.Stop();
  EXPECT_EQ(m_Sequence.IsRunning(), 0);
  const uint32_t start = xGetTime();
  while (xGetTime() - start < 2000) xHandler();
  // Two seconds of loop after Stop leave the lamps untouched, so no timer remains.
  EXPECT_EQ(States(), (std::vector<int32_t>{kOff, kOff, kOff}));
}

}  // namespace
