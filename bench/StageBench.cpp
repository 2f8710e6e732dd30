// The stress scenes (StressStages.h) headless on the software renderer at 1280x720, each frame a
// fixed 1/60 s step: what drawing costs in the game's densest scenes.
//   draw_ms_per_frame_<stage>            mean wall time of the render phase (visibility, floor,
//                                        world, interface) over the measured stretch
//   draw_ms_p99_<stage>                  its 99th percentile
//   draw_allocs_per_frame_<stage>        heap allocations per measured frame (the whole frame)
//   frames_painted_per_second_<stage>    new pre-painted frames per second while measured: near 0
//                                        when the frame pages hold what the scene shows
//   pages_reused_per_second_<stage>      frame pages emptied for reuse per second meanwhile
//   <stage>_texture_bytes                what the back end holds at the end (uploads)
//   <stage>_cache_bytes                  and the world drawing's pixels on the CPU side (frame
//                                        pages, floor): a software renderer blends from those
// TWISTREL_STAGE=name runs only that stage; TWISTREL_STAGE_SHOTS=DIR saves a screenshot of it
// every four measured seconds there.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "StressStages.h"
#include "Summary.h"
#include "match/Autopilot.h"
#include "match/MatchSettings.h"
#include "platform/ads/AdProvider.h"
#include "platform/math/Random.h"
#include "platform/render/Capture.h"
#include "platform/render/Png.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/ui/FontLibrary.h"
#include "progress/PrefKeys.h"
#include "scenes/GameModules.h"
#include "scenes/Scenes.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMostFrames = 60 * 200;
constexpr std::uint64_t kSeed = 7;

struct StageRun {
  bool ok = false;
  double drawMs = 0.0, drawP99 = 0.0, allocsPerFrame = 0.0, paintedPerSecond = 0.0, pagesPerSecond = 0.0;
  double textureBytes = 0.0, cacheBytes = 0.0;
  int frames = 0;
};

StageRun runStage(bench::Stage stage) {
  const bench::StageTraits& t = bench::traitsOf(stage);
  GameEngine engine({.renderBackend = platform::SdlRenderBackend::offscreen(1280, 720)});
  (void)platform::setAdProvider(nullptr);
  PrefKeys::HelpFirstTime.set(true);
  registerScenes(engine);
  platform::FontLibrary::init();
  platform::Random::seed(kSeed);
  if (t.kind) matchRun().settings = MatchSettings::fromSaved(*t.kind);
  engine.scenes().loadImmediate(t.scene);
  bench::StageDirector& director = bench::directStage(engine, stage);
  if (t.autopilot) engine.createObject("Autopilot").addComponent<Autopilot>();
  auto& render = engine.module<platform::RenderModule>();

  StageRun r;
  std::vector<double> drawMs;
  drawMs.reserve(kMostFrames);
  std::uint64_t allocs = 0;
  platform::RenderModule::DrawCacheCounts first{}, last{};
  for (int f = 0; f < kMostFrames && !director.finished(); ++f) {
    const platform::RenderModule::DrawCacheCounts before = render.drawCacheCounts();
    const std::uint64_t a0 = bench::allocCount();
    engine.tick(kFrame);
    const std::uint64_t a1 = bench::allocCount();
    if (!director.measuring()) continue;
    if (drawMs.empty()) first = before;
    last = render.drawCacheCounts();
    drawMs.push_back(render.lastRenderSeconds() * 1e3);
    allocs += a1 - a0;
    if (const char* dir = std::getenv("TWISTREL_STAGE_SHOTS"); dir && drawMs.size() % 240 == 1)
      (void)platform::savePng(platform::captureScreen(),
                              std::string(dir) + "/" + t.name + "-" + std::to_string(drawMs.size() / 240) + ".png");
  }
  if (drawMs.empty()) return r;
  r.ok = true;
  r.frames = static_cast<int>(drawMs.size());
  double sum = 0.0;
  for (double ms : drawMs) sum += ms;
  r.drawMs = sum / static_cast<double>(drawMs.size());
  std::sort(drawMs.begin(), drawMs.end());
  r.drawP99 = drawMs[std::min(drawMs.size() - 1, drawMs.size() * 99 / 100)];
  const double seconds = static_cast<double>(drawMs.size()) * kFrame;
  r.allocsPerFrame = static_cast<double>(allocs) / static_cast<double>(drawMs.size());
  r.paintedPerSecond = static_cast<double>(last.framesPainted - first.framesPainted) / seconds;
  r.pagesPerSecond = static_cast<double>(last.pagesReused - first.pagesReused) / seconds;
  r.textureBytes = static_cast<double>(render.backend().textureBytes());
  r.cacheBytes = static_cast<double>(render.drawCacheBytes());
  return r;
}

void stageSummary() {
  const char* only = std::getenv("TWISTREL_STAGE");
  for (const bench::Stage stage : {bench::Stage::BigSnake, bench::Stage::BattleStart}) {
    const std::string name = bench::traitsOf(stage).name;
    if (only && name != only) continue;
    // The best of three identical seeded runs: the machine's other work only ever adds time.
    StageRun best;
    for (int i = 0; i < 3; ++i) {
      const StageRun r = runStage(stage);
      if (!r.ok) continue;
      std::fprintf(stderr, "stage %s run %d: %d frames, draw %.3f ms mean, %.3f ms p99, %.1f frames painted/s\n",
                   name.c_str(), i + 1, r.frames, r.drawMs, r.drawP99, r.paintedPerSecond);
      if (!best.ok || r.drawMs < best.drawMs) {
        const double allocs = std::max(best.allocsPerFrame, r.allocsPerFrame);
        best = r;
        best.allocsPerFrame = allocs;
      }
    }
    if (!best.ok) {
      std::fprintf(stderr, "stage %s: nothing measured\n", name.c_str());
      continue;
    }
    bench::figure(("draw_ms_per_frame_" + name).c_str(), best.drawMs);
    bench::figure(("draw_ms_p99_" + name).c_str(), best.drawP99);
    bench::figure(("draw_allocs_per_frame_" + name).c_str(), best.allocsPerFrame);
    bench::figure(("frames_painted_per_second_" + name).c_str(), best.paintedPerSecond);
    bench::figure(("pages_reused_per_second_" + name).c_str(), best.pagesPerSecond);
    bench::figure((name + "_texture_bytes").c_str(), best.textureBytes);
    bench::figure((name + "_cache_bytes").c_str(), best.cacheBytes);
  }
  platform::FontLibrary::shutdown();
}
BENCH_SUMMARY(stageSummary);

}  // namespace
