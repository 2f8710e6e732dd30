#pragma once
// Summary lines printed by scripts/bench: `ratio <name> <value>` or `figure <name> <value>`.
// Each bench file registers a summary function that measures and reports its own figures;
// Main.cpp runs the Google Benchmark suite first, then every summary in registration order.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

inline void report(const char* kind, const char* name, double value) {
  std::printf("%s %s %.4g\n", kind, name, value);
  std::fflush(stdout);
}
inline void ratio(const char* name, double value) { report("ratio", name, value); }
inline void figure(const char* name, double value) { report("figure", name, value); }

struct NamedSummary {
  const char* name;
  std::function<void()> run;
};
inline std::vector<NamedSummary>& summaries() {
  static std::vector<NamedSummary> list;
  return list;
}
struct SummaryRegistrar {
  SummaryRegistrar(const char* name, std::function<void()> fn) { summaries().push_back({name, std::move(fn)}); }
};

// CPU seconds the calling thread has used (a server thread beside it does not count).
inline double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Seconds of wall time for fn(), best of `repeats` runs.
template <class F>
double bestSeconds(int repeats, F&& fn) {
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  return best;
}

}  // namespace bench

#define BENCH_CONCAT2(a, b) a##b
#define BENCH_CONCAT(a, b) BENCH_CONCAT2(a, b)
// Registers a summary function under its name: BENCH_SUMMARY(mySummaryFn);
#define BENCH_SUMMARY(fn) \
  static ::bench::SummaryRegistrar BENCH_CONCAT(benchSummary_, __LINE__) { #fn, fn }
