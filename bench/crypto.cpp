// Blowfish (ECB and CBC encryption) and MD5 throughput beside OpenSSL's, with the time ratios
// printed at the end (ours / OpenSSL's; lower is better).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/md5.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ostrel/crypto/blowfish.h"
#include "ostrel/crypto/md5.h"
#include "ratioreporter.h"

namespace {

// 64 KiB is a multiple of the 8-byte Blowfish block, so each loop steps through whole blocks.
constexpr size_t kBufferSize = 64 * 1024;

// A fixed seed gives every benchmark the same input bytes.
std::vector<uint8_t> RandomBuffer(size_t n) {
  std::mt19937 gen(5);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(gen());
  return v;
}

// Both sides are keyed with these same 16 bytes, so our encryption and OpenSSL's run from the same
// key.
const uint8_t kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87};

// Bytes map to the halves big-endian, as OpenSSL's block functions map them.
inline uint32_t Load(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
// The inverse of Load: the high byte goes first.
inline void Store(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

void BM_BlowfishEcb_Ours(benchmark::State& state) {
  std::vector<uint8_t> buf = RandomBuffer(kBufferSize);
  CBlowfish bf;
  bf.Init(kKey, sizeof kKey);
  for (auto _ : state) {
    // Each block is split into two halves, encrypted and written back in place; the buffer is
    // re-encrypted every iteration, which changes its contents but not the work.
    for (size_t i = 0; i < buf.size(); i += 8) {
      uint32_t l = Load(&buf[i]), r = Load(&buf[i + 4]);
      bf.Encrypt(&l, &r);
      Store(&buf[i], l);
      Store(&buf[i + 4], r);
    }
    benchmark::DoNotOptimize(buf.data());
  }
  // Bytes per second come from iterations times 65536 bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}

void BM_BlowfishEcb_OpenSSL(benchmark::State& state) {
  std::vector<uint8_t> buf = RandomBuffer(kBufferSize);
  BF_KEY key;
  BF_set_key(&key, sizeof kKey, kKey);
  for (auto _ : state) {
    for (size_t i = 0; i < buf.size(); i += 8) BF_ecb_encrypt(&buf[i], &buf[i], &key, BF_ENCRYPT);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}

void BM_BlowfishCbc_Ours(benchmark::State& state) {
  std::vector<uint8_t> buf = RandomBuffer(kBufferSize);
  CBlowfish bf;
  bf.Init(kKey, sizeof kKey);
  for (auto _ : state) {
    // Starting both chain halves at zero each iteration matches the zero iv given to OpenSSL; each
    // plaintext block is XORed into the previous ciphertext before it is encrypted.
    uint32_t cl = 0, cr = 0;
    for (size_t i = 0; i < buf.size(); i += 8) {
      cl ^= Load(&buf[i]);
      cr ^= Load(&buf[i + 4]);
      bf.Encrypt(&cl, &cr);
      Store(&buf[i], cl);
      Store(&buf[i + 4], cr);
    }
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}

void BM_BlowfishCbc_OpenSSL(benchmark::State& state) {
  std::vector<uint8_t> buf = RandomBuffer(kBufferSize);
  BF_KEY key;
  BF_set_key(&key, sizeof kKey, kKey);
  for (auto _ : state) {
    // A fresh zero iv each iteration, so both CBC benchmarks begin every pass from the same
    // chaining state.
    uint8_t iv[8] = {};
    BF_cbc_encrypt(buf.data(), buf.data(), long(buf.size()), &key, iv, BF_ENCRYPT);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}

void BM_MD5_Ours(benchmark::State& state) {
  std::vector<uint8_t> buf = RandomBuffer(kBufferSize);
  CMD5 md5;
  uint8_t digest[16];
  for (auto _ : state) {
    // Hashes the whole 64 KiB in one call into a 16-byte digest.
    md5.DigestBinary(digest, buf.data(), buf.size());
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}

void BM_MD5_OpenSSL(benchmark::State& state) {
  std::vector<uint8_t> buf = RandomBuffer(kBufferSize);
  uint8_t digest[16];
  for (auto _ : state) {
    MD5(buf.data(), buf.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}

}  // namespace

BENCHMARK(BM_BlowfishEcb_Ours)->Name("BlowfishEcb/ostrel");
BENCHMARK(BM_BlowfishEcb_OpenSSL)->Name("BlowfishEcb/openssl");
BENCHMARK(BM_BlowfishCbc_Ours)->Name("BlowfishCbc/ostrel");
BENCHMARK(BM_BlowfishCbc_OpenSSL)->Name("BlowfishCbc/openssl");
BENCHMARK(BM_MD5_Ours)->Name("MD5/ostrel");
BENCHMARK(BM_MD5_OpenSSL)->Name("MD5/openssl");

int main(int argc, char** argv) {
  // Ratios are ours over OpenSSL's, with 1.2 as the stated goal.
  CRatioReporter reporter("openssl", "<= 1.2");
  return xRunRatioBenchmarks(argc, argv, reporter);
}
