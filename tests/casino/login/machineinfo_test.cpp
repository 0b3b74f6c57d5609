// The machine information: the record's texts from fixed facts by the rules of each field, the
// exact 120 bytes, and what this machine says of itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "casino/login/machineinfo.h"
#include "platform/display/display.h"

namespace {

// Facts with CPUID present; every other field keeps its default.
SSystemFacts Facts(int32_t arch, int32_t level, uint32_t features) {
  SSystemFacts facts;
  facts.m_Arch = arch;
  facts.m_Level = level;
  facts.m_HasCpuid = 1;
  facts.m_CpuidFeatures = features;
  return facts;
}

// Bits 23 and 25 of the CPUID feature word, the standard x86 MMX and SSE flags.
constexpr uint32_t kMmx = 1u << 23, kSse = 1u << 25;

TEST(MachineInfo, TheProcessorIsNamedAndItsFeaturesListedByTheRules) {
  struct Case {
    SSystemFacts facts;
    const char* name;
    const char* features;
  };
  SSystemFacts noCpuid = Facts(SYSARCH_INTEL, 6, kMmx | kSse);
  noCpuid.m_HasCpuid = 0;
  // Features are listed only for Intel level 6 with CPUID: both flags give "MMX SIMD ", MMX alone
  // "MMX ", SSE alone " SIMD ". Every other case gives " ". Alpha prints its level as a number,
  // even a negative one. PowerPC names levels 1, 3, 4, 6, 9 and 20, and any other level is "?".
  const Case cases[] = {
      {Facts(SYSARCH_INTEL, 3, 0), "Intel 80386", " "},
      {Facts(SYSARCH_INTEL, 4, kMmx), "Intel 80486", " "},
      {Facts(SYSARCH_INTEL, 5, kMmx | kSse), "Intel Pentium", " "},
      {Facts(SYSARCH_INTEL, 6, kMmx | kSse), "Intel Pentium Pro", "MMX SIMD "},
      {Facts(SYSARCH_INTEL, 6, kMmx), "Intel Pentium Pro", "MMX "},
      {Facts(SYSARCH_INTEL, 6, kSse), "Intel Pentium Pro", " SIMD "},
      {Facts(SYSARCH_INTEL, 15, 0), "Intel Level ?", " "},
      {noCpuid, "Intel Pentium Pro", " "},
      {Facts(SYSARCH_MIPS, 4, kMmx), "Mips R4000", " "},
      {Facts(SYSARCH_ALPHA, 21064, 0), "Alpha 21064", " "},
      {Facts(SYSARCH_ALPHA, -2000000000, 0), "Alpha -2000000000", " "},
      {Facts(SYSARCH_PPC, 1, 0), "PowerPC 601", " "},
      {Facts(SYSARCH_PPC, 3, 0), "PowerPC 603", " "},
      {Facts(SYSARCH_PPC, 4, 0), "PowerPC 604", " "},
      {Facts(SYSARCH_PPC, 6, 0), "PowerPC 603+", " "},
      {Facts(SYSARCH_PPC, 9, 0), "PowerPC 604+", " "},
      {Facts(SYSARCH_PPC, 20, 0), "PowerPC 620", " "},
      {Facts(SYSARCH_PPC, 7, 0), "PowerPC ?", " "},
      {Facts(SYSARCH_UNKNOWN, 6, kMmx), "Unknown", " "},
  };
  for (const Case& c : cases) {
    const SMachineInfo info = xMakeMachineInfo(c.facts);
    EXPECT_STREQ(info.m_Processor, c.name);
    EXPECT_STREQ(info.m_Features, c.features) << c.name;
  }
}

TEST(MachineInfo, TheSystemIsNamedByPlatformAndVersion) {
  struct Case {
    int32_t have, platform, major, minor;
    const char* name;
  };
  // Without a version the name is empty. Windows 3.95 and 4.0 read as 95, while 4.10 and 5.0 read
  // as 98. NT gives one name whatever the version. An unlisted platform number gives "Unknown ".
  const Case cases[] = {
      {0, SYSPLATFORM_NT, 4, 0, ""},
      {1, SYSPLATFORM_WIN32S, 3, 10, "Microsoft Win32s "},
      {1, SYSPLATFORM_WINDOWS, 3, 95, "Microsoft Windows 95 "},
      {1, SYSPLATFORM_WINDOWS, 4, 0, "Microsoft Windows 95 "},
      {1, SYSPLATFORM_WINDOWS, 4, 10, "Microsoft Windows 98 "},
      {1, SYSPLATFORM_WINDOWS, 5, 0, "Microsoft Windows 98 "},
      {1, SYSPLATFORM_NT, 5, 1, "Microsoft Windows NT "},
      {1, SYSPLATFORM_OTHER, 6, 0, "Unknown "},
      {1, 99, 6, 0, "Unknown "},
  };
  for (const Case& c : cases) {
    SSystemFacts facts;
    facts.m_HaveVersion = c.have;
    facts.m_Platform = c.platform;
    facts.m_Major = c.major;
    facts.m_Minor = c.minor;
    EXPECT_STREQ(xMakeMachineInfo(facts).m_System, c.name) << c.platform << " " << c.major << "." << c.minor;
  }
}

// The 120-byte record puts the system at 0, graphics at 30, processor at 51, features at 71,
// display at 91 and the two memory words at 112 and 116. Every other byte is zero.
TEST(MachineInfo, TheRecordIsTheFieldsAtTheirPlacesZeroFilled) {
  SSystemFacts facts = Facts(SYSARCH_INTEL, 6, kMmx | kSse);
  facts.m_HaveVersion = 1;
  facts.m_Platform = SYSPLATFORM_NT;
  std::strcpy(facts.m_GraphicsVersion, "6.0");
  facts.m_DisplayWidth = 1920;
  facts.m_DisplayHeight = 1080;
  facts.m_DisplayBits = 32;
  facts.m_TotalMemory = 16'777'216'000ull;
  facts.m_AvailableMemory = 999'999ull;
  const SMachineInfo info = xMakeMachineInfo(facts);
  std::string expected(120, '\0');
  expected.replace(0, 21, "Microsoft Windows NT ");
  expected.replace(30, 11, "DirectX:6.0");
  expected.replace(51, 17, "Intel Pentium Pro");
  expected.replace(71, 9, "MMX SIMD ");
  expected.replace(91, 12, "1920*1080*32");
  // Memory counts whole millions of bytes, rounded down: 16,777,216,000 gives 16777 and 999,999
  // gives 0. The words are written in the machine's own byte order.
  const uint32_t total = 16777, available = 0;
  expected.replace(112, 4, reinterpret_cast<const char*>(&total), 4);
  expected.replace(116, 4, reinterpret_cast<const char*>(&available), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info), sizeof info), expected);
}

