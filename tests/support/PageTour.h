#pragma once
// A walk through every page and popup of the game, on the real scenes with house adverts and a
// store in memory, stopping at each one once its entrance has played out: the layout check
// audits each stop at every screen shape and the gallery takes its pictures there. The walk gets
// to each stop as a player would where that is quick (taps through the pointer routing) and by
// the game's own calls where a player would need a long match (a death, a reached target).
//
// The walk is split into groups, each in a fresh engine, so the check runs them side by side.
// `visit(engine, stop)` is called at each stop; it may change the output's size and insets, and
// the walk puts the 16:9 window back afterwards.
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "arena/Population.h"
#include "match/ChallengeTargets.h"
#include "match/ContinueCountdown.h"
#include "match/GameManagerWrendle.h"
#include "match/MatchSettings.h"
#include "match/ResumePage.h"
#include "match/ScreenshotCycle.h"
#include "menu/watchVideoPop2.h"
#include "platform/ads/AdProvider.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TextFile.h"
#include "platform/math/Random.h"
#include "platform/net/ServerSettings.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Texture.h"
#include "platform/time/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "progress/PrefKeys.h"
#include "scenes/Adverts.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/LaunchScene.h"
#include "scenes/Scenes.h"
#include "services/AdManager.h"
#include "services/SaveNotice.h"
#include "services/XMLMenu.h"
#include "services/captureShare.h"
#include "snake/Snake.h"
#include "support/LayoutAudit.h"
#include "support/LoopbackServer.h"
#include "support/TapKit.h"

namespace pagetour {

using Visit = std::function<void(platform::Engine&, const char* stop)>;
// Something on the way could not be done (a widget missing or covered); the walk goes on.
using Problem = std::function<void(const std::string&)>;

struct World {
  GameEngine engine;
  Visit visit;
  Problem problem;

  World(Visit v, Problem p) : visit(std::move(v)), problem(std::move(p)) {
    platform::Random::seed(23);
    (void)platform::setAdProvider(std::make_unique<platform::HouseAdProvider>(houseAdCards()));
    registerScenes(engine);
  }
  ~World() { platform::setServerSettings({}); }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void seconds(double s) { engine.runFrames(static_cast<int>(std::lround(s * 60.0)), 1.0 / 60.0); }
  // Frames until `done` (checked each frame) or `limit` seconds of game time.
  template <class F>
  bool until(F&& done, double limit, const char* what) {
    for (int i = 0; i < static_cast<int>(limit * 60.0) && !done(); ++i) engine.runFrames(1, 1.0 / 60.0);
    if (!done()) problem(std::string("gave up waiting for ") + what);
    return done();
  }
  // Frames a millisecond of wall time apart, for answers from the loopback server.
  template <class F>
  bool untilServed(F&& done, double wallSeconds, const char* what) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine.runFrames(1, 1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!done()) problem(std::string("gave up waiting for ") + what);
    return done();
  }
  void load(const char* scene, double settle) {
    if (!engine.scenes().loadImmediate(scene)) problem(std::string("no scene ") + scene);
    seconds(settle);
  }
  // A match of `kind` as the menu would start it.
  GameManagerWrendle* match(MatchKind kind, double settle = 2.0) {
    matchRun().settings = MatchSettings::fromSaved(kind);
    GameManagerWrendle::levelNumber = PrefKeys::playedCount.get();
    load(kGameSceneName, settle);
    GameManagerWrendle* gm = GameManagerWrendle::instance.get();
    if (!gm) problem("no match manager");
    return gm;
  }
  bool shown(const char* name) const { return tapkit::shown(engine, name) != nullptr; }
  // A finger's press and release on the shown widget `name`, if it is on top there.
  bool tap(const char* name, double settle = 0.8) {
    platform::GameObject* target = tapkit::shown(engine, name);
    if (!target) {
      problem(std::string("no single shown widget named ") + name);
      return false;
    }
    auto& ui = engine.module<platform::UiModule>();
    const platform::RectF r = target->getComponent<platform::RectTransform>()->screenRect();
    const platform::Vector2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    platform::GameObject* hit = ui.raycast(at);
    bool onTop = false;
    for (platform::GameObject* h = hit; h && !onTop; h = detailParent(*h)) onTop = h == target;
    if (!onTop) {
      problem(std::string(name) + " is covered by " + (hit ? hit->name() : std::string("nothing that takes presses")));
      return false;
    }
    ui.pointerDown(0, at);
    ui.pointerUp(0, at);
    seconds(settle);
    return true;
  }
  // The match's screenshot, as its capture button takes it: a frame drawn for real.
  void screenshot(GameManagerWrendle& gm) {
    engine.module<platform::RenderModule>().setBackend(platform::SdlRenderBackend::offscreen(1280, 720));
    gm.captureScreenShot();
    seconds(0.1);
    layout::applyShape(engine, layout::kShapes[0], false);
  }
  void stop(const char* name) {
    visit(engine, name);
    layout::applyShape(engine, layout::kShapes[0], false);
  }

