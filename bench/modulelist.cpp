// The module list of an installation of 10,000 files in the full form: ReadModuleList and
// WriteModuleList beside an independent peer, RapidJSON reading the same modules and files (every
// field) from a JSON file into vectors of records with a map of the file names, and writing them
// back through a temporary file that is synced and renamed over the old, as our save does. Goal:
// within 3x. Beside them, the KCBL load and save of the same file alone, which every read and
// write of ours includes (our own code, reported). The files live on /dev/shm where
// there is one, so the atomic save's sync does not drown the work measured. Each case runs five
// times (unless the command line says otherwise); the ratios are of the medians. The machine's
// load is printed before and after.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/updater/fversioncallbacks.h"
#include "common/updater/fvmodulehandler.h"
#include "ostrel/kcbl/kcbl.h"
#include "ratioreporter.h"

namespace {
constexpr int kNormalModules = 50;
constexpr int kFilesPerModule = 190;
constexpr int kSharedFiles = 500;  // 50 x 190 + 500 = 10,000 files

std::string Folder() {
  static const std::string folder = [] {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/bench-modulelist-XXXXXX" : "/tmp/bench-modulelist-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}
std::string ListFile() { return Folder() + "/srvmap.lst"; }
std::string OutFile() { return Folder() + "/out.lst"; }
std::string JsonFile() { return Folder() + "/srvmap.json"; }
std::string JsonOutFile() { return Folder() + "/out.json"; }

// The peer's records: what the list holds of each module and file.
struct SFileRow {
  std::string m_Name, m_Packed;
  uint32_t m_Crc = 0, m_Size = 0, m_PackedCrc = 0, m_PackedSize = 0;
};
struct SModuleRow {
  std::string m_Name, m_Description, m_Kind, m_File;
  uint32_t m_Size = 0, m_Crc = 0;
  int32_t m_Flags = 0, m_Restart = 0;
  std::vector<SFileRow> m_Files;
  std::vector<std::string> m_Indirect;
};
std::vector<SModuleRow> g_Rows;

// Game modules of scripts, pictures and libraries that share 500 files of one INDIRECT module.
void MakeList() {
  std::mt19937 rng(7);
  CFVModuleHandler h;
  auto file = [&](const std::string& module, const std::string& name) {
    SFileRow row;
    row.m_Name = name;
    row.m_Packed = name + ".zpk";
    row.m_Crc = static_cast<uint32_t>(rng());
    row.m_Size = static_cast<uint32_t>(rng() % 2000000);
    row.m_PackedCrc = static_cast<uint32_t>(rng());
    row.m_PackedSize = static_cast<uint32_t>(rng() % 1000000);
    if (!h.AddNormalFile(module.c_str(), 1, name.c_str(), 1, row.m_Crc, 1, row.m_Size, 1, row.m_Packed.c_str(), 1,
                         row.m_PackedCrc, 1, row.m_PackedSize))
      std::abort();
    g_Rows.back().m_Files.push_back(std::move(row));
  };
  h.AddModule("Shared", "Scripts, fonts and sounds every module reads", "shared", nullptr, -1, 0, 2, 0);
  g_Rows.push_back(SModuleRow{"Shared", "Scripts, fonts and sounds every module reads", "shared", "", 0, 0, 2, 0, {}, {}});
  for (int s = 0; s < kSharedFiles; ++s) file("Shared", "shared/sounds/effect_" + std::to_string(s) + ".wav");
  const char* kinds[] = {"xrs/dialog_", "pictures/table_", "pictures/chips/chip_", "sounds/voice_"};
  for (int m = 0; m < kNormalModules; ++m) {
    const std::string module = "Game module " + std::to_string(m);
    const uint32_t crc = static_cast<uint32_t>(rng());
    const std::string packed = "modules/Game_module_" + std::to_string(m) + ".bos";
    h.AddModule(module.c_str(), "A table game of the casino", "game", packed.c_str(), 4000000 + m, crc, 1, m % 3 == 0);
    g_Rows.push_back(SModuleRow{module, "A table game of the casino", "game", packed,
                                static_cast<uint32_t>(4000000 + m), crc, 1, m % 3 == 0, {}, {}});
    file(module, "game" + std::to_string(m) + ".so");
    for (int f = 1; f < kFilesPerModule; ++f)
      file(module, "games/game" + std::to_string(m) + "/" + kinds[f % 4] + std::to_string(f) + ".dat");
    for (int s = 0; s < kSharedFiles / kNormalModules; ++s)
    {
      const std::string shared = "shared/sounds/effect_" + std::to_string(m * 10 + s) + ".wav";
      h.AddIndirectFile(module.c_str(), shared.c_str());
      g_Rows.back().m_Indirect.push_back(shared);
    }
  }
  h.AddRestartFile("casino", "casino.new", 1);
  h.AddFtpSite("ftp.example.net", "anonymous", "guest@", "/pub/casino", 30, 60);
  if (h.GetNumNormalFiles() != 10000 || !h.WriteModuleList(ListFile().c_str(), 1)) std::abort();
}

// ---- the peer ----

// The rows as JSON into out, emptied first (its room kept).
void WriteJsonText(const std::vector<SModuleRow>& rows, rapidjson::StringBuffer& out) {
  out.Clear();
  rapidjson::Writer<rapidjson::StringBuffer> w(out);
  const auto text = [&w](const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
  };
  const auto number = [&w](const char* key, uint32_t value) {
    w.Key(key);
    w.Uint(value);
  };
  w.StartObject();
  w.Key("modules");
  w.StartArray();
  for (const SModuleRow& m : rows) {
    w.StartObject();
    text("module", m.m_Name), text("description", m.m_Description), text("kind", m.m_Kind), text("file", m.m_File);
    number("size", m.m_Size), number("crc", m.m_Crc), number("flags", static_cast<uint32_t>(m.m_Flags));
    number("restart", static_cast<uint32_t>(m.m_Restart));
    w.Key("files");
    w.StartArray();
    for (const SFileRow& f : m.m_Files) {
      w.StartObject();
      text("name", f.m_Name), number("crc", f.m_Crc), number("size", f.m_Size);
      text("packed", f.m_Packed), number("packedcrc", f.m_PackedCrc), number("packedsize", f.m_PackedSize);
      w.EndObject();
    }
    w.EndArray();
    w.Key("indirect");
    w.StartArray();
    for (const std::string& i : m.m_Indirect) w.String(i.data(), static_cast<rapidjson::SizeType>(i.size()));
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
}

// Written as our save writes: a temporary file beside the target, synced, renamed over it.
bool WriteReplacing(const std::string& path, const char* text, size_t size) {
  const std::string temp = path + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = write(fd, text, size) == static_cast<ssize_t>(size) && fdatasync(fd) == 0;
  return close(fd) == 0 && ok && rename(temp.c_str(), path.c_str()) == 0;
}

// The list read back into records, with its file names found through a map as a module list is.
bool ReadJsonList(const std::string& path, std::vector<SModuleRow>* rows,
                  std::unordered_map<std::string, const SFileRow*>* byName) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("modules")) return false;
  for (const auto& m : doc["modules"].GetArray()) {
    SModuleRow row;
    row.m_Name = m["module"].GetString(), row.m_Description = m["description"].GetString();
    row.m_Kind = m["kind"].GetString(), row.m_File = m["file"].GetString();
    row.m_Size = m["size"].GetUint(), row.m_Crc = m["crc"].GetUint();
    row.m_Flags = static_cast<int32_t>(m["flags"].GetUint()), row.m_Restart = static_cast<int32_t>(m["restart"].GetUint());
    for (const auto& f : m["files"].GetArray())
      row.m_Files.push_back(SFileRow{f["name"].GetString(), f["packed"].GetString(), f["crc"].GetUint(),
                                     f["size"].GetUint(), f["packedcrc"].GetUint(), f["packedsize"].GetUint()});
    for (const auto& i : m["indirect"].GetArray()) row.m_Indirect.emplace_back(i.GetString());
    rows->push_back(std::move(row));
  }
  for (const SModuleRow& m : *rows)
    for (const SFileRow& f : m.m_Files) (*byName)[f.m_Name] = &f;
  return true;
}

void ReadJson(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<SModuleRow> rows;
    std::unordered_map<std::string, const SFileRow*> byName;
    if (!ReadJsonList(JsonFile(), &rows, &byName) || byName.size() != 10000) state.SkipWithError("read");
  }
}

