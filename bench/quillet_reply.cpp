// The play history's replies: decoding the "Data" text of a "PhSessionData" reply that carries the
// records of 10^4 rounds (UU lines, LZSS, then the records) beside OpenSSL's Base64 decode plus
// zlib's uncompress of the same record bytes (goal: within 2x of them); and taking and showing one
// page of the session list as the server ships it (50 sessions: the intake off the info node,
// decoding, the rows and the drawing of the grid on the window) beside one SDL_BlitSurface of an
// 800 x 600 picture (goal: within 10x).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "feltscreen.h"
#include "historyreply.h"
#include "ostrel/base/types.h"
#include "ostrel/compression/lzss.h"
#include "ostrel/compression/uuencode.h"
#include "ostrel/containers/llist.h"
#include "ostrelcomm/commnode.h"
#include "playerhistory.h"
#include "ratioreporter.h"

namespace {
constexpr int32_t kPlayer = 7;
constexpr int32_t kRounds = 10000;

void Word(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

void Record(std::string& out, int32_t kind, int32_t value, int32_t time, const std::string& text) {
  for (int32_t v : {kPlayer, 1020002, 120, time, kind, value}) Word(out, v);
  out += "vorrin";
  out += '\0';
  out += text;
  out += '\0';
}

// The records of a blackjack session of 10^4 rounds as the logger writes them.
std::string SessionBytes() {
  std::string out;
  Record(out, 1, 0, 1700000000, "SEAT=0;");
  for (int32_t r = 1; r <= kRounds; ++r) {
    Record(out, 0, r, 1700000000 + r, "SEAT=0;");
    Record(out, 5, r, 1700000000 + r,
           "SEAT=0;BET=5;CARDS=" + std::to_string(r % 52) + "," + std::to_string((r * 7) % 52) + ";WIN=" +
               std::to_string(r % 3 * 5) + ";");
  }
  Record(out, 2, kRounds, 1700000000 + kRounds + 1, "SEAT=0;");
  return out;
}

std::string UuText(const std::string& bytes) {
  CLzss lzss;
  uint32_t length = static_cast<uint32_t>(bytes.size());
  uint8_t* coded = lzss.CompressBuffer(bytes.data(), &length);
  std::string text(static_cast<size_t>(UUEncodeSize(static_cast<int32_t>(length))), '\0');
  text.resize(static_cast<size_t>(UUEncode(coded, text.data(), static_cast<int32_t>(length))));
  xFree(coded);
  return text;
}

void DecodeOurs(benchmark::State& state) {
  const std::string text = UuText(SessionBytes());
  for (auto _ : state) {
    CLList records;
    if (!xDecodeHistoryData(text.c_str(), static_cast<uint32_t>(text.size() + 1), kPlayer, records))
      return state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(records.GetNumNodes());
    xFreeHistoryRecords(records);
  }
}

void DecodeOpenSslZlib(benchmark::State& state) {
  const std::string bytes = SessionBytes();
  uLongf packedSize = compressBound(bytes.size());
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(bytes.data()),
            bytes.size(), Z_DEFAULT_COMPRESSION);
  packed.resize(packedSize);
  std::string base64(4 * ((packed.size() + 2) / 3) + 1, '\0');
  base64.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                                    reinterpret_cast<const unsigned char*>(packed.data()),
                                                    static_cast<int>(packed.size()))));
  std::vector<unsigned char> decoded(base64.size());
  std::vector<Bytef> out(bytes.size());
  for (auto _ : state) {
    const int n = EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                  static_cast<int>(base64.size()));
    uLongf outSize = out.size();
    if (n < 0 || uncompress(out.data(), &outSize, decoded.data(), packed.size()) != Z_OK)
      return state.SkipWithError("zlib");
    benchmark::DoNotOptimize(out.data());
  }
}

// A folder with the window's scripts and a games list, as the install folder holds them.
class CHistoryFolder {
 public:
  CHistoryFolder() {
    char pattern[] = "/tmp/quilletbench.XXXXXX";
    m_Path = mkdtemp(pattern) ? pattern : "";
    std::filesystem::create_directories(m_Path + "/xrs");
    for (const char* f : {"xrs/playerhistory.xrs", "xrs/games_history.xrs"})
      std::filesystem::copy_file(std::string(VORRIN_DIST_DIR) + "/" + f, m_Path + "/" + f);
    std::ofstream(m_Path + "/modstatus.lst") << "modstatus = \"Blackjack\", 1\n";
    std::ofstream(m_Path + "/games.xrs") << "{ = Game\n    name = Blackjack\n    id = 1020000\n    order = 1\n"
                                            "    Showname = \"Blackjack\"\n    historypath = xrs/kavo_history.xrs\n}\n";
    m_Old = std::filesystem::current_path();
    std::filesystem::current_path(m_Path);
  }
  ~CHistoryFolder() {
    std::filesystem::current_path(m_Old);
    std::filesystem::remove_all(m_Path);
  }

 private:
  std::string m_Path;
  std::filesystem::path m_Old;
};

// One page of the session list, as the history server sends it.
std::string ListReply() {
  std::string text = "{ = PrivatePlayerData, PlayerHistory, 7, 0\n{ = PhSessionList, 50, 120\n";
  for (int32_t i = 0; i < 50; ++i)
    text += "Item" + std::to_string(i) + " = 7, " + std::to_string(120 - i) + ", " + std::to_string(3 + i) +
            ", 1020001, \"Table 1020001\", " + std::to_string(i % 6) + "\n";
  return text + "}\n}\n";
}

void ShowPageOurs(benchmark::State& state) {
  CFeltScreen screen;
  if (!screen.Ok()) return state.SkipWithError("no screen");
  CHistoryFolder folder;
  CCommNode server, client;
  for (CCommNode* node : {&server, &client}) {
    node->SetLog(0);
    node->SetId(1);
    node->SetName("InfoNode");
  }
  if (!server.InitCommNode(CNODE_SERVER) || !client.InitCommNode(CNODE_CLIENT))
    return state.SkipWithError("no nodes");
  client.m_RecvKCBL.RestartMode(1);
  auto window = std::make_unique<CPlayerHistory>();
  if (!window->Create(&client, kPlayer, -1)) return state.SkipWithError("no window");
  const std::string reply = ListReply();
  auto answer = [&] {
    while (server.IsDataAvailable() && server.RecvKCBLPacket()) server.RecvKCBLFree();
    server.SendInit();
    server.SendPacket(reply.c_str(), static_cast<uint32_t>(reply.size()));
  };
  answer();
  window->SnoopNodeMessages();
  for (auto _ : state) {
    state.PauseTiming();
    window->RequestSessionList(0, 0, 50, -1);
    answer();
    state.ResumeTiming();
    if (!window->SnoopNodeMessages() || !window->GetView()) return state.SkipWithError("not shown");
    benchmark::DoNotOptimize(window->GetCanvas());
  }
  window.reset();
  server.ExitCommNode();
  client.ExitCommNode();
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Decode10kRounds/ostrel", DecodeOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Decode10kRounds/openssl_zlib", DecodeOpenSslZlib)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ShowPage/ostrel", ShowPageOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ShowPage/sdl", xBlitSdlFullScreen)->Unit(benchmark::kMicrosecond);
  CRatioReporter reporter("openssl_zlib", "decoding within 2x");
  reporter.AddBaseline("sdl", "a page within 10x");
  return xRunRatioBenchmarks(argc, argv, reporter);
}
