/*
 * Stores a day's local noon as seconds and hands the platform calendar a function returning it
 * until the object dies.
 */
#include "support/testdate.h"

#include <ctime>

#include "platform/clock/clock.h"

namespace {
int64_t g_Today = 0;
int64_t TestToday() { return g_Today; }
}  // namespace

CTestDate::CTestDate(int32_t year, int32_t month, int32_t day) {
  // Set comes first, so the installed calendar never reads the zero start value.
  Set(year, month, day);
  PlatformSetCalendar(TestToday);
}

CTestDate::~CTestDate() { PlatformSetCalendar(nullptr); }

void CTestDate::Set(int32_t year, int32_t month, int32_t day) {
  // Noon keeps the day whatever daylight saving does to the hour.
  tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  g_Today = static_cast<int64_t>(mktime(&local));
}
