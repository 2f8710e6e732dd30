// The pages that close a match and the house adverts, opened over a running endless match.
//
// Figures:
//   page_open_worst_frame_ms   the slowest frame (CPU, headless) from the call that opens a
//                              closing page or the rating popup to the end of its entrance
//   house_ad_worst_frame_ms    the slowest frame while a house advert is up, drawn by the
//                              software renderer offscreen as a window would show it (60 fps
//                              leaves 16.7 ms)
#include <SDL2/SDL.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "Summary.h"
#include "match/GameManagerWrendle.h"
#include "match/LevelUpPop.h"
#include "match/ResultPage.h"
#include "match/ResumePage.h"
#include "match/TargetCompletePop.h"
#include "menu/RatePopHandler.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Page.h"
#include "scenes/Adverts.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "services/AdManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// An endless match under way, with house adverts, on the given back end.
struct ClosingMatch {
  std::unique_ptr<GameEngine> engine;  // its own store, in memory

  explicit ClosingMatch(std::unique_ptr<platform::RenderBackend> backend) {
    platform::Random::seed(7);
    platform::EngineModuleSettings settings;
    settings.renderBackend = std::move(backend);
    engine = std::make_unique<GameEngine>(std::move(settings));
    (void)platform::setAdProvider(std::make_unique<platform::HouseAdProvider>(houseAdCards()));
    registerScenes(*engine);
    matchRun().settings = MatchSettings::fromSaved(MatchKind::Endless);
    engine->scenes().loadImmediate(kGameSceneName);
    engine->runFrames(240, kFrame);
  }
  ClosingMatch(const ClosingMatch&) = delete;
  ClosingMatch& operator=(const ClosingMatch&) = delete;

  // Worst frame in seconds: `act` and its frame, then `frames` more.
  double worstFrame(const std::function<void()>& act, int frames) {
    double t0 = bench::threadCpuSeconds();
    act();
    engine->runFrames(1, kFrame);
    double worst = bench::threadCpuSeconds() - t0;
    for (int i = 0; i < frames; ++i) {
      t0 = bench::threadCpuSeconds();
      engine->runFrames(1, kFrame);
      worst = std::max(worst, bench::threadCpuSeconds() - t0);
    }
    return worst;
  }
};

void hidePage(platform::Component* c) {
  if (!c) return;
  if (auto* page = c->gameObject().getComponent<platform::Page>()) page->hide();
  c->gameObject().engine().runFrames(2, kFrame);
}

void closingSummary() {
  platform::setLogSink([](platform::LogLevel, const char*) {});
  if (!platform::FontLibrary::init()) return;
  {
    ClosingMatch m(nullptr);  // the null back end: CPU of the game and the interface only
    const int entrance = 72;  // 1.2 s: every entrance has ended
    double worst = 0.0;
    worst = std::max(worst, m.worstFrame([] { ResumePage::instance->Open(); }, entrance));
    hidePage(ResumePage::instance.get());
    worst = std::max(worst, m.worstFrame([] { ResultPage::mee->Open(); }, entrance));
    hidePage(ResultPage::mee.get());
    worst = std::max(worst, m.worstFrame([] { TargetCompletePop::mee->Open(); }, entrance));
    hidePage(TargetCompletePop::mee.get());
    worst = std::max(worst, m.worstFrame([] { LevelUpPop::mee->Open(); }, entrance));
    hidePage(LevelUpPop::mee.get());
    worst = std::max(worst, m.worstFrame(
                                [] {
                                  AdManager::Instance()->Ratepopup->setActive(true);
                                  RatePopHandler::instance->Open();
                                },
                                entrance));
    bench::figure("page_open_worst_frame_ms", worst * 1000.0);
  }
  {
    // Software drawing at 1280x720, as a window without a GPU shows it.
    ClosingMatch m(platform::SdlRenderBackend::offscreen(1280, 720));
    double worst = m.worstFrame([] { AdManager::Instance()->ShowInterstitial(); }, 150);
    m.engine->runFrames(200, kFrame);  // closable; the next adverts have loaded
    if (auto* ad = m.engine->find("HouseAdClose")) ad->getComponent<platform::Button>()->click();
    m.engine->runFrames(2, kFrame);
    worst = std::max(worst, m.worstFrame([] { AdManager::Instance()->ShowRewarded(); }, 320));
    bench::figure("house_ad_worst_frame_ms", worst * 1000.0);
  }
  platform::FontLibrary::shutdown();
  platform::setLogSink(nullptr);
}

BENCH_SUMMARY(closingSummary);

}  // namespace
