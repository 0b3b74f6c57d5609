// The lobby's table list reading records off the info node's snooped path: ours (an index by table
// id beside the list order) beside an independent peer, the same records written as JSON, handed
// over through a std::deque of strings, parsed with RapidJSON and kept in a std::unordered_map by
// table id with an order std::vector ("rapidjson_map"). Reported beside them: the list as first
// written (a linked list searched from its head for every record, and the free-table search that
// tries every value from the preferred one up: "literal") and our record reading over the
// standard containers ("map"). Cases:
//   Transfer    a "TblLst" and 5,000 "Table" records;
//   Updates<N>  at 100, 1,000 and 10,000 tables (10x steps): 60 simulated seconds of 50 "Seats"
//               records and one announcement a second (the time per iteration is that of 3,060
//               records);
//   FindFree    the free-table search over 5,000 tables with setting values up to 100,000.
// Goals: per record at 10,000 tables within 1.2x of 100 tables; within 1.5x of RapidJSON's map;
// the search at least 100x faster than the value loop, with the same answer.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "casino/lobby/tablelist.h"
#include "casino/lobby/tablerecord.h"
#include "ostrel/base/types.h"
#include "ostrel/containers/llist.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "keptjson.h"
#include "ostrelcomm/commnode.h"
#include "ratioreporter.h"

namespace {

constexpr int32_t kGameBase = 1020000;
constexpr int32_t kSeats = 5;
constexpr int32_t kSeconds = 60;
constexpr int32_t kSeatsPerSecond = 50;

// Globals, the library and the two ends of the info node for the life of one benchmark.
class CInfoNodes {
 public:
  CInfoNodes() : m_Globals(0) {
    m_pSavedGlb = glb;
    m_pSavedSglb = sglb;
    xCommStartup(&m_Globals, &m_SysGlobals);
    for (CCommNode* node : {&m_Client, &m_Server}) {
      node->SetId(9);
      node->SetName("InfoNode");
    }
    m_Client.InitCommNode(CNODE_CLIENT);
    m_Server.InitCommNode(CNODE_SERVER);
  }
  ~CInfoNodes() {
    m_Client.ExitCommNode();
    m_Server.ExitCommNode();
    xCommClosedown();
    delete glb->m_pNodeList;
    glb = m_pSavedGlb;
    sglb = m_pSavedSglb;
  }
  void Push(const std::string& record) {
    m_Server.SendInit();
    m_Server.SendPacket(record.data(), static_cast<uint32_t>(record.size()));
  }
  void DrainServer() {
    void* data = nullptr;
    uint32_t size = 0;
    while (m_Server.NumWaitingPackets() && m_Server.RecvPacket(data, size)) {
      xFree(data);
      m_Server.RecvFree();
    }
  }
  CCommNode m_Client;
  CCommNode m_Server;

 private:
  SGlobals m_Globals;
  SSysGlobals m_SysGlobals;
  SGlobals* m_pSavedGlb;
  SSysGlobals* m_pSavedSglb;
};

std::string TableText(int32_t id, int32_t state, int32_t value, int32_t taken) {
  std::string text = "Table = " + std::to_string(id) + ", " + std::to_string(state) + "\nOpt = 0, 0, " +
                     std::to_string(value) + ", 2, 5, 500, 0, 0, 0\n";
  for (int32_t seat = 0; seat < kSeats; ++seat)
    text += seat < taken ? "S = 1, " + std::to_string(id % 10000 * 10 + seat) + "\nN = \"Player " +
                               std::to_string(seat) + "\"\n"
                         : "S = 0, 0\n";
  return text;
}

std::string SeatsText(int32_t id, int32_t taken) {
  std::string text = TableText(id, 1, 0, taken);
  return "Seats = " + std::to_string(id) + text.substr(text.find("\nS ="));
}

// The transfer of n tables: setting 0 random up to 100,000, most tables full.
std::vector<std::string> TransferRecords(int32_t n) {
  std::mt19937 random(140);
  std::vector<std::string> records{"TblLst = " + std::to_string(n) + ", 0\n"};
  for (int32_t i = 1; i <= n; ++i)
    records.push_back(TableText(kGameBase + i, 1, static_cast<int32_t>(random() % 100001),
                                random() % 10 == 0 ? static_cast<int32_t>(random() % kSeats) : kSeats));
  return records;
}

// A minute of updates over n tables; the announced tables follow the last one.
std::vector<std::string> UpdateRecords(int32_t n) {
  std::mt19937 random(141);
  std::vector<std::string> records;
  for (int32_t second = 0; second < kSeconds; ++second) {
    for (int32_t i = 0; i < kSeatsPerSecond; ++i)
      records.push_back(SeatsText(kGameBase + 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(n)),
                                  static_cast<int32_t>(random() % (kSeats + 1))));
    records.push_back(TableText(kGameBase + n + 1 + second, 3, 7, 1));
  }
  return records;
}

