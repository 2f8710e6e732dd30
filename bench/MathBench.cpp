// The portable trigonometry against the C library's float functions, over inputs like the
// simulation's (angles within a turn or two, cosines in [-1, 1], ratios of either sign). The
// summary ratio is the time of all seven portable functions over the time of the C library's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Summary.h"
#include "platform/math/PortableMath.h"

namespace {

namespace portable = platform::portable;

enum class Domain { Angle, Unit, Ratio };

struct Inputs {
  std::vector<float> angle, unit, ratio, ys, xs;
  Inputs() {
    std::uint32_t s = 0x2545F491u;
    auto next = [&s] {  // xorshift: the same inputs every run
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      return static_cast<float>(s >> 8) / 16777216.0f;  // [0, 1)
    };
    for (int i = 0; i < 4096; ++i) {
      angle.push_back((next() * 2.0f - 1.0f) * 7.0f);
      unit.push_back(next() * 2.0f - 1.0f);
      ratio.push_back((next() * 2.0f - 1.0f) * 20.0f);
      ys.push_back(next() * 2.0f - 1.0f);
      xs.push_back(next() * 2.0f - 1.0f);
    }
  }
  [[nodiscard]] const std::vector<float>& of(Domain d) const {
    return d == Domain::Angle ? angle : d == Domain::Unit ? unit : ratio;
  }
};

const Inputs& inputs() {
  static const Inputs in;
  return in;
}

struct Pair {
  const char* name;
  float (*own)(float);
  float (*libc)(float);
  Domain domain;
};

const Pair kPairs[] = {
    {"sin", portable::sin, [](float x) { return std::sin(x); }, Domain::Angle},
    {"cos", portable::cos, [](float x) { return std::cos(x); }, Domain::Angle},
    {"tan", portable::tan, [](float x) { return std::tan(x); }, Domain::Angle},
    {"asin", portable::asin, [](float x) { return std::asin(x); }, Domain::Unit},
    {"acos", portable::acos, [](float x) { return std::acos(x); }, Domain::Unit},
    {"atan", portable::atan, [](float x) { return std::atan(x); }, Domain::Ratio},
};

float atan2Libc(float y, float x) { return std::atan2(y, x); }

// One pass over the inputs; the sum keeps the calls from being dropped.
float pass(float (*f)(float), const std::vector<float>& xs) {
  float sum = 0.0f;
  for (float x : xs) sum += f(x);
  return sum;
}
float pass2(float (*f)(float, float)) {
  const Inputs& in = inputs();
  float sum = 0.0f;
  for (std::size_t i = 0; i < in.ys.size(); ++i) sum += f(in.ys[i], in.xs[i]);
  return sum;
}

void BM_Trig(benchmark::State& state, const Pair& p, bool own) {
  const std::vector<float>& xs = inputs().of(p.domain);
  for (auto _ : state) benchmark::DoNotOptimize(pass(own ? p.own : p.libc, xs));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}
void BM_Atan2(benchmark::State& state, bool own) {
  for (auto _ : state) benchmark::DoNotOptimize(pass2(own ? portable::atan2 : atan2Libc));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs().ys.size()));
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const Pair& p : kPairs) {
    benchmark::RegisterBenchmark((std::string("BM_Trig/") + p.name + "/portable").c_str(), BM_Trig, p, true);
    benchmark::RegisterBenchmark((std::string("BM_Trig/") + p.name + "/libc").c_str(), BM_Trig, p, false);
  }
  benchmark::RegisterBenchmark("BM_Trig/atan2/portable", BM_Atan2, true);
  benchmark::RegisterBenchmark("BM_Trig/atan2/libc", BM_Atan2, false);
  return true;
}();

// Each side's time is the best of several rounds over every function, the two sides taking
// turns so that a busy machine slows both alike.
void mathSummary() {
  volatile float sink = 0.0f;
  auto all = [&sink](bool own) {
    for (int r = 0; r < 20; ++r) {
      for (const Pair& p : kPairs) sink = sink + pass(own ? p.own : p.libc, inputs().of(p.domain));
      sink = sink + pass2(own ? portable::atan2 : atan2Libc);
    }
  };
  double own = 1e30, libc = 1e30;
  for (int round = 0; round < 15; ++round) {
    own = std::min(own, bench::bestSeconds(1, [&] { all(true); }));
    libc = std::min(libc, bench::bestSeconds(1, [&] { all(false); }));
  }
  bench::ratio("math_own_vs_libc", own / libc);
}
BENCH_SUMMARY(mathSummary);

}  // namespace
