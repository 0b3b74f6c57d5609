/*
 * Turns the system facts into the fixed-size machine-information record. The record is zeroed
 * first; each text is then written into its field either through Put, which cuts it and ends it
 * with a zero, or by snprintf, which does the same. Memory sizes become whole millions of bytes,
 * capped at UINT32_MAX.
 */
#include "casino/login/machineinfo.h"

#include <cstdio>
#include <cstring>

#include "casino/login/logintext.h"

namespace {
// The CPUID feature bits for MMX (23) and SSE (25), which PutFeatures tests.
constexpr uint32_t kMmxBit = 1u << 23;
constexpr uint32_t kSseBit = 1u << 25;
constexpr uint64_t kMillion = 1000000;

template <size_t N>
void Put(char (&field)[N], const char* text) {
  xCopyLoginText(field, text);
}

const char* SystemName(const SSystemFacts& facts) {
  if (!facts.m_HaveVersion) return "";
  switch (facts.m_Platform) {
    case SYSPLATFORM_WIN32S:
      return "Microsoft Win32s ";
    case SYSPLATFORM_WINDOWS:
      // A major version below 4, or exactly 4.0, is named 95; any other version, such as 4.10, is
      // named 98.
      return facts.m_Major < 4 || (facts.m_Major == 4 && facts.m_Minor == 0) ? "Microsoft Windows 95 "
                                                                              : "Microsoft Windows 98 ";
    case SYSPLATFORM_NT:
      return "Microsoft Windows NT ";
    default:
      return "Unknown ";
  }
}

const char* IntelName(int32_t level) {
  switch (level) {
    case 3: return "Intel 80386";
    case 4: return "Intel 80486";
    case 5: return "Intel Pentium";
    case 6: return "Intel Pentium Pro";
    default: return "Intel Level ?";
  }
}

const char* PowerPcName(int32_t level) {
  switch (level) {
    case 1: return "PowerPC 601";
    case 3: return "PowerPC 603";
    case 4: return "PowerPC 604";
    case 6: return "PowerPC 603+";
    case 9: return "PowerPC 604+";
    case 20: return "PowerPC 620";
    default: return "PowerPC ?";
  }
}

void PutProcessor(const SSystemFacts& facts, SMachineInfo& info) {
  switch (facts.m_Arch) {
    case SYSARCH_INTEL: Put(info.m_Processor, IntelName(facts.m_Level)); break;
    case SYSARCH_MIPS: Put(info.m_Processor, "Mips R4000"); break;
    case SYSARCH_ALPHA: {
      char alpha[24];
      std::snprintf(alpha, sizeof alpha, "Alpha %ld", long{facts.m_Level});
      Put(info.m_Processor, alpha);
      break;
    }
    case SYSARCH_PPC: Put(info.m_Processor, PowerPcName(facts.m_Level)); break;
    default: Put(info.m_Processor, "Unknown"); break;
  }
}

void PutFeatures(const SSystemFacts& facts, SMachineInfo& info) {
  // Feature names appear only for Intel level 6 or above with CPUID; every other processor gets a
  // single space.
  if (facts.m_Arch != SYSARCH_INTEL || facts.m_Level < 6 || !facts.m_HasCpuid) {
    Put(info.m_Features, " ");
    return;
  }
  // MMX alone gives "MMX "; SSE without MMX gives " SIMD ".
  std::snprintf(info.m_Features, sizeof info.m_Features, "%s%s", facts.m_CpuidFeatures & kMmxBit ? "MMX " : " ",
                facts.m_CpuidFeatures & kSseBit ? "SIMD " : "");
}

uint32_t Millions(uint64_t bytes) {
  // Integer division truncates: 536,870,912 bytes give 536.
  const uint64_t millions = bytes / kMillion;
  return millions > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(millions);
}
}  // namespace

SMachineInfo xMakeMachineInfo(const SSystemFacts& facts) {
  SMachineInfo info;
  std::memset(&info, 0, sizeof info);
  Put(info.m_System, SystemName(facts));
  // "DirectX:" takes 8 of the field's 20 characters, which leaves 12 for the version before it is
  // cut.
  std::snprintf(info.m_Graphics, sizeof info.m_Graphics, "DirectX:%s", facts.m_GraphicsVersion);
  PutProcessor(facts, info);
  PutFeatures(facts, info);
  char display[48];
  // For example 1024*768*16, cut to the 20 characters of its field by Put.
  std::snprintf(display, sizeof display, "%ld*%ld*%ld", long{facts.m_DisplayWidth}, long{facts.m_DisplayHeight},
                long{facts.m_DisplayBits});
  Put(info.m_Display, display);
  info.m_TotalMemory = Millions(facts.m_TotalMemory);
  info.m_AvailableMemory = Millions(facts.m_AvailableMemory);
  return info;
}
