#include <benchmark/benchmark.h>

#include <cstring>

#include "Summary.h"
#include "WindowStage.h"

// Runs the micro benchmarks, then the summary measurements. `--summary-only` skips the former;
// `--summary-only=arena` also runs only the summaries whose name contains "arena";
// `--benchmarks-only` skips the summaries (for profiling one micro benchmark).
// `--window-stage=NAME ...` instead plays that stress scene in a window (WindowStage.h).
int main(int argc, char** argv) {
  if (argc > 1 && std::strncmp(argv[1], "--window-stage=", 15) == 0)
    return bench::runWindowStage(argv[1] + 15, argc - 1, argv + 1);
  bool summaryOnly = false, benchmarksOnly = false;
  const char* filter = "";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--benchmarks-only") == 0) {
      benchmarksOnly = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
      continue;
    }
    if (std::strncmp(argv[i], "--summary-only", 14) == 0 && (argv[i][14] == '\0' || argv[i][14] == '=')) {
      summaryOnly = true;
      if (argv[i][14] == '=') filter = argv[i] + 15;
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
  if (benchmarksOnly) return 0;
  for (auto& s : bench::summaries())
    if (std::strstr(s.name, filter) != nullptr) s.run();
  return 0;
}
