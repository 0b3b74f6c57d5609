// The facts about the player's machine that the login reports: what the system, the processor,
// the display and the memory say of themselves. The system's own answers come from
// xReadSystemFacts; tests hand in fixed facts instead.
#pragma once

#include <cstdint>

// Processor architectures as the system reports them.
enum ESystemArch : int32_t {
  SYSARCH_INTEL = 0,
  SYSARCH_MIPS = 1,
  SYSARCH_ALPHA = 2,
  SYSARCH_PPC = 3,
  SYSARCH_UNKNOWN = 0xFFFF,
};

// Operating-system platforms; any other number is an unknown system.
enum ESystemPlatform : int32_t {
  SYSPLATFORM_WIN32S = 0,
  SYSPLATFORM_WINDOWS = 1,
  SYSPLATFORM_NT = 2,
  SYSPLATFORM_OTHER = 3,
};

struct SSystemFacts {
  // The system's version; have 0 when it cannot be asked (the text stays empty).
  int32_t m_HaveVersion = 0;
  int32_t m_Platform = SYSPLATFORM_OTHER;
  int32_t m_Major = 0;
  int32_t m_Minor = 0;
  // The graphics library's version text ("x.x" when unknown).
  char m_GraphicsVersion[8] = "x.x";
  // Processor: architecture, level (the family: 3 to 6 and above for Intel, the model number
  // for Alpha, the processor number for PowerPC), and the feature word of CPUID function 1 (EDX)
  // when the instruction exists.
  int32_t m_Arch = SYSARCH_UNKNOWN;
  int32_t m_Level = 0;
  int32_t m_HasCpuid = 0;
  uint32_t m_CpuidFeatures = 0;
  // The desktop: width, height, bits per pixel; all 0 when there is none.
  int32_t m_DisplayWidth = 0;
  int32_t m_DisplayHeight = 0;
  int32_t m_DisplayBits = 0;
  // Physical memory in bytes.
  uint64_t m_TotalMemory = 0;
  uint64_t m_AvailableMemory = 0;
};

// What this machine says: no version of the old systems (so "Unknown " and "x.x"), the
// processor from CPUID on x86 (unknown elsewhere), the desktop of the display in use (none while
// headless), and the memory from the kernel.
SSystemFacts xReadSystemFacts();
