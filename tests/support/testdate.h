// A hand-set calendar: while one lives, "today" (GetCurrentDate, BDate()) is the day it was given,
// at noon local time, whatever the system's date.
#pragma once

#include <cstdint>

class CTestDate {
 public:
  CTestDate(int32_t year, int32_t month, int32_t day);
  ~CTestDate();
  CTestDate(const CTestDate&) = delete;
  CTestDate& operator=(const CTestDate&) = delete;

  void Set(int32_t year, int32_t month, int32_t day);
};
