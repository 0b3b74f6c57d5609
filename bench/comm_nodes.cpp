// Nodes in one process (play for fun runs on this path): a client node sends a small KCBL record,
// the server node takes it, reads it and frees it. Measured against the same record written as
// JSON with RapidJSON (1.1.0), handed over through a queued string and parsed again, the peer's
// buffers kept from record to record (goal: within 2x). Then the text cost
// alone: export and import of a ten-item login record against RapidJSON's writer and parser.
// Then one send while the process holds 10,000 other nodes (a table server's time-difference
// nodes, one per player id), beside the same delivery written with the standard library: a
// std::unordered_map from id and name to the receivers' std::deque queues of std::string, holding
// as many entries (goal: within 2x). Prints each ours/peer time ratio at the end.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "keptjson.h"
#include "ostrelcomm/packet.h"
#include "ratioreporter.h"

namespace {

// Globals and the library for the life of one benchmark.
class CCommProcess {
 public:
  CCommProcess() : m_Globals(0) {
    m_pSavedGlb = glb;
    m_pSavedSglb = sglb;
    xCommStartup(&m_Globals, &m_SysGlobals);
  }
  ~CCommProcess() {
    xCommClosedown();
    delete glb->m_pNodeList;
    glb = m_pSavedGlb;
    sglb = m_pSavedSglb;
  }