 private:
  static platform::GameObject* detailParent(platform::GameObject& o) {
    platform::Transform* p = o.transform().parent();
    return p ? &p->gameObject() : nullptr;
  }
};

// ---- the groups ------------------------------------------------------------------------------

// The launch screen waiting for the promotion, and its panel with and without its picture.
inline void launch(World& w) {
  nettest::LoopbackServer server;
  auto& r = server.routes();
  const std::string folder = std::string(TWISTREL_SOURCE_DIR) + "/assets/promo";
  std::string document;
  if (const platform::TextFileRead f = platform::readTextFile(folder + "/Apps.xml"); f) document = f.text;
  r.set_mount_point("/late", folder);
  // The sample document, a moment late so the launch screen shows its loading dots first.
  r.Get("/late/late.xml", [document](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    res.set_content(document, "application/xml");
  });
  // The same with a picture that never comes: the panel shows its caption.
  std::string bare = document;
  if (const std::size_t at = bare.find("promo.png"); at != std::string::npos) bare.replace(at, 9, "gone.png");
  r.Get("/bare/Apps.xml",
        [bare](const httplib::Request&, httplib::Response& res) { res.set_content(bare, "application/xml"); });
  server.start();

  platform::setServerSettings({.promoUrl = server.url("/late/late.xml")});
  w.load(kLaunchSceneName, 0.1);
  w.stop("launch");
  if (w.untilServed([&] { return w.shown("_menuadd") && w.shown("_promoButton"); }, 10.0, "the promotion panel")) {
    w.seconds(1.0);
    w.stop("promo");
    w.seconds(XMLMenu::kCloseDelay);
    w.stop("promo-closable");
  }
  platform::setServerSettings({.promoUrl = server.url("/bare/Apps.xml")});
  w.load(kLaunchSceneName, 0.1);
  if (w.untilServed([&] { return w.shown("_menuadd") && w.shown("_promoButton"); }, 10.0, "the bare panel")) {
    w.seconds(1.0);
    w.stop("promo-no-picture");
  }
  platform::setServerSettings({});
}

// A first launch: the help page, the menu and what opens over it.
inline void menu(World& w) {
  w.load("Menu", 1.5);
  w.stop("help");
  w.tap("conquerBtn", 1.5);
  w.stop("menu");
  if (w.tap("settings", 1.2)) {
    w.stop("settings");
    w.tap("CloseBtn", 1.0);
  }
  if (w.tap("rate", 1.2)) {
    w.stop("rate");
    w.tap("Star4", 0.8);
    w.stop("rate-stars");
    w.tap("RateLater", 1.0);
  }
  std::vector<watchVideoPop2*> offers;
  w.engine.findObjectsOfType(offers, true);
  if (!offers.empty()) {
    offers.front()->open();
    w.seconds(1.2);
    w.stop("big-start-offer");
    w.tap("closeBtn", 1.0);
  }
  if (AdManager* ads = AdManager::Instance()) {
    ads->ShowRewarded();
    w.seconds(1.0);
    if (w.shown("HouseAd")) w.stop("advert-video");
    w.seconds(5.5);
    ads->ShowInterstitial();
    w.seconds(1.0);
    if (w.shown("HouseAd")) w.stop("advert");
    w.seconds(2.5);
    if (w.shown("HouseAdClose")) w.tap("HouseAdClose", 1.0);
    std::vector<SaveNotice*> notices;
    w.engine.findObjectsOfType(notices, true);
    if (!notices.empty()) {
      notices.front()->show();
      w.seconds(0.5);
      w.stop("save-notice");
    }
  }
}