// ---- the two other stores, read as the list reads ----

// The list as first written: one linked list, searched from its head.
class CLiteralStore {
 public:
  ~CLiteralStore() { Clear(); }
  TableListEntry* Find(int32_t id) {
    for (int16_t more = m_List.First(); more; more = m_List.Next()) {
      auto* entry = static_cast<TableListEntry*>(m_List.Get());
      if (entry->m_TableId == id) return entry;
    }
    return nullptr;
  }
  void Add(std::unique_ptr<TableListEntry> entry) { m_List.InsertLast(entry.release()); }
  void Clear() {
    for (int16_t more = m_List.First(); more; more = m_List.Next()) delete static_cast<TableListEntry*>(m_List.Get());
    m_List.KillAll();
  }
  // Every value from the preferred one up to the largest, each over the whole list.
  TableListEntry* FindFree(size_t index, int32_t preferred) {
    int32_t largest = INT32_MIN;
    for (int16_t more = m_List.First(); more; more = m_List.Next())
      largest = std::max(largest, static_cast<TableListEntry*>(m_List.Get())->m_Settings[index]);
    for (int64_t v = preferred; v <= largest; ++v)
      for (int16_t more = m_List.First(); more; more = m_List.Next()) {
        auto* entry = static_cast<TableListEntry*>(m_List.Get());
        if (!entry->IsFull() && entry->m_Settings[index] == v) return entry;
      }
    return nullptr;
  }

 private:
  CLList m_List;
};

class CMapStore {
 public:
  TableListEntry* Find(int32_t id) {
    const auto found = m_ById.find(id);
    return found == m_ById.end() ? nullptr : found->second.get();
  }
  void Add(std::unique_ptr<TableListEntry> entry) {
    m_Order.push_back(entry.get());
    m_ById.emplace(entry->m_TableId, std::move(entry));
  }
  void Clear() {
    m_Order.clear();
    m_ById.clear();
  }
  TableListEntry* FindFree(size_t index, int32_t preferred) {
    TableListEntry* best = nullptr;
    for (TableListEntry* e : m_Order)
      if (e->m_Settings[index] >= preferred && (!best || e->m_Settings[index] < best->m_Settings[index]) && !e->IsFull())
        best = e;
    return best;
  }

 private:
  std::unordered_map<int32_t, std::unique_ptr<TableListEntry>> m_ById;
  std::vector<TableListEntry*> m_Order;
};

// One snooped record into a store, in the list's steps: "NumDefinedTables", "TblLst", "Table"
// (added while a transfer runs or when announced), else "Seats".
template <class Store>
void ReadSnooped(CCommNode& node, Store& store, int32_t& toCome) {
  if (!node.SnoopIsDataAvailable() || !node.SnoopRecvKCBLPacket()) return;
  CKCBL& r = node.m_RecvKCBL;
  const int32_t restart = r.RestartMode(0);
  const uint32_t items = xTableRecordItems(r);
  int32_t id = 0, state = 0, kind = 0;
  uint32_t defined = 0;
  if (items & TABLE_ITEM_DEFINED_TABLES) {
    r.MainChunk();
    if (r.FirstItem() && r.FindItem("NumDefinedTables")) r.GetItem(nullptr, KLONG, &id, KULONG, &defined, KEND);
  }
  if (items & TABLE_ITEM_LIST_START) {
    r.MainChunk();
    if (r.FirstItem() && r.FindItem("TblLst") && r.GetItem(nullptr, KLONG, &toCome, KLONG, &kind, KEND)) store.Clear();
  }
  r.MainChunk();
  if ((items & TABLE_ITEM_TABLE) && r.FirstItem() && r.FindItem("Table") &&
      r.GetItem(nullptr, KLONG, &id, KLONG, &state, KEND)) {
    if (state == TABLE_STATE_ANNOUNCED && toCome == 0) toCome = 1;
    TableListEntry* entry = store.Find(id);
    std::unique_ptr<TableListEntry> fresh;
    if (!entry && toCome > 0) {
      fresh = std::make_unique<TableListEntry>(kSeats, 1);
      entry = fresh.get();
    }
    if (entry) {
      entry->m_TableId = id;
      entry->m_TableState = state;
      if (xReadTableOptions(r, *entry) && xReadTableSeats(r, *entry)) {
        if (fresh) store.Add(std::move(fresh));
        if (toCome > 0) --toCome;
      }
    }
  } else if (items & TABLE_ITEM_SEATS) {
    r.MainChunk();
    if (r.FirstItem() && r.FindItem("Seats") && r.GetItem(nullptr, KLONG, &id, KEND))
      if (TableListEntry* entry = store.Find(id)) xReadTableSeats(r, *entry);
  }
  r.RestartMode(restart);
  node.SnoopDeletePacket();
  node.SnoopFreeKCBL();
}

