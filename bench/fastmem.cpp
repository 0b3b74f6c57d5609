// The block copy behind xMemcpy's large copies (0x2C000 bytes and up): the copy the library
// chose (ostrel) and the streaming line copy (ostrel_sse) beside glibc's memcpy, on two heap
// blocks as a program has them. Below 512 KiB the library keeps the line copy, which glibc's
// memcpy beats there (3.5 to 4.4 times at 176 and 256 KiB as measured on an 8-core AMD EPYC with
// glibc 2.36): reported, not a goal. From 512 KiB on the library's choice is glibc's memcpy itself:
// those rows set one code beside itself, and what they show is the noise of the machine (reported,
// not judged).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "ostrel/base/fastmem.h"
#include "ratioreporter.h"

namespace {
void Run(benchmark::State& state, CFastMem::TCopyFunc copy, size_t n) {
  std::vector<char> src(n, 'x'), dst(n);
  for (auto _ : state) {
    copy(dst.data(), src.data(), n);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void* Glibc(void* d, const void* s, size_t n) { return std::memcpy(d, s, n); }
}  // namespace

int main(int argc, char** argv) {
  for (size_t n : {size_t{0x2C000}, size_t{0x40000}, size_t{0x80000}, size_t{1} << 20, size_t{8} << 20,
                   size_t{64} << 20}) {
    const std::string name = "memcpy_" + std::to_string(n >> 10) + "K/";
    benchmark::RegisterBenchmark((name + "glibc").c_str(), Run, Glibc, n);
    benchmark::RegisterBenchmark((name + "ostrel").c_str(), Run, CFastMem::memcpy, n);
    benchmark::RegisterBenchmark((name + "ostrel_sse").c_str(), Run, CFastMem::memcpySSE, n);
  }
  CRatioReporter reporter("glibc", "reported: from 512 KiB on the same code as glibc's (the spread is noise); below, the line copy kept");
  return xRunRatioBenchmarks(argc, argv, reporter);
}
