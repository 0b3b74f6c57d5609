// LZSS against zlib (levels 1 and 6) on the same inputs, and the CRC-32 against zlib's crc32.
// The counter "ratio" is coded size / input size.
// Then unpacking: an archive of 3,000 stored files of 16 KiB extracted into one folder, and the
// same files into 30 folders of 100, each time into a new folder, beside tar -xf writing the same
// files into one folder (its process start, about a millisecond, included). The folders lie in
// memory (/dev/shm) where it can be had: the disk's flushes, which tar does not wait for and
// which other work on a shared machine drowns in noise, are not what is measured here.
// Every new file's name is matched without case against its folder, so a folder read for each
// file would make one folder of 3,000 cost more per file than 30 of 100 (goal: one folder within
// 1.2x of 30).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "ostrel/base/types.h"
#include "ostrel/compression/lzss.h"
#include "ostrel/files/archive.h"
#include "ostrel/files/crc.h"
#include "ratioreporter.h"

namespace {
constexpr size_t kSize = 1 << 20;

// Text of a lobby log: words, numbers and repeated lines.
std::vector<uint8_t> MakeText() {
  std::mt19937 rng(1);
  const char* words[] = {"player ", "dealer ", "table ", "joined ", "left ", "bet ", "won ", "chips ",
                         "blackjack ", "split ", "double ", "insurance ", "\n"};
  std::string s;
  while (s.size() < kSize) {
    s += words[rng() % 13];
    if (rng() % 5 == 0) s += std::to_string(rng() % 10000) + " ";
  }
  return {s.begin(), s.begin() + kSize};
}

// Fixed-size binary records, as packed session data have them.
std::vector<uint8_t> MakeRecords() {
  std::mt19937 rng(2);
  std::vector<uint8_t> v;
  for (uint32_t i = 0; v.size() < kSize; ++i) {
    uint32_t fields[6] = {i, i * 3 + 1000, static_cast<uint32_t>(rng() % 52), static_cast<uint32_t>(rng() % 7), 250,
                          static_cast<uint32_t>(rng() % 100000)};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(fields);
    v.insert(v.end(), p, p + sizeof fields);
  }
  v.resize(kSize);
  return v;
}

const std::vector<uint8_t>& Input(int64_t which) {
  static const std::vector<uint8_t> text = MakeText(), records = MakeRecords();
  return which == 0 ? text : records;
}

void LzssCompress(benchmark::State& state, int64_t input, int64_t) {
  const auto& in = Input(input);
  CLzss lz;
  uint32_t len = 0;
  for (auto _ : state) {
    len = static_cast<uint32_t>(in.size());
    uint8_t* out = lz.CompressBuffer(in.data(), &len);
    benchmark::DoNotOptimize(out);
    xFree(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
  state.counters["ratio"] = static_cast<double>(len) / static_cast<double>(in.size());
}

void ZlibCompress(benchmark::State& state, int64_t input, int64_t level) {
  const auto& in = Input(input);
  std::vector<uint8_t> out(compressBound(in.size()));
  uLongf len = 0;
  for (auto _ : state) {
    len = out.size();
    compress2(out.data(), &len, in.data(), in.size(), static_cast<int>(level));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
  state.counters["ratio"] = static_cast<double>(len) / static_cast<double>(in.size());
}

// Expansion speed counts the expanded bytes.
void LzssExpand(benchmark::State& state, int64_t input, int64_t) {
  const auto& in = Input(input);
  CLzss lz;
  uint32_t codedLen = static_cast<uint32_t>(in.size());
  uint8_t* coded = lz.CompressBuffer(in.data(), &codedLen);
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    uint32_t len = static_cast<uint32_t>(out.size());
    if (!lz.ExpandBuffer(coded, codedLen, out.data(), &len)) state.SkipWithError("expand failed");
    benchmark::DoNotOptimize(out.data());
  }
  if (out != in) state.SkipWithError("round trip differs");
  xFree(coded);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void ZlibExpand(benchmark::State& state, int64_t input, int64_t level) {
  const auto& in = Input(input);
  std::vector<uint8_t> coded(compressBound(in.size()));
  uLongf codedLen = coded.size();
  compress2(coded.data(), &codedLen, in.data(), in.size(), static_cast<int>(level));
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    uLongf len = out.size();
    uncompress(out.data(), &len, coded.data(), codedLen);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

// Bytes from the front of the text (a typical installed file, and 1 MB).
void Crc32(benchmark::State& state, int64_t bytes, int64_t) {
  const auto& in = Input(0);
  const uint32_t len = static_cast<uint32_t>(bytes);
  uint32_t crc = 0;
  for (auto _ : state) {
    xCalcCRC(in.data(), len, &crc, XCRC_POLY);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * len));
}

void ZlibCrc32(benchmark::State& state, int64_t bytes, int64_t) {
  const auto& in = Input(0);
  const uInt len = static_cast<uInt>(bytes);
  uLong crc = 0;
  for (auto _ : state) {
    crc = crc32(0, in.data(), len);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * len));
}
}  // namespace

namespace {
// ---- unpacking ----

constexpr int kUnpackFiles = 3000;
constexpr size_t kUnpackFileSize = 16 * 1024;

// The files under a folder of the disk, an archive of them stored as they are, and a tar of them.
class CUnpackStage {
 public:
  CUnpackStage() {
    char folder[] = "/dev/shm/bench_unpackXXXXXX";
    if (access("/dev/shm", W_OK) != 0) std::snprintf(folder, sizeof folder, "/tmp/bench_unpack_XXXXXX");
    if (!mkdtemp(folder)) return;
    m_Root = folder;
    std::mt19937 random(3000);
    std::vector<char> content(kUnpackFileSize);
    for (char& c : content) c = static_cast<char>(random());
    for (int folders : {1, 30}) {
      const std::string source = m_Root + "/source" + std::to_string(folders);
      CArchive archive;
      if (!archive.OpenNew(Archive(folders).c_str())) return;
      for (int i = 0; i < kUnpackFiles; ++i) {
        const std::string name = "d" + std::to_string(i % folders) + "/File" + std::to_string(i) + ".dat";
        std::filesystem::create_directories(std::filesystem::path(source + "/" + name).parent_path());
        std::ofstream(source + "/" + name, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!archive.AddFile((source + "/" + name).c_str(), name.c_str(), 0)) return;
      }
      if (!archive.Close()) return;
    }
    m_Ok = Run({"tar", "-cf", Tar(), "-C", m_Root + "/source1", "."});
  }
  ~CUnpackStage() {
    std::error_code ignored;
    if (!m_Root.empty()) std::filesystem::remove_all(m_Root, ignored);
  }
  bool Ok() const { return m_Ok; }
  std::string Archive(int folders) const { return m_Root + "/files" + std::to_string(folders) + ".bos"; }
  std::string Tar() const { return m_Root + "/files.tar"; }
  // A new empty folder to unpack into.
  std::string Target() {
    std::error_code ignored;
    std::filesystem::remove_all(m_Root + "/target", ignored);
    std::filesystem::create_directory(m_Root + "/target");
    return m_Root + "/target";
  }

  static bool Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid &&
           WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  std::string m_Root;
  bool m_Ok = false;
};

CUnpackStage& UnpackStage() {
  static CUnpackStage stage;
  return stage;
}

void UnpackOurs(benchmark::State& state, int folders) {
  CUnpackStage& stage = UnpackStage();
  if (!stage.Ok()) return state.SkipWithError("no archive");
  CArchive archive;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string target = stage.Target();
    state.ResumeTiming();
    if (!archive.ExtractArchive(stage.Archive(folders).c_str(), target.c_str(), 0)) return state.SkipWithError("unpack failed");
  }
  state.SetItemsProcessed(state.iterations() * kUnpackFiles);
}

void UnpackTar(benchmark::State& state) {
  CUnpackStage& stage = UnpackStage();
  if (!stage.Ok()) return state.SkipWithError("no tar");
  for (auto _ : state) {
    state.PauseTiming();
    const std::string target = stage.Target();
    state.ResumeTiming();
    if (!CUnpackStage::Run({"tar", "-xf", stage.Tar(), "-C", target})) return state.SkipWithError("tar failed");
  }
  state.SetItemsProcessed(state.iterations() * kUnpackFiles);
}
}  // namespace

int main(int argc, char** argv) {
  // The input (0 text, 1 records) and the zlib level go into the names, not into arguments, so that
  // both sides of a ratio carry the same case name.
  for (int64_t input : {0, 1}) {
    const std::string kind = input == 0 ? "_text" : "_records";
    for (auto [name, ours, zlib] : {std::tuple{"Compress", &LzssCompress, &ZlibCompress}, {"Expand", &LzssExpand, &ZlibExpand}}) {
      benchmark::RegisterBenchmark((std::string(name) + kind + "/ostrel").c_str(), ours, input, int64_t{0})
          ->Unit(benchmark::kMillisecond);
      for (int64_t level : {1, 6})
        benchmark::RegisterBenchmark((std::string(name) + kind + "/zlib" + std::to_string(level)).c_str(), zlib, input, level)
            ->Unit(benchmark::kMillisecond);
    }
  }
  for (int64_t bytes : {int64_t{20 * 1024}, int64_t{kSize}}) {
    const std::string name = "Crc32_" + std::to_string(bytes >> 10) + "KiB";
    benchmark::RegisterBenchmark((name + "/ostrel").c_str(), Crc32, bytes, int64_t{0})->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/zlib").c_str(), ZlibCrc32, bytes, int64_t{0})->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("Unpack3000/ostrel_one_folder", UnpackOurs, 1)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Unpack3000/ostrel_30_folders", UnpackOurs, 30)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Unpack3000/tar", UnpackTar)->UseRealTime()->Unit(benchmark::kMillisecond);
  CRatioReporter reporter("zlib1", "compression reported against zlib's fastest level");
  reporter.AddBaseline("zlib6", "reported against zlib's default level");
  reporter.AddBaseline("zlib", "the CRC-32 at zlib's speed or better");
  reporter.AddBaseline("tar", "unpacking reported beside tar (ours makes every file durable, tar does not)");
  reporter.AddBaseline("ostrel_30_folders", "one folder of 3,000 within 1.2x of 30 folders of 100");
  return xRunRatioBenchmarks(argc, argv, reporter);
}
