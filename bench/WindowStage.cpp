/*
 * Runs one named stage through the application's own main loop and writes what its frames cost to
 * a text file. runWindowStage turns the arguments into options and hooks; the hooks share the
 * recorder, the director and the last stretch length, which are locals captured by reference and
 * so have to outlive runApplication. The order counts: begin takes the first readings, frame
 * closes one interval and opens the next, and write queries the engine while it still exists.
 */
#include "WindowStage.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "StressStages.h"
#include "match/Autopilot.h"
#include "match/MatchSettings.h"
#include "platform/ads/AdProvider.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderModule.h"
#include "progress/PrefKeys.h"
#include "scenes/GameModules.h"
#include "scenes/Scenes.h"

namespace bench {

namespace {

// Counts only the time the calling thread spends running, so waiting for the next frame shows in
// the wall time but not here, and work done on other threads is left out.
double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Per measured frame: its wall and CPU time and allocations, kept in buffers reserved up front.
class StageRecorder {
 public:
  StageRecorder() {
    wall_.reserve(kMostFrames);
    cpu_.reserve(kMostFrames);
    draw_.reserve(kMostFrames);
  }
  void begin() {
    cpuAt_ = threadCpuSeconds();
    allocsAt_ = allocCount();
  }
  // Every call moves the readings on, even for a frame that is not recorded; otherwise the cost of
  // the skipped frames would be charged to the next measured one.
  void frame(platform::Engine& engine, double wallSeconds, bool measured) {
    const double cpuNow = threadCpuSeconds();
    const std::uint64_t allocsNow = allocCount();
    const double cpu = cpuNow - cpuAt_;
    const std::uint64_t allocs = allocsNow - allocsAt_;
    cpuAt_ = cpuNow;
    allocsAt_ = allocsNow;
    auto* render = engine.findModule<platform::RenderModule>();
    // Stopping at the reserved capacity keeps push_back from reallocating, which would land in the
    // next frame's allocation count.
    if (!measured || !render || wall_.size() >= kMostFrames) return;
    // The first measured frame sets the starting point, so its own paints are not counted: a
    // counter at 100 then and at 160 on the last frame gives 60.
    if (wall_.empty()) paintedAt_ = render->drawCacheCounts().framesPainted;
    painted_ = render->drawCacheCounts().framesPainted - paintedAt_;
    wall_.push_back(wallSeconds * 1e3);
    cpu_.push_back(cpu * 1e3);
    draw_.push_back(render->lastRenderSeconds() * 1e3);
    allocs_ += allocs;
    measuredSeconds_ += wallSeconds;
  }
  [[nodiscard]] bool write(platform::Engine& engine, const std::string& path, double stretchSeconds) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    // Takes a copy, so sorting leaves the recorded order alone. With 200 samples the index is 198,
    // the second largest value; with one sample it is 0.
    auto p99 = [](std::vector<double> v) {
      if (v.empty()) return 0.0;
      std::sort(v.begin(), v.end());
      return v[std::min(v.size() - 1, v.size() * 99 / 100)];
    };
    double drawSum = 0.0;
    for (double d : draw_) drawSum += d;
    const double n = static_cast<double>(wall_.size());
    std::fprintf(f, "frames %zu\n", wall_.size());
    std::fprintf(f, "wall_p99 %.4f\ncpu_p99 %.4f\n", p99(wall_), p99(cpu_));
    std::fprintf(f, "draw_mean %.4f\n", n > 0 ? drawSum / n : 0.0);
    std::fprintf(f, "allocs_per_frame %.6f\n", n > 0 ? static_cast<double>(allocs_) / n : 0.0);
    std::fprintf(f, "frames_painted_per_second %.3f\n",
                 stretchSeconds > 0 ? static_cast<double>(painted_) / stretchSeconds : 0.0);
    if (auto* render = engine.findModule<platform::RenderModule>()) {
      std::fprintf(f, "texture_bytes %zu\n", render->backend().textureBytes());
      std::fprintf(f, "cache_bytes %zu\n", render->drawCacheBytes());
      std::fprintf(f, "path %s path, %s renderer\n",
                   render->activeDrawPath() == platform::DrawPath::Gpu ? "gpu" : "software", render->backend().name());
    }
    // Closing flushes the text still buffered, so a failure of that last flush becomes a false
    // result too.
    return std::fclose(f) == 0;
  }

 private:
  static constexpr std::size_t kMostFrames = 20000;
  std::vector<double> wall_, cpu_, draw_;
  double cpuAt_ = 0.0, measuredSeconds_ = 0.0;
  std::uint64_t allocsAt_ = 0, allocs_ = 0, paintedAt_ = 0, painted_ = 0;
};

}  // namespace

int runWindowStage(const char* stageName, int argc, char** argv) {
  const StageTraits* stage = stageNamed(stageName);
  if (!stage) {
    std::fprintf(stderr, "twistrel_bench: no stage named '%s'\n", stageName);
    return platform::kExitUsage;
  }
  const platform::CommandLineResult cl = platform::parseCommandLine(argc, argv);
  if (!cl.ok()) {
    std::fprintf(stderr, "twistrel_bench: %s\n", cl.error.c_str());
    return platform::kExitUsage;
  }
  platform::AppOptions options = cl.options;
  options.scene = stage->scene;
  const std::string report = options.report;
  // The path is kept in `report` and removed from the options, so runApplication is not given the
  // file that the recorder writes.
  options.report.clear();

  StageRecorder recorder;
  platform::Ref<StageDirector> director;
  double stretch = 0.0;
  platform::AppHooks hooks;
  hooks.installModules = installGameModules;
  hooks.beforeStartScene = [stage](platform::Engine&) {
    (void)platform::setAdProvider(platform::makeNoAdProvider());
    PrefKeys::HelpFirstTime.set(true);  // a returning player's menu
    matchRun().levelNumber = PrefKeys::playedCount.get();
    // A stage without a kind leaves the match settings as they are.
    if (stage->kind) matchRun().settings = MatchSettings::fromSaved(*stage->kind);
  };
  hooks.afterStartScene = [&](platform::Engine& engine) {
    director = &directStage(engine, stage->stage);
    if (stage->autopilot) engine.createObject("Autopilot").addComponent<Autopilot>();
    recorder.begin();
  };
  hooks.afterFrame = [&](platform::Engine& engine, double wallSeconds) {
    StageDirector* d = director.get();
    recorder.frame(engine, wallSeconds, d && d->measuring());
    // Copied every frame, so write has the last known length even if the director is gone by
    // shutdown.
    if (d) stretch = d->measuredSeconds();
    // A missing director ends the run as well, since nothing else here would ask the loop to stop.
    if (!d || d->finished()) engine.requestQuit();
  };
  // Starts true so that a run ending before the shutdown hook keeps the application's own exit
  // code.
  bool written = true;
  hooks.beforeShutdown = [&](platform::Engine& engine) { written = recorder.write(engine, report, stretch); };
  const int code = platform::runApplication(options, registerScenes, stage->scene, {}, hooks);
  // An error from the application takes precedence; a failed report only turns a successful run
  // into a failure.
  return code == platform::kExitOk && !written ? platform::kExitFailure : code;
}

}  // namespace bench
