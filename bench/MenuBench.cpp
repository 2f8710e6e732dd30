// The menus' scenes: how long loading "Menu", "GameScene" and "UpgradePage" takes (main-thread
// CPU, headless on the null back end, from the load to the end of the first frame, the median of
// five loads once the process has made its caches), and the cost of a menu and a skin-page frame
// with their showcase snakes drawn by the software renderer at 1280x720, with the allocations per
// frame once every look on the field has been painted (the renderer paints each ball and pellet
// size once, on first sight).
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>

#include "AllocCounter.h"
#include "Summary.h"
#include "platform/ads/AdProvider.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/FontLibrary.h"
#include "progress/PrefKeys.h"
#include "scenes/GameModules.h"
#include "scenes/Scenes.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLoads = 5;
constexpr int kWarmupFrames = 3600, kMeasuredFrames = 1200;  // a minute: every snake and pellet seen once

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + 1e-6 * static_cast<double>(ts.tv_nsec);
}

// A later launch's store (the help page seen), so each scene opens as a returning player sees it.
struct MenuBenchWorld {
  GameEngine engine;  // its own store, in memory
  explicit MenuBenchWorld(platform::EngineModuleSettings settings = {}) : engine(std::move(settings)) {
    (void)platform::setAdProvider(nullptr);
    PrefKeys::HelpFirstTime.set(true);
    registerScenes(engine);
  }
  // Main-thread milliseconds from the load to the end of the scene's first frame.
  double load(const char* scene) {
    const double t0 = threadCpuMs();
    engine.scenes().loadImmediate(scene);
    engine.tick(kFrame);
    return threadCpuMs() - t0;
  }
};

// Each load follows the scene a player comes from that costs most to leave: the menu after a
// match, the match after the menu, the skin page after a match.
void sceneLoadSummary() {
  MenuBenchWorld w;
  // The first load of the run also makes the sound clips and paints the sprites.
  bench::figure("scene_load_ms_menu_first", w.load("Menu"));
  std::array<double, kLoads> menu{}, game{}, upgrade{};
  for (int i = 0; i < kLoads; ++i) {
    game[static_cast<std::size_t>(i)] = w.load("GameScene");
    menu[static_cast<std::size_t>(i)] = w.load("Menu");
    (void)w.load("GameScene");
    upgrade[static_cast<std::size_t>(i)] = w.load("UpgradePage");
    (void)w.load("Menu");
  }
  auto median = [](std::array<double, kLoads> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[kLoads / 2];
  };
  bench::figure("scene_load_ms_menu", median(menu));
  bench::figure("scene_load_ms_game", median(game));
  bench::figure("scene_load_ms_upgrade", median(upgrade));
}
BENCH_SUMMARY(sceneLoadSummary);

void menuFrameSummary() {
  for (const char* scene : {"Menu", "UpgradePage"}) {
    MenuBenchWorld w({.renderBackend = platform::SdlRenderBackend::offscreen(1280, 720)});
    platform::FontLibrary::init();
    w.engine.scenes().loadImmediate(scene);
    for (int f = 0; f < kWarmupFrames; ++f) w.engine.tick(kFrame);
    const std::uint64_t allocs0 = bench::allocCount();
    double seconds = 0.0;
    for (int f = 0; f < kMeasuredFrames; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      w.engine.tick(kFrame);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double allocs = static_cast<double>(bench::allocCount() - allocs0) / kMeasuredFrames;
    const bool menu = scene[0] == 'M';
    bench::figure(menu ? "menu_ms_per_frame" : "upgrade_ms_per_frame", seconds * 1000.0 / kMeasuredFrames);
    bench::figure(menu ? "menu_allocs_per_frame" : "upgrade_allocs_per_frame", allocs);
  }
  platform::FontLibrary::shutdown();
}
BENCH_SUMMARY(menuFrameSummary);

}  // namespace
