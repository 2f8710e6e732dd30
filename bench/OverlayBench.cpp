// The overlays of the match opening and closing over a running game scene, headless: the pause
// popup, the leaderboard, the screenshot button and its preview, the continue countdown, and in a
// battle the waiting panel, the countdown and the map. Each is opened (and closed) once to warm
// it up, then three more times while every frame of its animation is timed.
//
// Figures: the worst frame's CPU time over all of them (the bar is 4 ms) and the allocations
// made after each overlay's first opening (the bar is none).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "Summary.h"
#include "match/BattleModeUI.h"
#include "match/GameManagerWrendle.h"
#include "platform/math/Random.h"
#include "platform/render/RenderModule.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Page.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "snake/Snake.h"
#include "support/MatchTestParts.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRepeats = 3;

struct Match {
  GameEngine engine;  // its own store, in memory

  explicit Match(MatchKind mode) {
    platform::Random::seed(20240613);
    engine.module<platform::RenderModule>().setBackend(std::make_unique<platform::NullRenderBackend>(1280, 720));
    registerScenes(engine);
    matchRun().settings = MatchSettings::fromSaved(mode);
    engine.scenes().loadImmediate(kGameSceneName);
    gm().IwontDie = true;  // the match runs for as long as the bench needs it
  }
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;

  GameManagerWrendle& gm() { return *GameManagerWrendle::instance; }
  void seconds(double s) { engine.runFrames(static_cast<int>(s / kFrame + 0.5), kFrame); }
};

struct Result {
  double worstMs = 0.0;
  std::uint64_t allocations = 0;  // after the first opening
};

// `step` opens or closes an overlay; its animation then runs for `seconds`.
void measure(Match& m, const char* name, double seconds, const std::function<void(GameManagerWrendle&)>& step,
             Result& total) {
  step(m.gm());  // the first opening may build caches
  m.seconds(seconds);
  Result r;
  const int frames = static_cast<int>(seconds / kFrame + 0.5);
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    const std::uint64_t before = bench::allocCount();
    double t0 = bench::threadCpuSeconds();
    step(m.gm());
    for (int i = 0; i < frames; ++i) {
      m.engine.runFrames(1, kFrame);
      const double t1 = bench::threadCpuSeconds();
      r.worstMs = std::max(r.worstMs, (t1 - t0) * 1e3);  // the first frame carries the step itself
      t0 = t1;
    }
    r.allocations += bench::allocCount() - before;
  }
  std::fprintf(stderr, "overlay %-28s worst frame %.3f ms, %llu allocations after the first opening\n", name, r.worstMs,
               static_cast<unsigned long long>(r.allocations));
  total.worstMs = std::max(total.worstMs, r.worstMs);
  total.allocations += r.allocations;
}

void open(const platform::Ref<platform::GameObject>& o) { platform::Page::openObject(o.get()); }
void close(const platform::Ref<platform::GameObject>& o) { platform::Page::closeObject(o.get(), true); }

void overlaySummary() {
  Result total;
  {
    Match m(MatchKind::Endless);
    m.seconds(12.0);  // the leaderboard refreshing, the arena past the allocations of its start
    measure(
        m, "pausePop open", 0.6, [](GameManagerWrendle& gm) { gm.pauseClick(); }, total);
    measure(
        m, "pausePop close", 0.5, [](GameManagerWrendle& gm) { gm.pauseNoClick(); }, total);
    measure(
        m, "LBList close", 0.5, [](GameManagerWrendle& gm) { close(gm.leaderboard->LBList); }, total);
    measure(
        m, "LBList open", 0.6, [](GameManagerWrendle& gm) { gm.EnalbeLBList(); }, total);
    measure(
        m, "captureBtn show", 0.6,
        [](GameManagerWrendle& gm) {
          gm.showCaptureBtn();
          gm.cancelInvoke("hideCaptureBtn");
        },
        total);
    measure(
        m, "captureBtn hide", 0.6,
        [](GameManagerWrendle& gm) {
          gm.hideCaptureBtn();
          gm.cancelInvoke("showCaptureBtn");
        },
        total);
    measure(
        m, "capturedScreenshot open", 0.5, [](GameManagerWrendle& gm) { open(gm.screenshots->capturedScreenshot); },
        total);
    measure(
        m, "capturedScreenshot close", 0.4, [](GameManagerWrendle& gm) { close(gm.screenshots->capturedScreenshot); },
        total);
    measure(
        m, "ResumeCountDownUI", 3.9,
        [](GameManagerWrendle& gm) {
          gm.isPlayerBlasted = true;
          gm.ResetGame();
        },
        total);
  }
  {
    Match m(MatchKind::Battle);
    // The field in and the battle's own countdown over, so nothing else opens meanwhile.
    for (int i = 0; i < 60 * 40 && !m.gm().isEnableCollisions; ++i) m.seconds(kFrame);
    m.seconds(1.0);
    measure(
        m, "BattleWaitingObj close", 0.5, [](GameManagerWrendle& gm) { close(gm.battle->BattleWaitingObj); }, total);
    measure(
        m, "BattleWaitingObj open", 0.6, [](GameManagerWrendle& gm) { open(gm.battle->BattleWaitingObj); }, total);
    measure(
        m, "battle countdown", 3.7,
        [](GameManagerWrendle&) {
          if (BattleModeUI* ui = BattleModeUI::instance.get()) {
            ui->count = 4;
            ui->showCountDownTimerAnim();
          }
        },
        total);
    measure(
        m, "miniMap close", 0.2, [](GameManagerWrendle& gm) { close(gm.battle->miniMap); }, total);
    measure(
        m, "miniMap open", 0.6, [](GameManagerWrendle& gm) { open(gm.battle->miniMap); }, total);
  }
  bench::figure("overlay_worst_frame_ms", total.worstMs);
  bench::figure("overlay_allocs_after_first_opening", static_cast<double>(total.allocations));
}

}  // namespace

BENCH_SUMMARY(overlaySummary);
