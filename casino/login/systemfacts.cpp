#include "casino/login/systemfacts.h"

#include <sys/sysinfo.h>

#include <cstring>

#include "platform/display/display.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define VORRIN_X86 1
#endif

namespace {
void ReadProcessor(SSystemFacts& facts) {
#if VORRIN_X86
  facts.m_Arch = SYSARCH_INTEL;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) {
    facts.m_Level = 4;  // a processor without CPUID is a 486 at most
    return;
  }
  facts.m_HasCpuid = 1;
  facts.m_Level = static_cast<int32_t>((a >> 8) & 0xF);
  facts.m_CpuidFeatures = d;
#else
  facts.m_Arch = SYSARCH_UNKNOWN;
#endif
}

// The desktop of a real display; the headless one has none.
void ReadDisplay(SSystemFacts& facts) {
  CDisplayBackend* display = PlatformDisplay();
  if (!display || std::strcmp(display->Name(), "headless") == 0) return;
  display->GetDesktopSize(facts.m_DisplayWidth, facts.m_DisplayHeight);
  facts.m_DisplayBits = display->GetDesktopDepth();
}

void ReadMemory(SSystemFacts& facts) {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return;
  facts.m_TotalMemory = static_cast<uint64_t>(info.totalram) * info.mem_unit;
  facts.m_AvailableMemory = static_cast<uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
}
}  // namespace

SSystemFacts xReadSystemFacts() {
  SSystemFacts facts;
  // The version query names no system but the old desktop ones: this one is "Unknown ".
  facts.m_HaveVersion = 1;
  facts.m_Platform = SYSPLATFORM_OTHER;
  ReadProcessor(facts);
  ReadDisplay(facts);
  ReadMemory(facts);
  return facts;
}
