// The poker table list with 1,000 and 5,000 tables, 10 count changes per frame, in two pairs run
// side by side:
//   Sort<N>    the list's own stable sort of its linked records against std::stable_sort over a
//              vector of pointers with the same comparison (goal: within 2x);
//   Frame<N>   a frame of the window (10 count messages taken, sorted, the changed rows filled)
//              against the same frame with every row made anew (goal: at most 0.25x at 5,000).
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
      t.m_pNext = i + 1 < count ? &m_Records[static_cast<size_t>(i + 1)] : nullptr;
      t.m_pPrev = i ? &m_Records[static_cast<size_t>(i - 1)] : nullptr;
    }
    m_pHead = &m_Records[0];
    SPokerSort sort;
    PokerSortOfButton(904, sort);  // seated, then the list as it stands
    m_Order = CPokerTableOrder(sort, false);
  }
  // The frame's changes: the same stream of counts for both sides.
  void Change() {
    for (int32_t n = 0; n < kChangesPerFrame; ++n) {
      TPokerTable& t = m_Records[m_Random() % m_Records.size()];
      t.m_Seated = static_cast<int32_t>(m_Random() % 11);
    }
  }
  void SortList() { m_pHead = SortPokerTables(m_pHead, m_Order, nullptr); }
  void SortVector() { std::stable_sort(m_Pointers.begin(), m_Pointers.end(), m_Order); }
  const TPokerTable* Head() const { return m_pHead; }
  const TPokerTable* First() const { return m_Pointers.front(); }

 private:
  std::vector<TPokerTable> m_Records;
  std::vector<TPokerTable*> m_Pointers;
  TPokerTable* m_pHead = nullptr;
  CPokerTableOrder m_Order;
  std::mt19937 m_Random;
};

template <int32_t N>
void SortList(benchmark::State& state) {
  CSortStage stage(N);
  for (auto _ : state) {
    stage.Change();
    stage.SortList();
    benchmark::DoNotOptimize(stage.Head());
  }
}

template <int32_t N>
void SortVector(benchmark::State& state) {
  CSortStage stage(N);
  for (auto _ : state) {
    stage.Change();
    stage.SortVector();
    benchmark::DoNotOptimize(stage.First());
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
  // Ten count messages as the link takes them, then the window's frame.
  void Frame() {
    for (int32_t n = 0; n < kChangesPerFrame; ++n) {
      const int32_t id = TableIdOf(static_cast<int32_t>(m_Random() % m_Count));
      Take(CFakePoker::CountsRecord(id, static_cast<int32_t>(m_Random() % 11), static_cast<int32_t>(m_Random() % 4)));
    }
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
  for (auto _ : state) stage.Frame();
}
template <int32_t N>
void FrameChangedRows(benchmark::State& state) {
  ListFrame(state, N, true);
}
template <int32_t N>
void FrameAllRows(benchmark::State& state) {
  ListFrame(state, N, false);
}

}  // namespace

BENCHMARK(SortVector<1000>)->Name("Sort1000/stable_sort");
BENCHMARK(SortList<1000>)->Name("Sort1000/ostrel");
BENCHMARK(SortVector<5000>)->Name("Sort5000/stable_sort");
BENCHMARK(SortList<5000>)->Name("Sort5000/ostrel");
BENCHMARK(FrameAllRows<1000>)->Name("Frame1000/full")->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameChangedRows<1000>)->Name("Frame1000/ostrel")->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameAllRows<5000>)->Name("Frame5000/full")->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameChangedRows<5000>)->Name("Frame5000/ostrel")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  CRatioReporter reporter("stable_sort", "the list's sort within 2x of std::stable_sort");
  reporter.AddBaseline("full", "a frame at most 0.25x of the full rebuild at 5,000 tables");
  return xRunRepeatedBenchmarks(argc, argv, &reporter);
}
