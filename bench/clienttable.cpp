// One frame of a game table with both halves in this process (the server's handler, then a seated
// client's), five seats, rounds running with a bet every round, on a hand-driven clock; against
// the same records written as JSON with RapidJSON, handed over through std::deque queues of
// strings and parsed and read again (an independent peer of the traffic alone, so a floor: the
// frame also runs both tables; its absolute budget is 1 ms). Beside them the bare traffic through
// our own nodes: the same records built on server-side nodes, sent, received on the client's
// nodes and read item by item, without the tables (reported).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "../fuzz/dummyhalves.h"
#include "benchglobals.h"
#include "common/database/stovaconn.h"
#include "keptjson.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "ratioreporter.h"

namespace {
using namespace dummyhalves;

uint32_t g_Now = 1000;
uint32_t BenchNow() { return g_Now; }
void BenchSleep(uint32_t ms) { g_Now += ms; }

// The process once: globals, the library, a working folder with the scripts and the database.
bool Process() {
  static const bool ready = [] {
    // In memory where the machine has it: the server half's database commits each round, and a
    // disk's flush would measure the disk.
    static std::string path = access("/dev/shm", W_OK) == 0 ? "/dev/shm/bench_clienttableXXXXXX"
                                                            : "/tmp/bench_clienttableXXXXXX";
    if (!mkdtemp(path.data()) || chdir(path.c_str()) != 0) return false;
    atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    });
    PlatformSetClock(BenchNow);
    PlatformSetSleep(BenchSleep);
    PlatformSetDisplay(PlatformHeadlessDisplay());
    if (MakeBenchGlobals() != 1 || xInit() != 1 || xCommStartup(glb, sglb) != 1) return false;
    std::filesystem::create_directories("xrs");
    std::filesystem::copy_file(std::string(VORRIN_DIST_DIR) + "/xrs/tablecommon.xrs", "xrs/tablecommon.xrs");
    std::filesystem::copy_file(std::string(VORRIN_DIST_DIR) + "/xrs/message.xrs", "xrs/message.xrs");
    FILE* config = fopen("games.cfg", "w");
    if (!config) return false;
    fputs("serverextrabettime = 1\njoindatatime = 1\nclientcreatetimeout = 60\nclientpresentationwaittimeout = 1\n",
          config);
    fclose(config);
    return true;
  }();
  return ready;
}

struct SPair {
  std::unique_ptr<CServerHalf> m_pServer;
  std::unique_ptr<CClientHalf> m_pClient;

  bool Start() {
    CStovaConn db;
    if (db.Init() != 1) return false;
    c2stovaUser user;
    snprintf(user.m_UserName, sizeof user.m_UserName, "p%u", g_Now);
    user.m_Cash = TStovaMoney("1000000");
    uint32_t id = 0;
    int32_t ok = 0;
    c2stovaTable record;
    record.m_TableId = kTable;
    record.m_TableType = 1;
    uint32_t tableId = 0;
    db.DeleteTable(kTable, ok);
    if (db.CreateUser(&user, id, "", "", "", "", "", "EN", "", ok) != 1 || db.CreateTable(&record, 0, tableId, ok) != 1)
      return false;
    db.Exit();
    m_pServer = std::make_unique<CServerHalf>();
    m_pServer->SetReserveId(static_cast<int32_t>(id));
    m_pServer->SetBetTimeout(1);
    if (m_pServer->InitTable(static_cast<int32_t>(kTable), 0, 0, 0, 0) != 1) return false;
    m_pClient = std::make_unique<CClientHalf>();
    m_pClient->SetPlayerId(static_cast<int32_t>(id));
    m_pClient->SetUserName(user.m_UserName);
    if (m_pClient->InitTable(static_cast<int32_t>(kTable), 0, 0, 0, 0) != 1) return false;
    for (int i = 0; i < 3000 && !(m_pClient->HaveSlot() && m_pClient->AllocStatusDataAvailable()); ++i)
      if (!Frame()) return false;
    return m_pClient->HaveSlot();
  }
  ~SPair() {
    if (m_pClient) m_pClient->ExitTable();
    if (m_pServer) m_pServer->ExitTable();
  }
  bool Frame() {
    g_Now += 20;
    xHandler();
    return m_pServer->ServerHandler() && m_pClient->ClientHandler();
  }
};

