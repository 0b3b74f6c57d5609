#include "ostrel/base/fastmem.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define OSTREL_X86 1
#endif

namespace {
#if OSTREL_X86
constexpr unsigned kMMXBit = 1u << 23;  // CPUID 1, EDX
constexpr unsigned kSSEBit = 1u << 25;

unsigned FeatureBits() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  // __get_cpuid checks first that CPUID exists (the flags-register bit 21 test on 32-bit x86).
  return __get_cpuid(1, &a, &b, &c, &d) ? d : 0;
}
const unsigned kFeatures = FeatureBits();
#else
const unsigned kFeatures = 0;
constexpr unsigned kMMXBit = 0;
constexpr unsigned kSSEBit = 0;
#endif

constexpr size_t kLine = 64;
constexpr size_t kBlockLines = 64;

// From 512 KiB on the copy is glibc's memcpy, which streams such copies faster than the line copy
// does (2-4 times). Below that the line copy stays, as the library's copy was chosen; it is not
// the faster one everywhere: on an 8-core AMD EPYC with glibc 2.36, two heap blocks of 176 and
// 256 KiB were copied 3.5 to 4.4 times faster by glibc's memcpy (bench/fastmem.cpp, medians of 5).
constexpr size_t kGlibcFasterFrom = 512 * 1024;

void* StandardCopy(void* dst, const void* src, size_t n) { return std::memcpy(dst, src, n); }

void* BestCopy(void* dst, const void* src, size_t n) {
  return n >= kGlibcFasterFrom ? std::memcpy(dst, src, n) : CFastMem::memcpySSE(dst, src, n);
}
}  // namespace

int32_t CCPUInfo::HasCPUID() {
#if OSTREL_X86
  return __get_cpuid_max(0, nullptr) != 0 ? 1 : 0;
#else
  return 0;
#endif
}
int32_t CCPUInfo::HasMMX() { return (kFeatures & kMMXBit) ? 1 : 0; }
int32_t CCPUInfo::HasSSE() { return (kFeatures & kSSEBit) ? 1 : 0; }

CFastMem::TCopyFunc CFastMem::memcpy = (kFeatures & kSSEBit) ? BestCopy : StandardCopy;

void* CFastMem::memcpySSE(void* dst, const void* src, size_t n) {
#if OSTREL_X86
  auto* out = static_cast<uint8_t*>(dst);
  const auto* in = static_cast<const uint8_t*>(src);
  size_t lines = n / kLine;
  while (lines) {
    const size_t block = lines < kBlockLines ? lines : kBlockLines;
    Precache(in, block * kLine);
    for (size_t i = 0; i < block * kLine; i += 8) {
      long long word;
      std::memcpy(&word, in + i, 8);
      _mm_stream_si64(reinterpret_cast<long long*>(out + i), word);
    }
    in += block * kLine;
    out += block * kLine;
    lines -= block;
  }
  _mm_sfence();
  for (size_t rest = n % kLine; rest; --rest) *out++ = *in++;
  return dst;
#else
  return std::memcpy(dst, src, n);
#endif
}

void CFastMem::Precache(const void* src, size_t n) {
#if OSTREL_X86
  const auto* p = static_cast<const char*>(src);
  volatile char sink = 0;
  for (size_t i = 0; i < n; i += kLine) {
    _mm_prefetch(p + i, _MM_HINT_NTA);
    sink = p[i];
  }
  (void)sink;
#else
  (void)src;
  (void)n;
#endif
}