// Graphics and display each get 21 bytes. "DirectX:1234567" fits whole, but the display text is
// cut after 20 characters, inside the height.
TEST(MachineInfo, LongTextsAreCutInsideTheirFieldsAndMemoryClampsAt32Bits) {
  SSystemFacts facts;
  std::strcpy(facts.m_GraphicsVersion, "1234567");
  facts.m_DisplayWidth = -2147483647 - 1;
  facts.m_DisplayHeight = 2147483647;
  facts.m_DisplayBits = -1;
  // Millions of bytes above 32 bits clamp: 4,294,967,296,000,000 gives 4,294,967,296, one more
  // than UINT32_MAX, so it stays at UINT32_MAX.
  facts.m_TotalMemory = UINT64_MAX;
  facts.m_AvailableMemory = 4'294'967'296'000'000ull;
  const SMachineInfo info = xMakeMachineInfo(facts);
  EXPECT_STREQ(info.m_Graphics, "DirectX:1234567");
  EXPECT_STREQ(info.m_Display, "-2147483648*21474836");
  EXPECT_EQ(info.m_TotalMemory, UINT32_MAX);
  EXPECT_EQ(info.m_AvailableMemory, UINT32_MAX);
}

TEST(MachineInfo, ThisHeadlessMachineIsAnUnknownSystemWithoutADisplay) {
  // With no display set, this machine's facts give "DirectX:x.x" and "0*0*0".
  PlatformSetDisplay(nullptr);
  const SSystemFacts facts = xReadSystemFacts();
  const SMachineInfo info = xMakeMachineInfo(facts);
  EXPECT_STREQ(info.m_System, "Unknown ");
  EXPECT_STREQ(info.m_Graphics, "DirectX:x.x");
  EXPECT_STREQ(info.m_Display, "0*0*0");
  EXPECT_GT(info.m_TotalMemory, 0u);
  EXPECT_LE(info.m_AvailableMemory, info.m_TotalMemory);
#if defined(__x86_64__)
  // CPUID is always present on x86-64.
  EXPECT_EQ(facts.m_HasCpuid, 1);
  // Every x86-64 processor has MMX and SSE.
  if (facts.m_Level >= 6) { EXPECT_STREQ(info.m_Features, "MMX SIMD "); }
#endif
}

}  // namespace