// ---- the forms ----

// Each form: made on the nodes, then fed records one a frame.
struct SOurs {
  explicit SOurs(CInfoNodes& nodes) {
    list.Init(&nodes.m_Client, kGameBase, kSeats, 1, 0, 7, TABLE_KIND_PUBLIC, 0);
    nodes.DrainServer();
  }
  void Read(CInfoNodes&) { list.ReadSnoopedPacket(); }
  TableListEntry* FindFree(int32_t preferred) {
    list.SetPreferredSetting(0, preferred);
    return list.FindFreeTable();
  }
  TableList list;
};

template <class Store>
struct SOther {
  explicit SOther(CInfoNodes& nodes) { nodes.m_Client.SnoopSetSnooping(1); }
  void Read(CInfoNodes& nodes) { ReadSnooped(nodes.m_Client, store, toCome); }
  TableListEntry* FindFree(int32_t preferred) { return store.FindFree(0, preferred); }
  Store store;
  int32_t toCome = 0;
};
using SLiteral = SOther<CLiteralStore>;
using SMap = SOther<CMapStore>;

template <class Form>
void Feed(CInfoNodes& nodes, Form& form, const std::vector<std::string>& records) {
  for (const std::string& record : records) {
    nodes.Push(record);
    form.Read(nodes);
  }
  if (nodes.m_Client.NumWaitingPackets()) abort();
}

template <class Form, int32_t N>
void Transfer(benchmark::State& state) {
  CInfoNodes nodes;
  Form form(nodes);
  const std::vector<std::string> records = TransferRecords(N);
  for (auto _ : state) Feed(nodes, form, records);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}

// The answer of every form is checked against the value loop's, once.
template <class Form>
void FindFree(benchmark::State& state) {
  constexpr int32_t kPreferred = 0;
  CInfoNodes nodes;
  Form form(nodes);
  const std::vector<std::string> records = TransferRecords(5000);
  Feed(nodes, form, records);
  SLiteral oracle(nodes);
  Feed(nodes, oracle, records);
  const TableListEntry* expected = oracle.FindFree(kPreferred);
  const TableListEntry* answer = form.FindFree(kPreferred);
  if (!expected || !answer || answer->m_TableId != expected->m_TableId) {
    state.SkipWithError("not the value loop's answer");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(form.FindFree(kPreferred));
}

// ---- the independent peer: the same records as JSON, RapidJSON and the standard containers ----

// A table as the peer keeps it.
struct SJsonTable {
  int32_t m_State = 0;
  std::vector<int32_t> m_Options;
  std::vector<std::pair<int32_t, int32_t>> m_Seats;  // state, player id
  std::vector<std::string> m_Names;
};

// The KCBL record's items as one JSON object: each item's values an array, seats in order.
std::string AsJson(const std::string& record) {
  std::string json = "{";
  std::string seats, names;
  size_t at = 0;
  while (at < record.size()) {
    const size_t end = record.find('\n', at);
    const std::string line = record.substr(at, end - at);
    at = end == std::string::npos ? record.size() : end + 1;
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), values = line.substr(eq + 3);
    if (key == "S")
      seats += (seats.empty() ? "[" : ",[") + values + "]";
    else if (key == "N")
      names += (names.empty() ? "" : ",") + values;
    else
      json += (json.size() > 1 ? ",\"" : "\"") + key + "\":[" + values + "]";
  }
  if (!seats.empty()) json += ",\"S\":[" + seats + "],\"N\":[" + names + "]";
  return json + "}";
}

