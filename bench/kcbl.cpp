// KCBL text against JSON (nlohmann-json and RapidJSON's DOM) on the same content: a 1 MB
// configuration-like document of nested chunks, and a stream of 1000 small packet-like records.
// Parse: text to tree. Export: tree to text (KCBL measures first, then writes, as a caller that
// does not know the size must). MB/s counts each format's own text; at the end each KCBL time
// ("ostrel") is printed over the times of the two others (lower is better).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "keptjson.h"
#include "ostrel/kcbl/kcbl.h"
#include "ratioreporter.h"

namespace {
// Six names of varied length; every pick is rng() % 6, so the divisor must change with the list.
const char* const kNames[] = {"Ann Example", "Bo", "Carla Mendes", "Dmitri", "Eve of Hollow Lane", "Fay"};
// Picks are rng() % 4, which must match the four entries here.
const char* const kGames[] = {"Blackjack", "SuperSeven", "OneDeck", "Roulette"};

// KCBL text of the whole tree: its length measured first, a buffer one byte longer handed to
// Export, and the string then cut to the length Export reports, so it holds only the text.
std::string ExportText(CKCBL& k) {
  int32_t len = 0;
  k.ExportSize(&len);
  std::string s(static_cast<size_t>(len) + 1, '\0');
  k.Export(s.data(), len + 1, &len, 0);
  s.resize(static_cast<size_t>(len));
  return s;
}

// One table section of the configuration, in both forms.
void AddTable(std::mt19937& rng, int n, CKCBL& k, nlohmann::json& j) {
  // The same key names the KCBL chunk and the JSON member, so both documents have matching section
  // names.
  const std::string name = "Table" + std::to_string(n);
  nlohmann::json t;
  // Items added after NewChunk go inside this chunk until the matching ExitChunk; the Seats chunk
  // opened below nests inside it, and the two ExitChunk calls close them innermost first.
  k.NewChunk(KSTRING, name.c_str(), KEND);
  // Each random value is drawn once and written to both forms, so the two documents hold the same
  // content; the game in the title and the Game item are separate draws and can differ.
  const std::string title = std::string(kGames[rng() % 4]) + " table " + std::to_string(n);
  // minBet is 1 to 50 and maxBet a hundred times it, e.g. 37 gives 3700.
  const int32_t minBet = static_cast<int32_t>(1 + rng() % 50), maxBet = minBet * 100;
  // Two decimals from 0.00 to 9.99, e.g. a draw of 537 gives 5.37.
  const double rake = static_cast<double>(rng() % 1000) / 100.0;
  const bool open = rng() % 2;
  int32_t limits[8];
  // 4 to 8 limits, which always fits the eight-entry array.
  const int32_t nl = static_cast<int32_t>(4 + rng() % 5);
  for (int32_t i = 0; i < nl; ++i) limits[i] = static_cast<int32_t>(rng() % 100000);
  k.NewItem("Name", KSTRING, title.c_str(), KEND);
  const char* game = kGames[rng() % 4];
  k.NewItem("Game", KSTRING, game, KEND);
  k.NewItem("MinBet", KLONG, minBet, KEND);
  k.NewItem("MaxBet", KLONG, maxBet, KEND);
  k.NewItem("Rake", KDOUBLE, rake, KEND);
  k.NewItem("Open", KBOOL, open, KEND);
  k.NewItem("Limits", KLONGARRAY, nl, limits, KEND);
  // One item carrying two values, a string and a long; the port is 6001 to 6007, e.g. table 9
  // gives 6003. The JSON form mirrors it as a two-element array.
  k.NewItem("Server", KSTRING, "lobby.example.net", KLONG, 6001 + n % 7, KEND);
  t["Name"] = title;
  t["Game"] = game;
  t["MinBet"] = minBet;
  t["MaxBet"] = maxBet;
  t["Rake"] = rake;
  t["Open"] = open;
  // Only the nl entries that were filled go into the JSON array.
  t["Limits"] = std::vector<int32_t>(limits, limits + nl);
  t["Server"] = {"lobby.example.net", 6001 + n % 7};
  k.NewChunk(KSTRING, "Seats", KEND);
  nlohmann::json seats;
  // Seat1 to Seat7, each a name and a chip count, stored in JSON as a two-element array.
  for (int s = 1; s <= 7; ++s) {
    const std::string seat = "Seat" + std::to_string(s);
    const char* player = kNames[rng() % 6];
    const int32_t chips = static_cast<int32_t>(rng() % 1000000);
    k.NewItem(seat.c_str(), KSTRING, player, KLONG, chips, KEND);
    seats[seat] = {player, chips};
  }
  k.ExitChunk();
  t["Seats"] = seats;
  k.ExitChunk();
  j[name] = t;
}

struct SDocs {
  std::string kcblConfig, jsonConfig;
  std::vector<std::string> kcblRecords, jsonRecords;
  // Summed text sizes of all 1000 records in each format, used as the bytes of one iteration of
  // the record benchmarks.
  size_t kcblRecordBytes = 0, jsonRecordBytes = 0;
};

// Built on the first call and kept for the life of the process; later calls only return it.
const SDocs& Docs() {
  static const SDocs docs = [] {
    SDocs d;
    // A fixed seed, so every run generates the same documents.
    std::mt19937 rng(7);
    CKCBL k;
    nlohmann::json j = nlohmann::json::object();
    k.NewItem("; Casino configuration", KEND);
    // The loop stops at the first multiple of 64 tables whose exported text reaches 1 MiB (1048576
    // bytes); the size is only re-exported every 64 tables, so most iterations do not export.
    for (int n = 1; d.kcblConfig.size() < (1u << 20); ++n) {
      AddTable(rng, n, k, j);
      if (n % 64 == 0) d.kcblConfig = ExportText(k);
    }
    d.kcblConfig = ExportText(k);
    // Compact JSON with no indentation.
    d.jsonConfig = j.dump();
    for (int r = 0; r < 1000; ++r) {
      CKCBL p;
      nlohmann::json pj;
      const char* player = kNames[rng() % 6];
      const int32_t seat = static_cast<int32_t>(rng() % 7), action = static_cast<int32_t>(rng() % 5);
      const double bet = static_cast<double>(rng() % 100000) / 100.0;
      const int32_t chips[3] = {1, 5, static_cast<int32_t>(rng() % 500)};
      p.NewChunk(KSTRING, "KavoPlayerBet", KEND);
      // A full 32-bit draw cast to int32_t, so the id can be negative.
      const int32_t id = static_cast<int32_t>(rng());
      const bool final = rng() % 2;
      p.NewItem("Player", KSTRING, player, KLONG, id, KEND);
      p.NewItem("Seat", KLONG, seat, KEND);
      p.NewItem("Action", KLONG, action, KEND);
      p.NewItem("Bet", KDOUBLE, bet, KEND);
      p.NewItem("Chips", KLONGARRAY, 3, chips, KEND);
      p.NewItem("Final", KBOOL, final, KEND);
      // The same fields nested under "KavoPlayerBet", with Player stored as [name, id].
      pj["KavoPlayerBet"] = {{"Player", {player, id}}, {"Seat", seat}, {"Action", action},
                             {"Bet", bet}, {"Chips", {chips[0], chips[1], chips[2]}}, {"Final", final}};
      d.kcblRecords.push_back(ExportText(p));
      d.jsonRecords.push_back(pj.dump());
      d.kcblRecordBytes += d.kcblRecords.back().size();
      d.jsonRecordBytes += d.jsonRecords.back().size();
    }
    return d;
  }();
  return docs;
}

// One iteration covers the whole text; for records that means all 1000 of them.
void Bytes(benchmark::State& state, size_t perIteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * perIteration));
}

