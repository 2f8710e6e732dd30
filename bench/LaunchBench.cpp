// The launch screen headless with the sample promotion served on 127.0.0.1 (the server runs in a
// thread of its own, so the frame figures are the game thread's CPU time):
//   launch_first_frame_ms      building the launch scene and its first frame, on a cold start
//   launch_worst_frame_ms      the slowest frame while the document and its pictures are in flight
//   launch_document_ready_ms   wall time from the start until the document and its five pictures are in
//   launch_next_scene_ms       wall time from closing the screen to the next scene's first frame
//   launch_offline_next_scene_ms  the same from a start with no promotion address
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "Summary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/net/ServerSettings.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/GameModules.h"
#include "scenes/Scenes.h"
#include "services/XMLMenu.h"
#include "support/LoopbackServer.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRuns = 3;

double threadCpuMs() { return 1e3 * bench::threadCpuSeconds(); }

double wallMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

struct LaunchRun {
  double firstFrameMs = 0;
  double worstFrameMs = 0;
  double documentReadyMs = 0;
  double nextSceneMs = 0;
};

// One start of the game on the launch screen; `url` empty: offline.
LaunchRun launchOnce(const std::string& url) {
  LaunchRun out;
  {
    GameEngine engine;
    // Its own store, in memory, opened before the launch as the application opens its own.
    (void)platform::setPreferences(platform::PreferenceStore::openInMemory());
    platform::setServerSettings({.promoUrl = url});
    registerScenes(engine);
    const auto start = std::chrono::steady_clock::now();
    double cpu = threadCpuMs();
    engine.scenes().loadImmediate(kLaunchSceneName);
    engine.tick(kFrame);
    out.firstFrameMs = threadCpuMs() - cpu;

    XMLMenu* menu = nullptr;
    engine.forEachObject([&](platform::GameObject& o) {
      if (!menu) menu = o.getComponent<XMLMenu>();
    });
    auto leftLaunch = [&] { return engine.scenes().activeSceneIndex() != 0; };
    auto leave = start;
    if (!url.empty() && menu) {
      while (!menu->finished() && !leftLaunch() && wallMs(start) < 20000.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cpu = threadCpuMs();
        engine.tick(kFrame);
        out.worstFrameMs = std::max(out.worstFrameMs, threadCpuMs() - cpu);
      }
      out.documentReadyMs = wallMs(start);
      leave = std::chrono::steady_clock::now();
      menu->closemenuad();  // the close button's press
    }
    while (!leftLaunch() && wallMs(leave) < 20000.0) engine.tick(kFrame);
    engine.tick(kFrame);  // the next scene's first frame
    out.nextSceneMs = wallMs(leave);
  }
  return out;
}

void launchSummary() {
  nettest::LoopbackServer server;
  server.routes().set_mount_point("/", platform::assetPath("promo"));
  server.start();
  const std::string url = server.url("/Apps.xml");

  const LaunchRun cold = launchOnce(url);
  LaunchRun worst = cold;
  for (int i = 1; i < kRuns; ++i) {
    const LaunchRun r = launchOnce(url);
    worst.worstFrameMs = std::max(worst.worstFrameMs, r.worstFrameMs);
    worst.documentReadyMs = std::max(worst.documentReadyMs, r.documentReadyMs);
    worst.nextSceneMs = std::max(worst.nextSceneMs, r.nextSceneMs);
  }
  const LaunchRun offline = launchOnce("");
  std::printf(
      "launch: first frame %.1f ms cpu (cold), worst frame in flight %.2f ms cpu, document in %.0f ms, next scene %.0f "
      "ms\n",
      cold.firstFrameMs, worst.worstFrameMs, worst.documentReadyMs, worst.nextSceneMs);
  bench::figure("launch_first_frame_ms", cold.firstFrameMs);
  bench::figure("launch_worst_frame_ms", worst.worstFrameMs);
  bench::figure("launch_document_ready_ms", worst.documentReadyMs);
  bench::figure("launch_next_scene_ms", worst.nextSceneMs);
  bench::figure("launch_offline_next_scene_ms", offline.nextSceneMs);
}

}  // namespace

BENCH_SUMMARY(launchSummary);