// A returning player with a long name, a full purse and a high score.
inline void returning(World& w) {
  PrefKeys::HelpFirstTime.set(true);
  PrefKeys::STORECOINS.set(1234567);
  PrefKeys::BestScore.set(98765);
  PrefKeys::PlayerLevel.set(42);
  PrefKeys::playedCount.set(57);
  PrefKeys::myName.set("WWWWWWWWWWWWWW");
  GameManagerWrendle::myPlayerMass = 45678;
  w.load("Menu", 2.0);
  w.stop("menu-returning");
  GameManagerWrendle::myPlayerMass = 0;
}

// The skin page: the skin worn, and one still to buy.
inline void skins(World& w) {
  PrefKeys::STORECOINS.set(2500);
  w.load("UpgradePage", 1.5);
  w.stop("skins");
  w.tap("nextBtn", 0.8);
  w.stop("skins-locked");
}

// An endless match: the controls in each layout, the screenshot preview, the pause question and
// the result page.
inline void match(World& w) {
  for (const auto& [layoutType, name] :
       {std::pair{2, "hud"}, std::pair{0, "hud-left-stick"}, std::pair{1, "hud-right-stick"}}) {
    PrefKeys::joystickType.set(layoutType);
    w.match(MatchKind::Endless, 4.0);  // the leaderboard comes after 3 s
    w.stop(name);
  }
  PrefKeys::joystickType.set(2);
  GameManagerWrendle* gm = w.match(MatchKind::Endless, 4.0);
  if (!gm) return;
  w.screenshot(*gm);
  w.seconds(0.6);
  w.stop("hud-screenshot");
  if (w.tap("pauseBtn", 0.8)) {
    w.stop("pause");
    w.tap("pauseYesClick", 1.4);
    w.stop("result");
  }
  if (gm = w.match(MatchKind::Online, 2.0); gm) {
    gm->timeOutNGoBackToMenu();
    w.seconds(0.7);
    w.stop("no-connection");
  }
}

// A death with the continue offer and its countdown.
inline void closing(World& w) {
  PrefKeys::playedCountForResume.set(3);
  GameManagerWrendle* gm = w.match(MatchKind::Endless, 2.0);
  if (!gm || !Snake::player) return;
  Snake::player->DeathRoutine();
  w.seconds(1.5);
  w.stop("continue-offer");
  if (ResumePage* offer = ResumePage::instance.get()) {
    offer->Callresumegame();
    w.seconds(0.3);
    w.stop("continue-countdown");
    // The pause question asked while the countdown runs, and answered "Play on".
    if (w.tap("pauseBtn", 0.6)) {
      w.stop("pause-countdown");
      w.tap("pauseNoClick", 0.4);
    }
    const platform::Label* number = gm->continueCountdown ? gm->continueCountdown->countDownTxt.get() : nullptr;
    if (number && w.until([&] { return number->text().starts_with("GO"); }, 5.0, "the countdown's end"))
      w.stop("continue-go");
  }
}

// The rating prompt on the result page of the match it waits for. A world of its own: the prompt
// reaches its popup only in the scene that built the advert manager.
inline void rating(World& w) {
  PrefKeys::playedCount.set(kRatePromptMatches - 1);
  if (GameManagerWrendle* gm = w.match(MatchKind::Endless, 2.0)) {
    gm->pauseYesClick();
    if (w.until([&] { return w.shown("RatePopHandler"); }, 3.0, "the rating prompt")) {
      w.seconds(1.0);
      w.stop("result-rate");
    }
  }
}