void BM_TablesFrame(benchmark::State& state) {
  if (!Process()) return state.SkipWithError("no process");
  SPair pair;
  if (!pair.Start()) return state.SkipWithError("not seated");
  // Into the rhythm of the rounds first.
  for (int i = 0; i < 500; ++i) pair.Frame();
  for (auto _ : state)
    if (!pair.Frame()) return state.SkipWithError("the table ended");
}
BENCHMARK(BM_TablesFrame)->Name("Frame_FiveSeatRound/ostrel")->Unit(benchmark::kMicrosecond);

// The bare road: per frame a seat-status record, a player-node record with money, thoughts and
// ids of five seats, and a state change, each built, sent, received and read.
void BM_BareFrame(benchmark::State& state) {
  if (!Process()) return state.SkipWithError("no process");
  const char* suffixes[] = {TABLE_NODE_SLOTSTATUS, TABLE_NODE_PLAYER, TABLE_NODE_TABLE};
  std::unique_ptr<CCommNode> servers[3], clients[3];
  for (int i = 0; i < 3; ++i) {
    servers[i] = std::make_unique<CCommNode>();
    clients[i] = std::make_unique<CCommNode>();
    servers[i]->SetLog(0);
    clients[i]->SetLog(0);
    servers[i]->SetId(0);
    clients[i]->SetId(0);
    servers[i]->SetName("Bare", suffixes[i], kTable, 0, 0);
    clients[i]->SetName("Bare", suffixes[i], kTable, 0, 0);
    servers[i]->SetObjName("Bare", TABLE_SUBTYPE_SERVER);
    clients[i]->SetObjName("Bare", TABLE_SUBTYPE_CLIENT);
    if (!servers[i]->InitCommNode(CNODE_SERVER) || !clients[i]->InitCommNode(CNODE_CLIENT))
      return state.SkipWithError("no nodes");
  }
  int64_t read = 0;
  for (auto _ : state) {
    CCommNode& status = *servers[0];
    status.SendInit();
    status.NewItem(TABLE_MSG_SLOTALLOCSTATUS, KEND);
    for (int32_t s = 0; s < kSeats; ++s) status.NewItem(TABLE_ITEM_SLOTSTATUS, KLONG, s == 2 ? 1 : 0, KEND);
    status.SendKCBLPacket();
    CCommNode& player = *servers[1];
    player.SendInit();
    CTableBase::SendEnterPrivatePlayerData(&player, 0, 0, TABLE_CHUNK_PLNODE);
    for (const char* marker : {TABLE_PL_MONEY, TABLE_PL_THINK, TABLE_PL_PLAYERIDS}) {
      player.NewItem(marker, KEND);
      for (int32_t s = 0; s < kSeats; ++s) player.NewItem(TABLE_PL_DATA, KLONG, s * 10, KEND);
    }
    CTableBase::SendExitPrivatePlayerData(&player);
    player.SendKCBLPacket();
    CCommNode& table = *servers[2];
    table.SendInit();
    table.NewItem(TABLE_MSG_CHANGECLIENTSTATE, KLONG, 2, KEND);
    table.SendKCBLPacket();
    for (auto& node : clients)
      while (node->IsDataAvailable() && node->RecvKCBLPacket()) {
        CKCBL& record = node->m_RecvKCBL;
        record.MainChunk();
        record.FirstItem();
        int32_t seat = -1, id = 0;
        if (CTableBase::RecvEnterPrivatePlayerData(node.get(), seat, id, TABLE_CHUNK_PLNODE) && seat != -1) {
          for (record.FirstItem(); record.ItemExists(); record.NextItem(0)) {
            int32_t value = 0;
            if (record.GetItem(nullptr, KLONG, &value, KEND)) read += value;
          }
          CTableBase::RecvExitPrivatePlayerData(node.get());
        } else {
          for (; record.ItemExists(); record.NextItem(0)) {
            int32_t value = 0;
            if (record.GetItem(nullptr, KLONG, &value, KEND)) read += value;
          }
        }
        node->RecvKCBLFree();
      }
  }
  benchmark::DoNotOptimize(read);
}
BENCHMARK(BM_BareFrame)->Name("Frame_FiveSeatRound/bare")->Unit(benchmark::kMicrosecond);

