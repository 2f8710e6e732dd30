#include <benchmark/benchmark.h>

#include <cstring>

#include "Summary.h"

// Runs the micro benchmarks, then the summary measurements. `--summary-only` skips the former.
int main(int argc, char** argv) {
  bool summaryOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--summary-only") == 0) {
      summaryOnly = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  }
  if (!summaryOnly) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  for (auto& fn : bench::summaries()) fn();
  return 0;
}