// The writer's buffer is kept from save to save, as ours keeps its text buffer.
void WriteJson(benchmark::State& state) {
  std::vector<SModuleRow> rows;
  std::unordered_map<std::string, const SFileRow*> byName;
  if (!ReadJsonList(JsonFile(), &rows, &byName)) state.SkipWithError("read");
  rapidjson::StringBuffer out;
  for (auto _ : state) {
    WriteJsonText(rows, out);
    if (!WriteReplacing(JsonOutFile(), out.GetString(), out.GetSize())) state.SkipWithError("write");
  }
}

void ReadKcbl(benchmark::State& state) {
  for (auto _ : state) {
    CKCBL k;
    if (!k.Load(ListFile().c_str())) state.SkipWithError("load");
  }
}

void ReadModuleList(benchmark::State& state) {
  for (auto _ : state) {
    CFVModuleHandler h;
    if (!h.ReadModuleList(ListFile().c_str(), 1, 1)) state.SkipWithError("read");
  }
}

void SaveKcbl(benchmark::State& state) {
  CKCBL k;
  if (!k.Load(ListFile().c_str())) state.SkipWithError("load");
  for (auto _ : state)
    if (!k.Save(OutFile().c_str())) state.SkipWithError("save");
}

void WriteModuleList(benchmark::State& state) {
  CFVModuleHandler h;
  if (!h.ReadModuleList(ListFile().c_str(), 1, 1)) state.SkipWithError("read");
  for (auto _ : state)
    if (!h.WriteModuleList(OutFile().c_str(), 1)) state.SkipWithError("write");
}

}  // namespace

int main(int argc, char** argv) {
  FVersion_SetQuietCallbacks();
  MakeList();
  using TCase = std::pair<const char*, void (*)(benchmark::State&)>;
  rapidjson::StringBuffer text;
  WriteJsonText(g_Rows, text);
  if (!WriteReplacing(JsonFile(), text.GetString(), text.GetSize())) std::abort();
  for (const TCase& c : {TCase{"read/rapidjson", ReadJson}, TCase{"read/kcbl", ReadKcbl},
                         TCase{"read/ostrel_modulelist", ReadModuleList}, TCase{"write/rapidjson", WriteJson},
                         TCase{"write/kcbl", SaveKcbl}, TCase{"write/ostrel_modulelist", WriteModuleList}})
    benchmark::RegisterBenchmark(c.first, c.second)->Unit(benchmark::kMillisecond);
  CRatioReporter reporter("rapidjson", "<= 3.0, RapidJSON over the same records");
  reporter.AddBaseline("kcbl", "the KCBL file work alone, our own code (reported)");
  xRunRatioBenchmarks(argc, argv, reporter);
  std::remove(ListFile().c_str());
  std::remove(OutFile().c_str());
  std::remove(JsonFile().c_str());
  std::remove(JsonOutFile().c_str());
  rmdir(Folder().c_str());
  return 0;
}
