// The run of a benchmark program that compares us with one alternative: five repetitions of each
// case by default, interleaved at random so a burst of load falls on both sides (arguments given
// later override them), the machine's load (/proc/loadavg) before and after, and the ratio table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ratioreporter.h"

inline void PrintLoad(const char* when) {
  std::ifstream in("/proc/loadavg");
  std::string load;
  std::getline(in, load);
  std::printf("load (%s): %s\n", when, load.c_str());
}

// The registered cases run; 1 on unknown arguments, else 0.
inline int RunAgainst(int argc, char** argv, const char* baseline, const char* goal) {
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=5", aggregates[] = "--benchmark_report_aggregates_only=true",
       interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions, aggregates, interleave});
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrintLoad("before");
  CRatioReporter reporter(baseline, goal);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintLoad("after");
  benchmark::Shutdown();
  return 0;
}
