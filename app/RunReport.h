#pragma once
// The --report summary of a run: frame costs (thread CPU time and wall time per frame: mean,
// 50th and 99th percentile, maximum), heap allocations per frame after a warm-up, how the world
// was drawn (path, renderer, textures and their bytes at exit, quality steps, draw calls), and
// the state of the match at exit (snakes, pellets, the player, and stateHash: the exact state's
// fingerprint, match/StateHash.h). Written as one JSON object.
//
// Per frame it reads two clocks and the allocation counter and adds to fixed histograms made up
// front, so measuring allocates nothing itself.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

class RunReport {
 public:
  static constexpr double kBucketSeconds = 10e-6;  // histogram resolution
  static constexpr int kBuckets = 20000;           // up to 200 ms; slower frames go to the last

  struct Settings {
    std::string path;
    std::optional<std::uint64_t> seed;  // as given on the command line
    int warmupFrames = 600;             // frames before allocations and the after-warm-up costs count
  };

  explicit RunReport(Settings settings);

  // After the start scene is built: the clocks start here.
  void begin();
  // After each frame.
  void frame(platform::Engine& engine, double wallSeconds);
  // Writes the file; false (logged) when it cannot be written.
  bool write(platform::Engine& engine) const;

  struct Costs {
    double mean = 0.0, p50 = 0.0, p99 = 0.0, max = 0.0;  // milliseconds
  };

 private:
  struct Histogram {
    std::vector<std::uint32_t> buckets;
    double sum = 0.0;
    double max = 0.0;
    std::uint64_t count = 0;
    void add(double seconds);
    [[nodiscard]] Costs costs() const;
  };

  Settings settings_;
  Histogram cpu_, wall_, cpuWarm_, wallWarm_;
  int frames_ = 0;
  double cpuAt_ = 0.0;
  std::uint64_t allocsAt_ = 0;
  std::uint64_t allocsAfterWarmup_ = 0;
  int framesWithAllocs_ = 0;
  std::uint64_t maxAllocsInFrame_ = 0;
  double realStart_ = 0.0;
  double realEnd_ = 0.0;
  int slowFrames_ = 0;  // wall time above 1/60 s: a dropped frame at the target rate
  int playerDeaths_ = 0;
  bool playerWasDying_ = false;
  std::uint64_t drawCallsAfterWarmup_ = 0;
};
