#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ostrel/containers/llist.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/timers.h"
#include "support/runtimefixture.h"

namespace {
class CCountingTimer : public CTimer {
 public:
  void TimerHandler(uint32_t period) override {
    m_Periods.push_back(period);
    if (m_OnCall) m_OnCall();
  }
  size_t Calls() const { return m_Periods.size(); }

  std::vector<uint32_t> m_Periods;
  std::function<void()> m_OnCall;
};

class Timers : public CRuntimeTest {
 protected:
  // One run of the timers after `ms` of clock time.
  void Run(uint32_t ms) {
    m_Clock.Advance(ms);
    xUpdateObjTimers();
  }
};
}  // namespace

TEST_F(Timers, CallsFollowElapsedTimeExactly) {
  CCountingTimer t;
  ASSERT_EQ(t.AddTimer(20), 1);
  Run(0);  // the first update only starts the timer's clock
  struct Step {
    uint32_t ms;
    size_t calls;
  } steps[] = {{15, 0}, {15, 1}, {15, 1}, {100, 5}, {5, 0}, {0, 0}, {19, 1}, {10, 0}, {1, 1}};
  size_t total = 0;
  for (const auto& s : steps) {
    Run(s.ms);
    total += s.calls;
    EXPECT_EQ(t.Calls(), total) << "after a pass of " << s.ms;
  }
  for (uint32_t p : t.m_Periods) EXPECT_EQ(p, 20u);
}

TEST_F(Timers, TimersKeepTheirOwnClocks) {
  CCountingTimer fast, slow;
  fast.AddTimer(10);
  slow.AddTimer(1000);
  slow.AddTimer(1000);  // the same pair twice is one timer
  Run(0);
  for (int i = 0; i < 200; ++i) Run(7);  // 1400 ms in passes of 7
  EXPECT_EQ(fast.Calls(), 140u);
  EXPECT_EQ(slow.Calls(), 1u);
}

TEST_F(Timers, OneObjectMayRunSeveralPeriods) {
  CCountingTimer t;
  t.AddTimer(20);
  t.AddTimer(1000);
  Run(0);
  Run(1000);
  EXPECT_EQ(t.Calls(), 51u);
  t.RemoveTimer(20);
  Run(1000);
  EXPECT_EQ(t.Calls(), 52u);
}

TEST_F(Timers, AHandlerThatRemovesItsOwnTimerGetsNoFurtherCall) {
  CCountingTimer t;
  t.AddTimer(10);
  t.m_OnCall = [&] { t.RemoveTimer(10); };
  Run(0);
  Run(100);
  EXPECT_EQ(t.Calls(), 1u);
  Run(100);
  EXPECT_EQ(t.Calls(), 1u);
}

TEST_F(Timers, AHandlerMayDeleteAnotherTimerObject) {
  CCountingTimer first;
  auto* second = new CCountingTimer;
  first.AddTimer(10);
  second->AddTimer(10);
  first.m_OnCall = [&] {
    delete second;  // its destructor removes its timers
    second = nullptr;
  };
  Run(0);
  Run(50);
  EXPECT_EQ(first.Calls(), 5u);
  EXPECT_EQ(second, nullptr);
}

TEST_F(Timers, TimersAddedDuringAPassStartInTheNextOne) {
  CCountingTimer outer, added;
  outer.AddTimer(10);
  outer.m_OnCall = [&] { added.AddTimer(10); };
  Run(0);
  Run(30);
  EXPECT_EQ(added.Calls(), 0u);
  Run(30);  // starts its clock only
  EXPECT_EQ(added.Calls(), 0u);
  Run(30);
  EXPECT_EQ(added.Calls(), 3u);
}

TEST_F(Timers, NoPeriodIsLostAcrossTheClockWrap) {
  CCountingTimer t;
  t.AddTimer(20);
  m_Clock.Set(0xFFFFFF00u);
  Run(0);
  // Passes of 16 ms from 0xFFFFFF00 land exactly on 0 after 16 of them.
  for (int i = 0; i < 50; ++i) Run(16);
  EXPECT_EQ(t.Calls(), 40u);
}

TEST_F(Timers, RemoveAllClearsPendingAndActive) {
  CCountingTimer t;
  t.AddTimer(10);
  Run(0);
  t.AddTimer(30);  // still pending
  t.RemoveAllTimers();
  Run(100);
  EXPECT_EQ(t.Calls(), 0u);
}

// Whether a pair is set, through its life: pending, active, removed before its sweep, added again.
TEST_F(Timers, APairIsSetFromItsAddUntilItsRemoval) {
  CCountingTimer t, other;
  EXPECT_EQ(xTimerIsSet(&t, 100), 0);
  t.AddTimer(100);
  EXPECT_EQ(xTimerIsSet(&t, 100), 1) << "pending";
  EXPECT_EQ(xTimerIsSet(&t, 50), 0) << "another period";
  EXPECT_EQ(xTimerIsSet(&other, 100), 0) << "another object";
  Run(0);
  EXPECT_EQ(xTimerIsSet(&t, 100), 1) << "active";
  t.RemoveTimer(100);
  EXPECT_EQ(xTimerIsSet(&t, 100), 0) << "removed, its entry not yet swept";
  t.AddTimer(100);
  EXPECT_EQ(xTimerIsSet(&t, 100), 1) << "added again in the same pass";
  Run(100);
  EXPECT_EQ(xTimerIsSet(&t, 100), 1) << "the old entry swept, the new one active";
  EXPECT_EQ(xTimerIsSet(nullptr, 100), 0);
}

