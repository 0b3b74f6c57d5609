// The poker table list at 500, 5,000 and 50,000 tables (10x steps), 10 count changes per frame,
// sorted by the seated players (the order reads the counts that change):
//   Sort<N>    the window's sort of its whole list (its record slots sorted stably, the records
//              linked again in their order) against std::stable_sort over a vector of pointers
//              with the same comparison (goal: within 1.2x);
//   Frame<N>   a frame of the window (10 count messages taken off the link, the list in order again, the
//              changed rows filled and every row in its place) against the standard library
//              keeping the same records in order as a program would that changes a few: a
//              std::multiset under the same order, each changed record taken out, changed and put
//              back (no rows: the least that keeping the order costs, reported). Absolute
//              budget: a frame at 50,000 tables under 2 ms.
// The list holds the for-fun tables of several games (a game has at most 999), grouped by game.
// The window runs in a program folder of the tests' kind on the headless screen, with the tests'
// poker script and pictures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "benchglobals.h"
#include "casino/poker/pokerlistwindow.h"
#include "casino/poker/pokerprocess.h"
#include "casino/poker/pokersort.h"
#include "casino/poker/pokertable.h"
#include "casino/startup/appinit.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "platform/display/headless.h"
#include "ratioreporter.h"
#include "support/comm/fakepoker.h"
#include "support/programfolder.h"
#include "support/tempdir.h"
// The tests' paths name the install folder their own way.
#undef VORRIN_DIST_DIR
#include "support/testpaths.h"

namespace {

constexpr int32_t kGame = 1050;
constexpr int32_t kChangesPerFrame = 10;
// A game holds at most 999 tables: the list's tables are the for-fun tables of several games.
constexpr int32_t kTablesPerGame = 999;

int32_t TableIdOf(int32_t index) {
  return (kGame + index / kTablesPerGame) * 1000 + index % kTablesPerGame + 1;
}

SFakePokerTable MakeTable(std::mt19937& random, int32_t index) {
  SFakePokerTable table;
  table.m_Id = TableIdOf(index);
  table.m_ForFun = true;
  table.m_LimitKind = static_cast<int32_t>(random() % 2);
  table.m_LowLimit = 1 << (random() % 6);
  table.m_HighLimit = 2 * table.m_LowLimit;
  table.m_HandsPerHour = 20 + static_cast<double>(random() % 800) / 8;
  table.m_PlayersFlop = static_cast<double>(random() % 400) / 4;
  table.m_AveragePot = std::to_string(random() % 500) + "." + std::to_string(10 + random() % 90);
  table.m_Name = "Table " + std::to_string(random() % 100000);
  table.m_Players.assign(10, {});
  for (uint32_t seat = 0, seated = random() % 11; seat < seated; ++seat) table.m_Players[seat] = {"P", 1};
  return table;
}

// ---- the sort alone ----

// The records as the window keeps them: each in a slot of its own, the list's order as slots, the
// links through the records beside it.
class CSortStage {
 public:
  explicit CSortStage(int32_t count) : m_Records(static_cast<size_t>(count)), m_Random(183) {
    for (int32_t i = 0; i < count; ++i) {
      TPokerTable& t = m_Records[static_cast<size_t>(i)];
      SetPokerTableId(t, kGame * 1000 + i);
      t.m_Seated = static_cast<int32_t>(m_Random() % 11);
      t.m_Waiting = static_cast<int32_t>(m_Random() % 4);
      std::snprintf(t.m_Name, sizeof t.m_Name, "Table %u", static_cast<unsigned>(m_Random() % 100000));
      m_Pointers.push_back(&t);
      m_Slots.push_back(i);
    }
    SPokerSort sort;
    PokerSortOfButton(904, sort);  // seated, then the list as it stands
    m_Order = CPokerTableOrder(sort, false);
    m_pHead = LinkPokerSlots(m_Slots, m_Pointers, nullptr);
  }
  // The frame's changes: the same stream of counts for both sides.
  void Change() {
    for (int32_t n = 0; n < kChangesPerFrame; ++n) {
      TPokerTable& t = m_Records[m_Random() % m_Records.size()];
      t.m_Seated = static_cast<int32_t>(m_Random() % 11);
    }
  }
  // The window's sort of its whole list: its slots sorted, the records linked in their order.
  void SortList() {
    m_Resort.Sort(m_Slots, m_Pointers, m_Order);
    m_pHead = LinkPokerSlots(m_Slots, m_Pointers, nullptr);
  }
  void SortVector() { std::stable_sort(m_Sorted.begin(), m_Sorted.end(), m_Order); }
  // The frame's changes kept in order by a set: each changed record out, changed, back in.
  void StartSet() {
    m_Set = std::multiset<TPokerTable*, CPokerTableOrder>(m_Order);
    for (TPokerTable* t : m_Pointers) m_Places.push_back(m_Set.insert(t));
  }
  void ChangeInSet() {
    for (int32_t n = 0; n < kChangesPerFrame; ++n) {
      const size_t which = m_Random() % m_Records.size();
      m_Set.erase(m_Places[which]);
      m_Records[which].m_Seated = static_cast<int32_t>(m_Random() % 11);
      m_Places[which] = m_Set.insert(&m_Records[which]);
    }
  }
  const TPokerTable* SetFirst() const { return *m_Set.begin(); }
  const TPokerTable* Head() const { return m_pHead; }
  const TPokerTable* First() const { return m_Sorted.front(); }
  void StartVector() { m_Sorted = m_Pointers; }

