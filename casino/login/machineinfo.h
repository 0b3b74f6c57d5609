// The machine information sent with every login ("MachineInfo"): texts made from the system
// facts by fixed rules, in a record of 120 bytes.
#pragma once

#include <cstdint>

#include "casino/login/systemfacts.h"

#pragma pack(push, 1)
struct SMachineInfo {
  char m_System[30];
  char m_Graphics[21];
  char m_Processor[20];
  char m_Features[20];
  char m_Display[21];
  uint32_t m_TotalMemory;      // millions of bytes
  uint32_t m_AvailableMemory;  // millions of bytes
};
#pragma pack(pop)
static_assert(sizeof(SMachineInfo) == 120);

// The record of these facts; every text ends with a zero inside its field.
SMachineInfo xMakeMachineInfo(const SSystemFacts& facts);
