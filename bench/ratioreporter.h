// Console output plus, at the end, the time of each "<case>/ostrel[_<mode>][/<args>]" over the time of
// "<case>/<baseline>[/<args>]", a repetition's "_mean" or "_median" matched on both sides; one table per
// baseline, each ratio of the real (wall-clock) times and of the CPU times of the benchmark's
// thread. A baseline may itself be one of our cases ("ostrel_<mode>"): our other cases are then
// set beside it. Where the peer is only a floor (a blit, a copy), the case also has an absolute
// budget: its time is printed against it, met or missed.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  CRatioReporter(std::string baseline, std::string goal) {
    AddBaseline(std::move(baseline), std::move(goal));
  }
  void AddBaseline(std::string baseline, std::string goal) {
    m_Baselines.emplace_back(std::move(baseline), std::move(goal));
  }
  // The cases whose name begins with prefix must each take at most seconds.
  void AddBudget(std::string prefix, double seconds) { m_Budgets.emplace_back(std::move(prefix), seconds); }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // In seconds: the two sides of a ratio may print in different units.
    for (const Run& run : runs) {
      const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      m_Times[run.benchmark_name()] = {run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [baseline, goal] : m_Baselines) PrintRatios(baseline, goal);
    PrintBudgets();
  }

 private:
  struct STimes {
    double m_Real = 0, m_Cpu = 0;
  };

  void PrintRatios(const std::string& baseline, const std::string& goal) const {
    std::printf("\nratio ours/%s (lower is better, goal %s):   real    cpu\n", baseline.c_str(), goal.c_str());
    for (const auto& [name, time] : m_Times) {
      const size_t slash = name.find('/');
      if (slash == std::string::npos || name.compare(slash + 1, 6, "ostrel") != 0) continue;
      if (name.compare(slash + 1, baseline.size(), baseline) == 0) continue;  // the baseline itself
      std::string aggregate;
      for (const char* a : {"_mean", "_median", "_stddev", "_cv"})
        if (name.size() > std::char_traits<char>::length(a) &&
            name.compare(name.size() - std::char_traits<char>::length(a), std::string::npos, a) == 0)
          aggregate = a;
      if (aggregate == "_stddev" || aggregate == "_cv") continue;
      // Benchmarks timed by the wall clock or by hand carry "/real_time" or "/manual_time" on both
      // sides.
      const std::string bare = name.substr(0, name.size() - aggregate.size());
      std::string timing;
      for (const std::string suffix : {"/real_time", "/manual_time"})
        if (bare.size() > suffix.size() && bare.compare(bare.size() - suffix.size(), suffix.size(), suffix) == 0)
          timing = suffix;
      auto base = m_Times.find(name.substr(0, slash + 1) + baseline + timing + aggregate);
      // Else a case registered with arguments: "<case>/ostrel/<args>" over "<case>/<baseline>/<args>".
      const size_t args = bare.find('/', slash + 1);
      if (base == m_Times.end() && args != std::string::npos)
        base = m_Times.find(name.substr(0, slash + 1) + baseline + bare.substr(args) + aggregate);
      if (base != m_Times.end() && base->second.m_Real > 0)
        std::printf("  %-34s %6.2f %6.2f\n", name.c_str(), time.m_Real / base->second.m_Real,
                    base->second.m_Cpu > 0 ? time.m_Cpu / base->second.m_Cpu : 0.0);
    }
  }

  void PrintBudgets() const {
    if (m_Budgets.empty()) return;
    std::printf("\nabsolute budgets:\n");
    for (const auto& [prefix, budget] : m_Budgets)
      for (const auto& [name, time] : m_Times) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const bool spread = name.size() > 7 && (name.compare(name.size() - 7, 7, "_stddev") == 0 ||
                                                name.compare(name.size() - 3, 3, "_cv") == 0);
        if (spread) continue;
        std::printf("  %-34s %10.3f ms  budget %.3f ms  %s\n", name.c_str(), time.m_Real * 1e3, budget * 1e3,
                    time.m_Real <= budget ? "met" : "MISSED");
      }
  }

  std::vector<std::pair<std::string, std::string>> m_Baselines;
  std::vector<std::pair<std::string, double>> m_Budgets;
  std::map<std::string, STimes> m_Times;
};

// The machine's load, as /proc/loadavg gives it.
inline void xPrintLoad(const char* when) {
  std::ifstream load("/proc/loadavg");
  std::string line;
  std::getline(load, line);
  std::printf("load %s: %s\n", when, line.c_str());
}

// The command line with five repetitions and only their aggregates added, unless it asks for
// repetitions itself. The repetitions of all cases run in a shuffled order, so that ours and its
// peer share the moments the host is slow rather than one of them taking them all. The added
// words live as long as the program.
inline std::vector<char*> xRepeatedArgs(int argc, char** argv) {
  static char repetitions[] = "--benchmark_repetitions=5", aggregates[] = "--benchmark_report_aggregates_only=true",
              shuffled[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  bool given = false;
  for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!given) {
    args.push_back(repetitions);
    args.push_back(aggregates);
    args.push_back(shuffled);
  }
  return args;
}

// Runs the registered benchmarks through the reporter (null: the console's) with the load before
// and after. The machine is shared: five repetitions and their aggregates unless the command line
// asks otherwise.
inline int xRunRepeatedBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter) {
  std::vector<char*> args = xRepeatedArgs(argc, argv);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  xPrintLoad("before");
  if (reporter) benchmark::RunSpecifiedBenchmarks(reporter);
  else benchmark::RunSpecifiedBenchmarks();
  xPrintLoad("after");
  benchmark::Shutdown();
  return 0;
}

inline int xRunRatioBenchmarks(int argc, char** argv, CRatioReporter& reporter) {
  return xRunRepeatedBenchmarks(argc, argv, &reporter);
}
