#pragma once
// Runs the registered benchmarks and then prints ratios of their times per call, so each
// figure stands beside its yardstick from the same run (the median when repeated).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if ((single || median) && r.iterations > 0) {
        times[r.run_name.function_name] = r.GetAdjustedRealTime();
      }
    }
  }

  void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    std::printf("\nRatios of time per call:\n");
    for (const auto& [a, b] : pairs) {
      const auto x = times.find(a), y = times.find(b);
      if (x != times.end() && y != times.end() && y->second > 0) {
        std::printf("  %-28s / %-28s = %.2f\n", a.c_str(), b.c_str(), x->second / y->second);
      }
    }
  }

 private:
  std::map<std::string, double> times;
};

// The whole main of a benchmark program with ratios.
inline int RunWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(pairs);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