 private:
  SGlobals m_Globals;
  SSysGlobals m_SysGlobals;
  SGlobals* m_pSavedGlb;
  SSysGlobals* m_pSavedSglb;
};

void StartNode(CCommNode& node, uint32_t type) {
  node.SetId(1);
  node.SetName("Table_7");
  node.InitCommNode(type);
}

// ---- delivery of a small record ----

void DeliverKcbl(benchmark::State& state) {
  CCommProcess process;
  {
    CCommNode client, server;
    StartNode(client, CNODE_CLIENT);
    StartNode(server, CNODE_SERVER);
    int32_t seat = 0;
    char name[32];
    for (auto _ : state) {
      client.SendInit();
      client.NewItem("Bet", KLONG, seat + 1, KSTRING, "player", KEND);
      client.SendKCBLPacket();
      server.RecvKCBLPacket();
      server.m_RecvKCBL.GetItem("Bet", KLONG, &seat, KSTRING, 31, name, KEND);
      server.RecvKCBLFree();
    }
    if (seat != static_cast<int32_t>(state.iterations())) state.SkipWithError("records went missing");
  }
  state.SetItemsProcessed(state.iterations());
}

// The peer keeps its buffers from record to record, as a program that sends many would: the
// writer's buffer, the queued text's string, and the parsed document's pools. The same bytes go
// over and the same fields are read back.
void DeliverJson(benchmark::State& state) {
  std::string queued;  // a queue of one record, its room kept
  int seat = 0;
  char name[32];
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> writer(out);
  CKeptJsonDocument kept;
  for (auto _ : state) {
    out.Clear();
    writer.Reset(out);
    writer.StartObject();
    writer.Key("Bet");
    writer.StartArray();
    writer.Int(seat + 1);
    writer.String("player");
    writer.EndArray();
    writer.EndObject();
    queued.assign(out.GetString(), out.GetSize());
    const auto& doc = kept.Parse(queued.c_str(), queued.size());
    const auto& bet = doc["Bet"];
    seat = bet[0].GetInt();
    // Copied as GetItem copies a text: whole, when it fits.
    const rapidjson::SizeType length = bet[1].GetStringLength();
    if (length < sizeof name) std::memcpy(name, bet[1].GetString(), length + 1);
  }
  if (seat != static_cast<int>(state.iterations()) || std::string(name) != "player")
    state.SkipWithError("records went missing");
  state.SetItemsProcessed(state.iterations());
}

// ---- export and import of a record ----

struct SField {
  const char* key;
  const char* text;
  int32_t number;
};

const SField kLogin[] = {
    {"Login", "player one", 0},     {"Password", "s3cr3t pass", 0}, {"CIN", nullptr, 104233},
    {"Currency", "EUR", 0},         {"Language", "en", 0},          {"IdVer", nullptr, 3},
    {"MachineInfo", "x86 linux", 0}, {"CampaignInfo", "spring-2003", 0}, {"Seat", nullptr, 4},
    {"Balance", nullptr, 125000},
};

void ExportImportKcbl(benchmark::State& state) {
  CKCBL record;
  for (const SField& f : kLogin) {
    if (f.text)
      record.NewItem(f.key, KSTRING, f.text, KEND);
    else
      record.NewItem(f.key, KLONG, f.number, KEND);
  }
  std::vector<char> text;
  CKCBL back;
  size_t bytes = 0;
  for (auto _ : state) {
    int32_t length = 0;
    record.ExportSize(&length);
    text.resize(static_cast<size_t>(length) + 1);
    record.Export(text.data(), length + 1, &length, 0);
    back.Import(text.data(), length);
    bytes += static_cast<size_t>(length);
    benchmark::DoNotOptimize(back.FirstItem());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The writer's buffer and the document's pools kept from record to record, as ours keeps its text
// and its record.
void ExportImportJson(benchmark::State& state) {
  size_t bytes = 0;
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> writer(out);
  CKeptJsonDocument back;
  for (auto _ : state) {
    out.Clear();
    writer.Reset(out);
    writer.StartObject();
    for (const SField& f : kLogin) {
      writer.Key(f.key);
      if (f.text)
        writer.String(f.text);
      else
        writer.Int(f.number);
    }
    writer.EndObject();
    const auto& doc = back.Parse(out.GetString(), out.GetSize());
    bytes += out.GetSize();
    benchmark::DoNotOptimize(doc.MemberCount());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// ---- one send among many registered nodes ----

template <int kRegistered>
void SendAmongNodes(benchmark::State& state) {
  CCommProcess process;
  {
    std::vector<std::unique_ptr<CCommNode>> others;
    for (int id = 1; id < kRegistered - 1; ++id) {
      auto node = std::make_unique<CCommNode>();
      node->SetId(static_cast<uint32_t>(id));
      node->SetName("blackjack:timeDiff_1020");
      node->InitCommNode(CNODE_SERVER);
      others.push_back(std::move(node));
    }
    CCommNode client, server;
    StartNode(client, CNODE_CLIENT);
    StartNode(server, CNODE_SERVER);
    const char payload[] = "RequestTime\n";
    int64_t received = 0;
    for (auto _ : state) {
      client.SendInit();
      client.SendPacket(payload, sizeof payload - 1);
      void* data;
      uint32_t size;
      if (server.RecvPacket(data, size)) {
        ++received;
        xFree(data);
        server.RecvFree();
      }
    }
    if (received != static_cast<int64_t>(state.iterations())) state.SkipWithError("packets went missing");
  }
  state.SetItemsProcessed(state.iterations());
}

// The same send through the standard library: the registry a map from id and name to the queues
// of the nodes registered under them, the payload copied into each receiver's queue and taken out.
void SendAmongStdMap(benchmark::State& state) {
  constexpr int kRegistered = 10000;
  using TQueue = std::deque<std::string>;
  std::vector<std::unique_ptr<TQueue>> queues;
  std::unordered_map<std::string, std::vector<TQueue*>> registry;
  const auto key = [](uint32_t id, const std::string& name) { return std::to_string(id) + '\n' + name; };
  for (int id = 1; id < kRegistered - 1; ++id) {
    queues.push_back(std::make_unique<TQueue>());
    registry[key(static_cast<uint32_t>(id), "blackjack:timeDiff_1020")].push_back(queues.back().get());
  }
  queues.push_back(std::make_unique<TQueue>());
  TQueue* server = queues.back().get();
  registry[key(1, "Table_7")].push_back(server);
  const std::string name = "Table_7";
  const char payload[] = "RequestTime\n";
  int64_t received = 0;
  for (auto _ : state) {
    const auto found = registry.find(key(1, name));
    if (found != registry.end())
      for (TQueue* q : found->second) q->emplace_back(payload, sizeof payload - 1);
    if (!server->empty()) {
      std::string data = std::move(server->front());
      server->pop_front();
      benchmark::DoNotOptimize(data.data());
      ++received;
    }
  }
  if (received != static_cast<int64_t>(state.iterations())) state.SkipWithError("packets went missing");
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(SendAmongNodes<10000>)->Name("Send_AmongRegisteredNodes/ostrel_10000");
BENCHMARK(SendAmongNodes<10>)->Name("Send_AmongRegisteredNodes/ostrel_10");
BENCHMARK(SendAmongStdMap)->Name("Send_AmongRegisteredNodes/std_map");
BENCHMARK(DeliverKcbl)->Name("Deliver_SmallRecord/ostrel");
BENCHMARK(DeliverJson)->Name("Deliver_SmallRecord/rapidjson");
BENCHMARK(ExportImportKcbl)->Name("ExportImport_Login/ostrel");
BENCHMARK(ExportImportJson)->Name("ExportImport_Login/rapidjson");

int main(int argc, char** argv) {
  CRatioReporter reporter("rapidjson", "delivery <= 2 beside RapidJSON with its buffers kept");
  reporter.AddBaseline("std_map", "<= 2, and 10,000 nodes as cheap as 10");
  return xRunRatioBenchmarks(argc, argv, reporter);
}