// ---- configuration ----

void ConfigParseKcbl(benchmark::State& state) {
  const std::string& text = Docs().kcblConfig;
  // A single tree is reused, so each Import reads into the same record instead of a new one.
  CKCBL k;
  for (auto _ : state) {
    if (!k.Import(text.data(), static_cast<int32_t>(text.size()))) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(k.GetCurKeyword());
  }
  Bytes(state, text.size());
}

void ConfigParseNlohmann(benchmark::State& state) {
  const std::string& text = Docs().jsonConfig;
  for (auto _ : state) {
    // A new tree in each iteration, so its allocations are part of the timed parse.
    nlohmann::json j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j.size());
  }
  Bytes(state, text.size());
}

// The document's pools kept from parse to parse, as ours keeps its record.
void ConfigParseRapidJson(benchmark::State& state) {
  const std::string& text = Docs().jsonConfig;
  CKeptJsonDocument kept;
  // One untimed parse sizes the pools, so the timed parses draw on the kept buffers instead of the
  // C library.
  kept.FitTo(text.data(), text.size());
  for (auto _ : state) {
    // Parse empties both pools before reading, so each pass starts from the same memory.
    const auto& d = kept.Parse(text.data(), text.size());
    if (d.HasParseError()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(d.MemberCount());
  }
  Bytes(state, text.size());
}

void ConfigExportKcbl(benchmark::State& state) {
  const std::string& text = Docs().kcblConfig;
  CKCBL k;
  // Imported once outside the loop; only the measure-then-write export is timed.
  k.Import(text.data(), static_cast<int32_t>(text.size()));
  std::vector<char> out;
  for (auto _ : state) {
    int32_t len = 0;
    k.ExportSize(&len);
    // The vector keeps its capacity, so after the first pass a resize to the same length does not
    // allocate.
    out.resize(static_cast<size_t>(len) + 1);
    k.Export(out.data(), len + 1, &len, 0);
    benchmark::DoNotOptimize(out.data());
  }
  // The rate counts the imported text's size, not the length Export writes.
  Bytes(state, text.size());
}

void ConfigExportNlohmann(benchmark::State& state) {
  // Parsed once untimed; each dump builds a new string, and that allocation is timed.
  const nlohmann::json j = nlohmann::json::parse(Docs().jsonConfig);
  for (auto _ : state) {
    std::string s = j.dump();
    benchmark::DoNotOptimize(s.data());
  }
  Bytes(state, Docs().jsonConfig.size());
}

void ConfigExportRapidJson(benchmark::State& state) {
  rapidjson::Document d;
  d.Parse(Docs().jsonConfig.c_str());
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  for (auto _ : state) {
    // Clear empties the output and Reset lets the writer take a new root, because a RapidJSON
    // Writer accepts only one complete root between resets.
    buffer.Clear();
    writer.Reset(buffer);
    d.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  Bytes(state, Docs().jsonConfig.size());
}

// ---- stream of small records ----

void RecordsParseKcbl(benchmark::State& state) {
  CKCBL k;
  for (auto _ : state)
    for (const std::string& r : Docs().kcblRecords) {
      k.Import(r.data(), static_cast<int32_t>(r.size()));
      benchmark::DoNotOptimize(k.GetCurKeyword());
    }
  Bytes(state, Docs().kcblRecordBytes);
}

void RecordsParseNlohmann(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& r : Docs().jsonRecords) {
      nlohmann::json j = nlohmann::json::parse(r);
      benchmark::DoNotOptimize(j.size());
    }
  Bytes(state, Docs().jsonRecordBytes);
}

// One document whose pools are emptied before each record, as ours reads every record into one
// record (a document parsed again keeps every record's values in its pool until it goes).
void RecordsParseRapidJson(benchmark::State& state) {
  // One kept document serves every record, and its pools are emptied at each Parse.
  CKeptJsonDocument kept;
  for (auto _ : state)
    for (const std::string& r : Docs().jsonRecords) {
      const auto& d = kept.Parse(r.data(), r.size());
      benchmark::DoNotOptimize(d.MemberCount());
    }
  Bytes(state, Docs().jsonRecordBytes);
}

void RecordsExportKcbl(benchmark::State& state) {
  // Trees are built before timing, one per record, and each stays at one address as the vector
  // grows.
  std::vector<std::unique_ptr<CKCBL>> trees;
  for (const std::string& r : Docs().kcblRecords) {
    trees.push_back(std::make_unique<CKCBL>());
    trees.back()->Import(r.data(), static_cast<int32_t>(r.size()));
  }
  // The shared buffer grows to the longest record and is reused for the rest.
  std::vector<char> out;
  for (auto _ : state)
    for (auto& k : trees) {
      int32_t len = 0;
      k->ExportSize(&len);
      out.resize(static_cast<size_t>(len) + 1);
      k->Export(out.data(), len + 1, &len, 0);
      benchmark::DoNotOptimize(out.data());
    }
  Bytes(state, Docs().kcblRecordBytes);
}

void RecordsExportNlohmann(benchmark::State& state) {
  std::vector<nlohmann::json> trees;
  for (const std::string& r : Docs().jsonRecords) trees.push_back(nlohmann::json::parse(r));
  for (auto _ : state)
    for (const auto& j : trees) {
      std::string s = j.dump();
      benchmark::DoNotOptimize(s.data());
    }
  Bytes(state, Docs().jsonRecordBytes);
}

void RecordsExportRapidJson(benchmark::State& state) {
  std::vector<std::unique_ptr<rapidjson::Document>> trees;
  for (const std::string& r : Docs().jsonRecords) {
    trees.push_back(std::make_unique<rapidjson::Document>());
    trees.back()->Parse(r.c_str());
  }
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  for (auto _ : state)
    for (auto& d : trees) {
      buffer.Clear();
      writer.Reset(buffer);
      d->Accept(writer);
      benchmark::DoNotOptimize(buffer.GetString());
    }
  Bytes(state, Docs().jsonRecordBytes);
}

// The ratio tables, and the sizes of the texts compared.
class CKcblReporter : public CRatioReporter {
 public:
  // The baseline names match the "/nlohmann" and "/rapidjson" suffixes that Register gives the
  // runs.
  CKcblReporter() : CRatioReporter("nlohmann", "reported") { AddBaseline("rapidjson", "<= 2"); }
  void Finalize() override {
    CRatioReporter::Finalize();
    // Docs() returns documents that are already built at this point, so this only reads their
    // sizes.
    std::printf("text sizes: config kcbl %zu, json %zu bytes; 1000 records kcbl %zu, json %zu bytes\n",
                Docs().kcblConfig.size(), Docs().jsonConfig.size(), Docs().kcblRecordBytes,
                Docs().jsonRecordBytes);
  }
};

// Registers each case three times as "<case>/ostrel", "/nlohmann" and "/rapidjson", in that order
// and all in microseconds.
void Register() {
  struct SCase {
    const char* name;
    void (*kcbl)(benchmark::State&);
    void (*nlohmann)(benchmark::State&);
    void (*rapidjson)(benchmark::State&);
  };
  const SCase cases[] = {
      {"ConfigParse", ConfigParseKcbl, ConfigParseNlohmann, ConfigParseRapidJson},
      {"ConfigExport", ConfigExportKcbl, ConfigExportNlohmann, ConfigExportRapidJson},
      {"RecordsParse", RecordsParseKcbl, RecordsParseNlohmann, RecordsParseRapidJson},
      {"RecordsExport", RecordsExportKcbl, RecordsExportNlohmann, RecordsExportRapidJson},
  };
  for (const SCase& c : cases) {
    const std::string name = c.name;
    benchmark::RegisterBenchmark((name + "/ostrel").c_str(), c.kcbl)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/nlohmann").c_str(), c.nlohmann)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/rapidjson").c_str(), c.rapidjson)->Unit(benchmark::kMicrosecond);
  }
}
}  // namespace

int main(int argc, char** argv) {
  // Registration comes before the run, so the runner finds these benchmarks among those it filters
  // and repeats.
  Register();
  CKcblReporter reporter;
  return xRunRatioBenchmarks(argc, argv, reporter);
}