// The same three records a frame as JSON: the seat statuses, the private player chunk with money,
// thoughts and ids of five seats, and the state change, each written, queued, parsed and read. The
// writer's buffer and the document's pools are kept from record to record, as our nodes keep theirs.
void BM_JsonFrame(benchmark::State& state) {
  std::deque<std::string> queues[3];
  using TWriter = rapidjson::Writer<rapidjson::StringBuffer>;
  rapidjson::StringBuffer out;
  TWriter writer(out);
  CKeptJsonDocument kept;
  const auto send = [&](std::deque<std::string>& queue, auto&& body) {
    out.Clear();
    writer.Reset(out);
    writer.StartObject();
    body(writer);
    writer.EndObject();
    queue.emplace_back(out.GetString(), out.GetSize());
  };
  int64_t read = 0;
  for (auto _ : state) {
    send(queues[0], [](TWriter& w) {
      w.Key(TABLE_MSG_SLOTALLOCSTATUS);
      w.Null();
      w.Key(TABLE_ITEM_SLOTSTATUS);
      w.StartArray();
      for (int32_t s = 0; s < kSeats; ++s) w.Int(s == 2 ? 1 : 0);
      w.EndArray();
    });
    send(queues[1], [](TWriter& w) {
      w.Key(TABLE_CHUNK_PLNODE);
      w.StartObject();
      w.Key("Seat");
      w.Int(0);
      w.Key("Id");
      w.Int(0);
      for (const char* marker : {TABLE_PL_MONEY, TABLE_PL_THINK, TABLE_PL_PLAYERIDS}) {
        w.Key(marker);
        w.StartArray();
        for (int32_t s = 0; s < kSeats; ++s) w.Int(s * 10);
        w.EndArray();
      }
      w.EndObject();
    });
    send(queues[2], [](TWriter& w) {
      w.Key(TABLE_MSG_CHANGECLIENTSTATE);
      w.Int(2);
    });
    for (auto& queue : queues)
      while (!queue.empty()) {
        const auto& record = kept.Parse(queue.front().c_str(), queue.front().size());
        queue.pop_front();
        if (!record.IsObject()) return state.SkipWithError("a record did not parse");
        const auto readValues = [&read](const rapidjson::Value& object, const auto& self) -> void {
          for (const auto& item : object.GetObject()) {
            if (item.value.IsInt()) read += item.value.GetInt();
            if (item.value.IsArray())
              for (const auto& v : item.value.GetArray()) read += v.GetInt();
            if (item.value.IsObject()) self(item.value, self);
          }
        };
        readValues(record, readValues);
      }
  }
  benchmark::DoNotOptimize(read);
}
BENCHMARK(BM_JsonFrame)->Name("Frame_FiveSeatRound/rapidjson")->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  CRatioReporter reporter("rapidjson", "the records alone through RapidJSON, a floor (reported)");
  reporter.AddBaseline("bare", "<= 2, the records alone through our own nodes");
  reporter.AddBudget("Frame_FiveSeatRound/ostrel", 1e-3);
  return xRunRatioBenchmarks(argc, argv, reporter);
}