// An online match: the share popup with its status, and the result page after it.
inline void online(World& w) {
  GameManagerWrendle* gm = w.match(MatchKind::Online, 2.0);
  if (!gm || !gm->screenshots) return;
  w.screenshot(*gm);
  w.seconds(ScreenshotCycle::kPreviewTime + 0.5);
  gm->pauseYesClick();
  w.seconds(1.4);
  w.stop("share");
  if (w.tap("shareBtn", 0.2)) {
    w.untilServed([&] { return w.shown("statusTxt"); }, 5.0, "the share status");
    w.seconds(0.5);
    w.stop("share-status");
  }
  if (w.tap("close", 1.4)) w.stop("result-online");
}

// A challenge: its introduction (with the pause question over it), its clock, a reached target
// and a level up. The introduction's card rests from 0.6 s to 2.1 s of the match.
inline void challenge(World& w) {
  PrefKeys::challengeType.set(1);
  GameManagerWrendle* gm = w.match(MatchKind::Challenge, 0.1);
  if (!gm || !gm->challenge) return;
  w.until([&] { return !w.shown("loadingImg"); }, 2.0, "the match's loading cover to go");
  w.seconds(0.1);
  w.stop("challenge-intro");
  w.until([&] { return w.shown("playTimeDisplay"); }, 3.0, "the challenge's clock");
  w.seconds(0.8);
  w.stop("challenge-hud");
  gm->challenge->currentPlayTime = 11.0f;
  gm->checkTargetTime();
  w.seconds(1.4);
  w.stop("challenge-complete");

  if (gm = w.match(MatchKind::Challenge, 0.1); gm) {
    w.until([&] { return !w.shown("loadingImg"); }, 2.0, "the match's loading cover to go");
    if (w.tap("pauseBtn", 0.65)) w.stop("pause-challenge-intro");
  }

  PrefKeys::challengeType.set(3);
  PrefKeys::playedCountForUpgrade.set(1);
  PrefKeys::playedCount.set(8);
  if (gm = w.match(MatchKind::Challenge, 3.0); gm && gm->challenge) {
    gm->enemiesKilledCount = gm->challenge->enemyKillsTarget;
    gm->checkTargetKills();
    w.seconds(1.4);
    w.stop("level-up");
  }
}

// A battle: the wait for the field, the countdown, the fight with its map, a win and a loss.
inline void battle(World& w) {
  GameManagerWrendle* gm = w.match(MatchKind::Battle, 0.1);
  if (!gm) return;
  w.until([&] { return !w.shown("loadingImg"); }, 2.0, "the match's loading cover to go");
  w.seconds(0.6);
  w.stop("battle-waiting");
  if (w.until([&] { return w.shown("BattleNumber/countDownTxt"); }, 30.0, "the battle's countdown")) {
    w.seconds(0.3);
    w.stop("battle-countdown");
  }
  if (w.until([&] { return w.shown("miniMap"); }, 10.0, "the battle's map")) {
    w.seconds(1.5);
    w.stop("battle-fight");
  }
  std::vector<Snake*> snakes;
  w.engine.findObjectsOfType(snakes);
  for (Snake* s : snakes)
    if (!s->isPlayer) s->DeathRoutine();
  w.seconds(2.0);
  w.stop("battle-won");

  if (gm = w.match(MatchKind::Battle, 0.8); gm && Snake::player) {
    w.until([&] { return w.shown("miniMap"); }, 40.0, "the second battle's map");
    Snake::player->DeathRoutine();
    w.seconds(2.0);
    w.stop("battle-lost");
  }
}

struct Group {
  const char* name;
  void (*walk)(World&);
};

inline constexpr Group kGroups[] = {
    {"launch", launch},   {"menu", menu},     {"returning", returning}, {"skins", skins},         {"match", match},
    {"closing", closing}, {"rating", rating}, {"online", online},       {"challenge", challenge}, {"battle", battle},
};

inline void walk(const Group& g, const Visit& visit, const Problem& problem) {
  World w(visit, problem);
  g.walk(w);
}

}  // namespace pagetour