// Its document's pools are kept from record to record, as our list reads every record into the
// one record its node keeps.
struct SJsonPeer {
  explicit SJsonPeer(CInfoNodes&) {}
  std::deque<std::string> queue;
  std::unordered_map<int32_t, SJsonTable> byId;
  std::vector<int32_t> order;
  int32_t toCome = 0;
  CKeptJsonDocument kept;

  void Push(const std::string& json) { queue.push_back(json); }
  void Read() {
    const auto& d = kept.Parse(queue.front().c_str(), queue.front().size());
    queue.pop_front();
    if (d.HasParseError()) return;
    if (d.HasMember("TblLst")) {
      toCome = d["TblLst"][0].GetInt();
      byId.clear();
      order.clear();
      return;
    }
    const bool table = d.HasMember("Table");
    const auto& head = table ? d["Table"] : d["Seats"];
    const int32_t id = head[0].GetInt();
    auto found = byId.find(id);
    if (table) {
      const int32_t state = head[1].GetInt();
      if (state == TABLE_STATE_ANNOUNCED && toCome == 0) toCome = 1;
      if (found == byId.end()) {
        if (toCome <= 0) return;
        found = byId.emplace(id, SJsonTable{}).first;
        order.push_back(id);
      }
      found->second.m_State = state;
      found->second.m_Options.clear();
      for (const auto& v : d["Opt"].GetArray()) found->second.m_Options.push_back(v.GetInt());
      if (toCome > 0) --toCome;
    } else if (found == byId.end()) {
      return;
    }
    SJsonTable& t = found->second;
    t.m_Seats.clear();
    t.m_Names.clear();
    for (const auto& seat : d["S"].GetArray()) t.m_Seats.emplace_back(seat[0].GetInt(), seat[1].GetInt());
    for (const auto& name : d["N"].GetArray()) t.m_Names.emplace_back(name.GetString(), name.GetStringLength());
  }
};

std::vector<std::string> AsJson(const std::vector<std::string>& records) {
  std::vector<std::string> json;
  for (const std::string& r : records) json.push_back(AsJson(r));
  return json;
}

void FeedJson(SJsonPeer& peer, const std::vector<std::string>& records) {
  for (const std::string& record : records) {
    peer.Push(record);
    peer.Read();
  }
}

void TransferJson(benchmark::State& state) {
  CInfoNodes nodes;
  SJsonPeer peer(nodes);
  const std::vector<std::string> records = AsJson(TransferRecords(5000));
  for (auto _ : state) FeedJson(peer, records);
  if (peer.order.size() != 5000) state.SkipWithError("tables went missing");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}

void UpdatesJson(benchmark::State& state, int32_t n) {
  CInfoNodes nodes;
  SJsonPeer peer(nodes);
  FeedJson(peer, AsJson(TransferRecords(n)));
  const std::vector<std::string> records = AsJson(UpdateRecords(n));
  for (auto _ : state) FeedJson(peer, records);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}

void UpdatesOurs(benchmark::State& state, int32_t n) {
  CInfoNodes nodes;
  SOurs form(nodes);
  Feed(nodes, form, TransferRecords(n));
  const std::vector<std::string> records = UpdateRecords(n);
  for (auto _ : state) Feed(nodes, form, records);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Transfer/ostrel", Transfer<SOurs, 5000>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Transfer/rapidjson_map", TransferJson)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Transfer/literal", Transfer<SLiteral, 5000>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Transfer/map", Transfer<SMap, 5000>)->Unit(benchmark::kMillisecond);
  for (int32_t n : {100, 1000, 10000}) {
    const std::string name = "Updates" + std::to_string(n);
    benchmark::RegisterBenchmark((name + "/ostrel").c_str(), UpdatesOurs, n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/rapidjson_map").c_str(), UpdatesJson, n)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("FindFree/ostrel", FindFree<SOurs>)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("FindFree/literal", FindFree<SLiteral>)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("FindFree/map", FindFree<SMap>)->Unit(benchmark::kMicrosecond);
  CRatioReporter reporter("rapidjson_map", "<= 1.5; Updates10000 within 1.2x of Updates100 per record");
  reporter.AddBaseline("literal", "FindFree <= 0.01");
  reporter.AddBaseline("map", "our reading over the standard containers (reported)");
  return xRunRatioBenchmarks(argc, argv, reporter);
}
