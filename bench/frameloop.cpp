// One pass of the frame loop with 100 object timers due and 100 bus receivers, as a screen's page
// flip would drive them. The pass does not wait (no minimum frame time). Beside it the same work
// written with the standard library ("std"): the timers' due times in a std::vector walked every
// pass, each due one called through std::function and given its next time, and the message handed
// to the receivers through a std::vector of std::function kept in priority order. Ours also pumps
// the window messages, paces the frame and runs the frame pools, which the peer does not: the
// peer is a floor, and the pass has an absolute budget of 0.1 ms (a 200th of a 20 ms frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "benchglobals.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/msgsys.h"
#include "ostrel/system/timers.h"
#include "platform/clock/clock.h"
#include "ratioreporter.h"

namespace {
uint32_t g_Now = 1000;
uint32_t BenchNow() { return g_Now; }

class CTicker : public CTimer {
 public:
  void TimerHandler(uint32_t) override { benchmark::DoNotOptimize(++m_Calls); }
  uint64_t m_Calls = 0;
};

class CReceiver : public CMsgSys {
 public:
  int32_t MsgHandler(uint32_t, TMsgParam a, TMsgParam) override {
    benchmark::DoNotOptimize(m_Sum += a);
    return 0;
  }
  int64_t m_Sum = 0;
};

void BM_HandlerPass(benchmark::State& state) {
  PlatformSetClock(BenchNow);
  MakeBenchGlobals();
  xInit();
  SetMinimumFrameTime(0);
  SetUpdateTime(20);
  std::vector<std::unique_ptr<CTicker>> timers;
  std::vector<std::unique_ptr<CReceiver>> receivers;
  for (int i = 0; i < 100; ++i) {
    timers.push_back(std::make_unique<CTicker>());
    timers.back()->AddTimer(1);
    receivers.push_back(std::make_unique<CReceiver>());
    xRegisterMsgHandler(receivers.back().get(), 2, i % 7);
  }
  xHandler();
  for (auto _ : state) {
    ++g_Now;  // every timer is due once per pass
    xSendMsg(2, 1, 0);
    benchmark::DoNotOptimize(xHandler());
  }
  state.counters["timer_calls_per_pass"] =
      static_cast<double>(timers[0]->m_Calls) / static_cast<double>(state.iterations());
  timers.clear();
  receivers.clear();
  xExit();
  FreeBenchGlobals();
  PlatformSetClock(nullptr);
}

// The same timers and receivers over the standard containers.
void StdPass(benchmark::State& state) {
  struct STimer {
    uint32_t due, period;
    std::function<void(uint32_t)> call;
  };
  struct SReceiver {
    uint32_t message;
    int32_t priority;
    std::function<void(uint32_t, int64_t)> call;
  };
  uint32_t now = 1000;
  std::vector<uint64_t> calls(100);
  std::vector<int64_t> sums(100);
  std::vector<STimer> timers;
  std::vector<SReceiver> receivers;
  for (int i = 0; i < 100; ++i) {
    uint64_t& count = calls[i];
    timers.push_back({now + 1, 1, [&count](uint32_t) { benchmark::DoNotOptimize(++count); }});
    int64_t& sum = sums[i];
    const SReceiver r{2, i % 7, [&sum](uint32_t, int64_t a) { benchmark::DoNotOptimize(sum += a); }};
    receivers.insert(std::upper_bound(receivers.begin(), receivers.end(), r,
                                      [](const SReceiver& x, const SReceiver& y) { return x.priority < y.priority; }),
                     r);
  }
  for (auto _ : state) {
    ++now;
    for (const SReceiver& r : receivers)
      if (r.message == 2) r.call(2, 1);
    for (STimer& t : timers)
      if (static_cast<int32_t>(now - t.due) >= 0) {
        t.call(now);
        t.due = now + t.period;
      }
  }
  state.counters["timer_calls_per_pass"] =
      static_cast<double>(calls[0]) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_HandlerPass)->Name("HandlerPass/ostrel");
BENCHMARK(StdPass)->Name("HandlerPass/std");
}  // namespace

int main(int argc, char** argv) {
  CRatioReporter reporter("std", "a floor: the same calls alone (reported)");
  reporter.AddBudget("HandlerPass/ostrel", 1e-4);
  return xRunRatioBenchmarks(argc, argv, reporter);
}
