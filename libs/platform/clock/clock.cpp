/*
 * Serves the monotonic millisecond clock, the sleep and the calendar seconds through replaceable
 * function pointers, so other code can substitute its own; each setter given null restores the
 * system version.
 */
#include "platform/clock/clock.h"

#include <ctime>

namespace {
uint32_t SystemClockNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Milliseconds from an arbitrary monotonic start, cut to 32 bits, so the value wraps about every
  // 49.7 days.
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void SystemSleep(uint32_t ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted nanosleep writes the time still left into ts, so each retry sleeps only the
  // remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

int64_t SystemCalendarNow() { return static_cast<int64_t>(time(nullptr)); }

TPlatformClockFunc g_Clock = SystemClockNow;
TPlatformSleepFunc g_Sleep = SystemSleep;
TPlatformCalendarFunc g_Calendar = SystemCalendarNow;
}  // namespace

uint32_t PlatformClockNow() { return g_Clock(); }
void PlatformSleep(uint32_t ms) { g_Sleep(ms); }
void PlatformSetClock(TPlatformClockFunc now) { g_Clock = now ? now : SystemClockNow; }
void PlatformSetSleep(TPlatformSleepFunc sleep) { g_Sleep = sleep ? sleep : SystemSleep; }
int64_t PlatformCalendarNow() { return g_Calendar(); }
void PlatformSetCalendar(TPlatformCalendarFunc now) { g_Calendar = now ? now : SystemCalendarNow; }