 private:
  std::vector<TPokerTable> m_Records;
  std::vector<TPokerTable*> m_Pointers, m_Sorted;
  std::vector<int32_t> m_Slots;
  TPokerTable* m_pHead = nullptr;
  CPokerTableOrder m_Order;
  CPokerResort m_Resort;
  std::multiset<TPokerTable*, CPokerTableOrder> m_Set;
  std::vector<std::multiset<TPokerTable*, CPokerTableOrder>::iterator> m_Places;
  std::mt19937 m_Random;
};

void SortList(benchmark::State& state, int32_t n) {
  CSortStage stage(n);
  for (auto _ : state) {
    stage.Change();
    stage.SortList();
    benchmark::DoNotOptimize(stage.Head());
  }
}

void SortVector(benchmark::State& state, int32_t n) {
  CSortStage stage(n);
  stage.StartVector();
  for (auto _ : state) {
    stage.Change();
    stage.SortVector();
    benchmark::DoNotOptimize(stage.First());
  }
}

void ChangeSet(benchmark::State& state, int32_t n) {
  CSortStage stage(n);
  stage.StartSet();
  for (auto _ : state) {
    stage.ChangeInSet();
    benchmark::DoNotOptimize(stage.SetFirst());
  }
}

// ---- the window's frame ----

class CListStage {
 public:
  CListStage(int32_t count, bool reuseRows) : m_Random(5183) {
    m_Folder.Write("xrs/poker.xrs", ReadWholeFile(std::string(VORRIN_SOURCE_DIR) + "/tests/data/poker/poker.xrs"));
    const std::filesystem::path pictures = std::filesystem::path(VorrinTestBuiltDataDir()) / "poker" / "pictures";
    for (const auto& e : std::filesystem::directory_iterator(pictures))
      m_Folder.Write("pictures/poker/" + e.path().filename().string(), ReadWholeFile(e.path().string()));
    setenv("XDG_CONFIG_HOME", m_Folder.ConfigHome().c_str(), 1);
    setenv("XDG_DATA_HOME", m_Folder.DataHome().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", m_Folder.RuntimeDir().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    m_pWorkingDir = std::make_unique<CWorkingDir>(m_Folder.Path());
    PlatformHeadless()->Reset();
    PlatformSetDisplay(PlatformHeadlessDisplay());
    m_Ok = MakeBenchGlobals() == 1 && InitApplication(0, nullptr) == 1 && Build(count, reuseRows);
  }
  ~CListStage() {
    m_pWindow.reset();
    m_pLink.reset();
    ExitApplication();
    FreeBenchGlobals();
    PlatformSetDisplay(nullptr);
  }
  bool Ok() const { return m_Ok; }
  // Ten count messages as the link takes them (untimed: the link's work, not the window's),
  // then the window's frame.
  void Frame(benchmark::State& state) {
    state.PauseTiming();
    for (int32_t n = 0; n < kChangesPerFrame; ++n) {
      const int32_t id = TableIdOf(static_cast<int32_t>(m_Random() % m_Count));
      Take(CFakePoker::CountsRecord(id, static_cast<int32_t>(m_Random() % 11), static_cast<int32_t>(m_Random() % 4)));
    }
    state.ResumeTiming();
    m_pWindow->Handler();
  }

 private:
  bool Build(int32_t count, bool reuseRows) {
    m_Count = count;
    m_Game.SetModName("Poker");
    m_Game.SetRespath("xrs/poker.xrs");
    m_Game.SetGameid(kGame * 1000);
    m_pLink = std::make_unique<CPokerProcess>();
    m_pLink->Init(nullptr, 10);
    m_pLink->SetListQueue(1);
    m_pWindow = std::make_unique<CPokerListWindow>(
        SPokerWindowLinks{m_pLink.get(), &m_Command, &m_Current, POKER_FORFUN_FILTER, nullptr});
    if (!m_pWindow->Create(&m_Game)) return false;
    for (int32_t game = 0; game * kTablesPerGame < count; ++game) m_pWindow->AddForFunGame((kGame + game) * 1000);
    m_pWindow->SetRowReuse(reuseRows);
    m_pWindow->SortBy(904);
    for (int32_t i = 0; i < count; ++i) Take(CFakePoker::TableRecord(MakeTable(m_Random, i)));
    m_pWindow->Handler();
    return m_pWindow->GetCount() == count;
  }
  void Take(const std::string& text) {
    CKCBL record;
    if (record.Import(text.c_str(), static_cast<int32_t>(text.size())) && record.MainChunk() && record.FirstItem())
      m_pLink->ParseRecord(record);
  }

  CProgramFolder m_Folder;
  std::unique_ptr<CWorkingDir> m_pWorkingDir;
  GamestxtCFVModule m_Game;
  std::unique_ptr<CPokerProcess> m_pLink;
  std::unique_ptr<CPokerListWindow> m_pWindow;
  int32_t m_Command = 6;
  TPokerTable m_Current;
  int32_t m_Count = 0;
  std::mt19937 m_Random;
  bool m_Ok = false;
};

void ListFrame(benchmark::State& state, int32_t count, bool reuseRows) {
  CListStage stage(count, reuseRows);
  if (!stage.Ok()) {
    state.SkipWithError("the list window could not be built");
    return;
  }
  for (auto _ : state) stage.Frame(state);
}
void FrameChangedRows(benchmark::State& state, int32_t n) { ListFrame(state, n, true); }

}  // namespace

int main(int argc, char** argv) {
  for (int32_t n : {500, 5000, 50000}) {
    const std::string sort = "Sort" + std::to_string(n), frame = "Frame" + std::to_string(n);
    const auto each = [n](auto body) { return [n, body](benchmark::State& state) { body(state, n); }; };
    benchmark::RegisterBenchmark((sort + "/stable_sort").c_str(), each(SortVector))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((sort + "/ostrel").c_str(), each(SortList))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((frame + "/multiset").c_str(), each(ChangeSet))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((frame + "/ostrel").c_str(), each(FrameChangedRows))->Unit(benchmark::kMicrosecond);
  }
  CRatioReporter reporter("stable_sort", "the sort within 1.2x");
  reporter.AddBaseline("multiset", "a frame beside a std::multiset kept in order through the same changes (reported)");
  reporter.AddBudget("Frame50000/ostrel", 2e-3);
  return xRunRepeatedBenchmarks(argc, argv, &reporter);
}
