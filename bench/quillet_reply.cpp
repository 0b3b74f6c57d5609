// The play history's replies: decoding the "Data" text of a "PhSessionData" reply that carries the
// records of 10^4 rounds (UU lines, LZSS, then the records) beside OpenSSL's Base64 decode plus
// zlib's uncompress of the same record bytes (goal: within 2x of them); and taking and showing one
// page of the session list as the server ships it (50 sessions: the intake off the info node,
// decoding, the rows and the drawing of the grid on the window), and the same for one page of 50
// records of a blackjack session whose rounds have split hands, opened with the blackjack view and
// drawn with a picked round's cards. The pages stand beside one SDL_BlitSurface of an 800 x 600
// picture: a yardstick, not a peer doing the same work (a page that fills the window costs about
// a copy of the picture); absolute budget: a page under 5 ms, a quarter of a 20 ms frame.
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

#include "blackjackhistory.h"
#include "common/playerhistory/playerhistoryserver.h"
#include "feltscreen.h"
#include "historyrow.h"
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

void Record(std::string& out, int32_t kind, int32_t value, int32_t time, const std::string& text,
            int32_t session = 120) {
  for (int32_t v : {kPlayer, 1020002, session, time, kind, value}) Word(out, v);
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
    std::filesystem::create_directories(m_Path + "/xrs/history");
    std::filesystem::create_directories(m_Path + "/pictures/history");
    for (const char* f : {"xrs/playerhistory.xrs", "xrs/games_history.xrs", "xrs/history/blackjack.xrs",
                          "pictures/history/cards.bmp"})
      std::filesystem::copy_file(std::string(VORRIN_DIST_DIR) + "/" + f, m_Path + "/" + f);
    std::ofstream(m_Path + "/modstatus.lst") << "modstatus = \"Blackjack\", 1\n";
    std::ofstream(m_Path + "/games.xrs") << "{ = Game\n    name = Blackjack\n    id = 1020000\n    order = 1\n"
                                            "    Showname = \"Blackjack\"\n    historypath = xrs/history/blackjack.xrs\n}\n";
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

// One page of a blackjack session, as the history server sends it: entering, 16 rounds of a split
// (the new round and its two hands) and leaving, 50 records.
std::string BlackJackPageReply() {
  std::string bytes;
  Record(bytes, 1, 0, 1700000000, "SEAT=0;", 3);
  for (int32_t r = 1; r <= 16; ++r) {
    const std::string round = std::to_string(r);
    Record(bytes, 0, r, 1700000000 + r, "SEAT=0;", 3);
    Record(bytes, 6, 0, 1700000000 + r,
           "SEAT=0;BET=10;BET2=10;CARDS=7+" + std::to_string(13 + r % 13) + "+" + std::to_string(26 + r % 13) +
               ";CARDSSPLIT=20+" + std::to_string(39 + r % 13) + ";DLRCARDS=9+5+12;DET=split " + round +
               ";WIN=20;NEWBAL=" + std::to_string(500 + r) + ";",
           3);
    Record(bytes, 6, 0, 1700000000 + r, "SEAT=0;BET=10;CARDS=33+" + std::to_string(r % 13) + ";DLRCARDS=9+5+12;WIN=0;", 3);
  }
  Record(bytes, 2, 16, 1700000100, "SEAT=0;", 3);
  const std::string text = UuText(bytes);
  CKCBL record;
  record.NewChunk(KSTRING, PLAYERHISTORY_CHUNK_REPLY, KSTRING, PLAYERHISTORY_REQUEST, KLONG, kPlayer, KLONG, 0, KEND);
  record.NewChunk(KSTRING, PLAYERHISTORY_CHUNK_SESSIONDATA, KULONG, static_cast<uint32_t>(text.size() + 1), KLONG, 50,
                  KEND);
  record.NewItem(PLAYERHISTORY_ITEM_DATA, KSTRING, text.c_str(), KEND);
  record.ExitChunk();
  record.ExitChunk();
  int32_t length = 0;
  record.ExportSize(&length);
  std::string out(static_cast<size_t>(length) + 1, '\0');
  record.Export(out.data(), length + 1, &length, 0);
  out.resize(static_cast<size_t>(length));
  return out;
}

// The window over a history server that answers every request with the reply; requests either a
// page of the session list or a page of session 3, then takes and shows what came back.
void ShowPageOurs(benchmark::State& state, const std::string& reply, bool session) {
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
  const std::string list = ListReply();
  auto answer = [&](const std::string& text) {
    while (server.IsDataAvailable() && server.RecvKCBLPacket()) server.RecvKCBLFree();
    server.SendInit();
    server.SendPacket(text.c_str(), static_cast<uint32_t>(text.size()));
  };
  answer(list);
  window->SnoopNodeMessages();
  for (auto _ : state) {
    state.PauseTiming();
    if (session)
      window->RequestSession(3, 0, 50);
    else
      window->RequestSessionList(0, 0, 50, -1);
    answer(reply);
    state.ResumeTiming();
    if (!window->SnoopNodeMessages() || !window->GetView()) return state.SkipWithError("not shown");
    if (session) {
      // The first split hand picked: its cards, the split hand's and the dealer's drawn.
      auto* view = dynamic_cast<CBlackJackHistory*>(window->GetView());
      if (!view || view->GetNumRows() < 3) return state.SkipWithError("no blackjack rows");
      view->ShowRound(nullptr, 0, 0, view->GetRow(1)->GetRecords());
    }
    benchmark::DoNotOptimize(window->GetCanvas());
  }
  window.reset();
  server.ExitCommNode();
  client.ExitCommNode();
}

void ShowListPage(benchmark::State& state) { ShowPageOurs(state, ListReply(), false); }
void ShowBlackJackPage(benchmark::State& state) { ShowPageOurs(state, BlackJackPageReply(), true); }
}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Decode10kRounds/ostrel", DecodeOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Decode10kRounds/openssl_zlib", DecodeOpenSslZlib)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ShowPage/ostrel", ShowListPage)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ShowPage/ostrel_blackjack_rounds", ShowBlackJackPage)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ShowPage/sdl", xBlitSdlFullScreen)->Unit(benchmark::kMicrosecond);
  CRatioReporter reporter("openssl_zlib", "decoding within 2x");
  reporter.AddBaseline("sdl", "a page beside one full-screen blit, a yardstick (reported)");
  reporter.AddBudget("ShowPage/ostrel", 5e-3);
  return xRunRatioBenchmarks(argc, argv, reporter);
}