// Calls go out in the order the timers became active, each timer's run before the next one's; a
// timer removed and added again goes to the end.
TEST_F(Timers, TimersRunInTheOrderTheyBecameActive) {
  std::vector<char> order;
  CCountingTimer a, b, c;
  a.m_OnCall = [&] { order.push_back('a'); };
  b.m_OnCall = [&] { order.push_back('b'); };
  c.m_OnCall = [&] { order.push_back('c'); };
  c.AddTimer(10);
  a.AddTimer(5);
  b.AddTimer(10);
  Run(0);
  Run(10);
  EXPECT_EQ(std::string(order.begin(), order.end()), "caab");
  order.clear();
  c.RemoveTimer(10);
  c.AddTimer(10);
  Run(10);  // c's new entry only starts its clock
  Run(10);
  EXPECT_EQ(std::string(order.begin(), order.end()), "aabaabc");
}

// A handler that takes time (here: moves the test's clock on) is seen by the timers after it in
// the same pass: each reads the clock when its turn comes.
TEST_F(Timers, ATimerAfterASlowHandlerSeesTheTimeItTook) {
  CCountingTimer slow, after;
  slow.AddTimer(10);
  after.AddTimer(10);
  slow.m_OnCall = [&] {
    if (slow.Calls() == 1) m_Clock.Advance(10);
  };
  Run(0);
  Run(10);
  EXPECT_EQ(slow.Calls(), 1u);
  EXPECT_EQ(after.Calls(), 2u);
  Run(0);  // the slow timer is paid its handler's 10 ms at its next turn
  EXPECT_EQ(slow.Calls(), 2u);
  EXPECT_EQ(after.Calls(), 2u);
}

// Removed timers leave the active list at the next pass, whoever removed them and when; passes
// that remove nothing keep it as it is.
TEST_F(Timers, RemovedTimersLeaveTheActiveList) {
  CCountingTimer a, b, c, d;
  for (CCountingTimer* t : {&a, &b, &c, &d}) t->AddTimer(10);
  Run(0);
  CLList* active = glb->m_pActiveTimers;
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetNumNodes(), 4);
  for (int i = 0; i < 3; ++i) Run(10);
  EXPECT_EQ(active->GetNumNodes(), 4);
  b.RemoveTimer(10);
  Run(10);
  EXPECT_EQ(active->GetNumNodes(), 3);
  c.m_OnCall = [&] { d.RemoveAllTimers(); };
  Run(10);
  EXPECT_EQ(active->GetNumNodes(), 2);
  c.m_OnCall = nullptr;
  a.RemoveAllTimers();
  c.RemoveAllTimers();
  Run(10);
  EXPECT_EQ(active->GetNumNodes(), 0);
  EXPECT_EQ(a.Calls(), 5u);
  EXPECT_EQ(d.Calls(), 4u);
}

// A period of 0 would owe every pass an unbounded number of calls. The handler removes its timer
// after a bound, so that a loop that accepted one ends instead of hanging the suite.
TEST_F(Timers, PeriodsOfZeroAndBelowAreRefused) {
  for (const uint32_t period : {0u, static_cast<uint32_t>(-1), 0x80000000u}) {
    CCountingTimer t;
    t.m_OnCall = [&] {
      if (t.Calls() >= 1000) t.RemoveAllTimers();
    };
    EXPECT_EQ(xAddTimer(&t, period), 0) << period;
    EXPECT_EQ(t.AddTimer(period), 0) << period;
    Run(0);
    Run(10);
    EXPECT_EQ(t.Calls(), 0u) << period;
  }
  CCountingTimer longest;
  EXPECT_EQ(longest.AddTimer(0x7FFFFFFFu), 1);
}

TEST_F(Timers, DerivedPeriodsClampToTheAcceptedRange) {
  const struct {
    int64_t ms;
    uint32_t period;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {20, 20}, {0x7FFFFFFF, 0x7FFFFFFFu}, {0x80000000LL, 0x7FFFFFFFu}, {INT64_MIN, 1}};
  for (const auto& c : cases) EXPECT_EQ(xClampTimerPeriod(c.ms), c.period) << c.ms;
}

TEST(TimersWithoutGlobals, RemovalsDoNothing) {
  CCountingTimer t;
  EXPECT_EQ(t.AddTimer(10), 0);
  t.RemoveTimer(10);
  EXPECT_EQ(xTimerIsSet(&t, 10), 0);
  xUpdateObjTimers();
}
