// The match manager's play phase on a small headless match: the continue-offer cadence over
// matches, the set-up of each mode, the name-list cursors, the time challenge's clock, the
// continue, the exits to the menu and back into the match.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arena/FoodManager.h"
#include "arena/PoolingSystem.h"
#include "arena/Population.h"
#include "camera/CameraManager.h"
#include "input/Virtualjoystick.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progress/PrefKeys.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/GameStatics.h"
#include "scenes/SnakeTemplates.h"
#include "snake/Snake.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A list of `n` distinct names, one per line.
std::string names(const char* prefix, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i > 0) out.push_back('\n');
    out += prefix + std::to_string(i);
  }
  return out;
}

// What the match's scene holds, in the scene's build order: the population (computer snakes
// stay out), the widgets the manager hides and shows, the player's snake (inactive) and the
// manager. The names of the objects are those the checks use.
struct MatchWorld {
  GameEngine engine;
  std::unique_ptr<platform::PreferenceStore> previousStore;
  int onlineNames = 393;
  int offlineNames = 1758;
  int populationSize = 35;  // small + medium + big
  Ref<GameManagerWrendle> gm;
  std::vector<Ref<GameObject>> made;  // everything the scene built, active or not

  MatchWorld() {
    resetGameStatics();
    platform::Random::seed(11);
    previousStore = platform::setPreferences(platform::PreferenceStore::openInMemory());
    engine.scenes().add("GameScene", [this](platform::Engine& e) { build(e); });
    engine.scenes().add("Menu", [](platform::Engine& e) { e.createObject("MenuRoot"); });
  }
  ~MatchWorld() {
    resetGameStatics();
    platform::setPreferences(std::move(previousStore));
  }
  MatchWorld(const MatchWorld&) = delete;
  MatchWorld& operator=(const MatchWorld&) = delete;

  GameManagerWrendle& load() {
    engine.scenes().loadImmediate("GameScene");
    return *gm;
  }
  void frames(int n) { engine.runFrames(n, kFrame); }
  // Runs frames until `seconds` of match time have passed since the load.
  void until(double seconds) {
    while (platform::Time::timeAsDouble() + 1e-9 < seconds) frames(1);
  }

  GameObject& object(const char* name) {
    for (const auto& r : made)
      if (GameObject* o = r.get(); o && o->name() == name) return *o;
    ADD_FAILURE() << "no object " << name;
    return engine.createObject("missing");
  }
  bool shown(const char* name) { return object(name).activeSelf(); }
  platform::Label& label(const char* name) { return *object(name).getComponent<platform::Label>(); }

 private:
  GameObject& make(platform::Engine& e, const char* name, GameObject* parent = nullptr) {
    GameObject& o = e.createObject(name, parent ? &parent->transform() : nullptr);
    made.emplace_back(&o);
    return o;
  }
  platform::Label& makeLabel(platform::Engine& e, const char* name, GameObject& parent) {
    GameObject& o = make(e, name, &parent);
    o.addComponent<platform::RectTransform>();
    return o.addComponent<platform::Label>();
  }

  void build(platform::Engine& e) {
    made.clear();
    registerSnakeLayers();
    auto& population = make(e, "Population").addComponent<Population>();
    population.small = populationSize - 15;
    population.medium = 10;
    population.big = 5;
    population.isStopPopulation = true;
    population.RangeX = 400.0f;

    GameObject& popRoot = make(e, "challengePopRoot");
    GameObject& pop = make(e, "challengeModeInfoPop", &popRoot);
    makeLabel(e, "challengePopText", pop);
    GameObject& timeBox = make(e, "timeBox");
    platform::Label& time = makeLabel(e, "playTimeDisplay", timeBox);
    GameObject& goalBox = make(e, "goalBox");
    platform::Label& goal = makeLabel(e, "challengeModeInfo", goalBox);
    GameObject& countdown = make(e, "ResumeCountDownUI");
    platform::Label& waiting = makeLabel(e, "waitingTime", countdown);
    platform::Label& number = makeLabel(e, "countDownTxt", countdown);
    GameObject& noNet = make(e, "noNetPopObj");
    GameObject& noNetPanel = make(e, "noNetPop", &noNet);

    GameObject& spawn = make(e, "spawn");
    spawn.transform().setPosition({30.0f, 0.0f, -20.0f});
    SnakeTemplateSettings playerSettings;
    playerSettings.player = true;
    Snake& player = spawnSnake(e, playerSettings);
    player.gameObject().setActive(false);

    auto& m = make(e, "GameManager").addComponent<GameManagerWrendle>();
    installSnakeSkins(m);
    m.onlinePlayerNamesList = names("on", onlineNames);
    m.offlinePlayerNamesList = names("off", offlineNames);
    m.playerSnake = &player.gameObject();
    m.myPlayerSpawnPoses.emplace_back(&spawn.transform());
    m.challengeModeInfoPop = &pop;
    m.playTimeDisplay = &time;
    m.challengeModeInfo = &goal;
    m.ResumeCountDownUI = &countdown;
    m.waitingTime = &waiting;
    m.countDownTxt = &number;
    m.noNetPopObj = &noNet;
    m.noNetPop = &noNetPanel;
    m.pausePop = &make(e, "pausePop");
    m.LBList = &make(e, "LBList");
    m.pauseBtn = &make(e, "pauseBtn");
    m.loadingImg = &make(e, "loadingImg");
    m.captureBtn = &make(e, "captureBtn");
    m.capturedScreenshot = &make(e, "capturedScreenshot");
    m.battleModeUI = &make(e, "battleModeUI");
    m.BattleWaitingObj = &make(e, "BattleWaitingObj");
    m.miniMap = &make(e, "miniMap");
    m.EndPathNormal = &make(e, "EndPathNormal");
    m.EndPathBattleMode = &make(e, "EndPathBattleMode");
    m.forPhotonObj = &make(e, "forPhotonObj");
    connectMatch(m, nullptr);
    gm = &m;
  }
};

// ---- the continue offer ---------------------------------------------------------------------

TEST(GameManagerTest, ContinueOfferComesInEveryThirdMatchFromAFreshInstall) {
  MatchWorld w;
  const bool offered[] = {false, false, true, false, false, true, false};
  const int stored[] = {2, 3, 1, 2, 3, 1, 2};
  for (int match = 0; match < 7; ++match) {
    GameManagerWrendle& gm = w.load();
    EXPECT_EQ(gm.IsEnableWatchVideoToResume, offered[match]) << "match " << match + 1;
    EXPECT_EQ(PrefKeys::playedCountForResume.get(), stored[match]) << "match " << match + 1;
    w.frames(2);
  }
}

TEST(GameManagerTest, AStoredCounterBeyondTheCycleOffersAndRestarts) {
  MatchWorld w;
  PrefKeys::playedCountForResume.set(7);
  EXPECT_TRUE(w.load().IsEnableWatchVideoToResume);
  EXPECT_EQ(PrefKeys::playedCountForResume.get(), 1);
}

// ---- the four kinds of match ----------------------------------------------------------------

TEST(GameManagerTest, EachModeSetsUpItsFlagsAndWidgets) {
  struct Case {
    const char* name;
    GameManagerWrendle::MatchMode mode;
    int challengeType;  // stored "challengeType" for challenge matches
    bool startGamePlay, collisions, introShown, battleUi, battleEdge;
    const char* progress;  // the progress label's text at creation ("" unchanged)
  };
  using M = GameManagerWrendle::MatchMode;
  const Case cases[] = {
      {"endless", M::Endless, 1, true, true, false, false, false, ""},
      {"online", M::Online, 1, true, true, false, false, false, ""},
      {"time challenge", M::Challenge, 1, false, true, true, false, false, ""},
      {"size challenge", M::Challenge, 2, false, true, true, false, false, "Size: 0"},
      {"kill challenge", M::Challenge, 3, false, true, true, false, false, "Kills: 0"},
      {"battle", M::Battle, 1, true, false, false, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchWorld w;
    PrefKeys::challengeType.set(c.challengeType);
    GameManagerWrendle::setMatchMode(c.mode);
    GameManagerWrendle& gm = w.load();

    EXPECT_TRUE(GameManagerWrendle::isOfflineMode);
    EXPECT_EQ(GameManagerWrendle::challengeModeType, c.mode == M::Challenge ? c.challengeType : 0);
    EXPECT_EQ(gm.isStartGamePlay, c.startGamePlay);
    EXPECT_EQ(gm.isEnableCollisions, c.collisions);
    EXPECT_FALSE(gm.isPlayerBlasted);
    EXPECT_EQ(w.shown("challengePopRoot"), c.introShown);
    EXPECT_FALSE(w.shown("timeBox"));
    EXPECT_FALSE(w.shown("goalBox"));
    EXPECT_EQ(w.shown("battleModeUI"), c.battleUi);
    EXPECT_EQ(w.shown("BattleWaitingObj"), c.battleUi);
    EXPECT_EQ(w.shown("EndPathBattleMode"), c.battleEdge);
    EXPECT_EQ(w.shown("EndPathNormal"), !c.battleEdge);
    for (const char* hidden : {"miniMap", "LBList", "noNetPopObj", "captureBtn", "capturedScreenshot", "ResumeCountDownUI",
                               "forPhotonObj"})
      EXPECT_FALSE(w.shown(hidden)) << hidden;
    if (*c.progress) EXPECT_EQ(w.label("playTimeDisplay").text(), c.progress);

    // The player's snake is in play and handed to the camera.
    ASSERT_TRUE(gm.MysnakeComponent);
    EXPECT_TRUE(gm.playerSnake->activeSelf());
    EXPECT_EQ(CameraManager::playerSnake.get(), gm.MysnakeComponent.get());
    EXPECT_EQ(gm.myPlayerRank, 20);
    EXPECT_EQ(gm.myPlayerName, gm.MysnakeComponent->playerName);
    EXPECT_EQ(GameManagerWrendle::myPlayerMass, 0);
  }
}

TEST(GameManagerTest, AChallengeHoldsTheSnakesUntilItsIntroductionEnds) {
  MatchWorld w;
  PrefKeys::challengeType.set(2);
  PrefKeys::PlayerLevel.set(3);
  GameManagerWrendle::setMatchMode(GameManagerWrendle::MatchMode::Challenge);
  GameManagerWrendle& gm = w.load();
  EXPECT_EQ(w.label("challengeModeInfo").text(), "Grow and reach size of 300");
  EXPECT_EQ(w.label("challengePopText").text(), "Grow and reach size of 300");
  w.until(2.45);
  EXPECT_FALSE(gm.isStartGamePlay);
  EXPECT_FALSE(w.shown("timeBox"));
  w.until(2.55);
  EXPECT_TRUE(gm.isStartGamePlay);
  EXPECT_FALSE(w.shown("challengePopRoot"));
  EXPECT_TRUE(w.shown("timeBox"));
  EXPECT_TRUE(w.shown("goalBox"));
}

TEST(GameManagerTest, OnlyEndlessMatchesShowTheLeaderboardAfterThreePointOneSeconds) {
  using M = GameManagerWrendle::MatchMode;
  for (M mode : {M::Endless, M::Online, M::Challenge, M::Battle}) {
    MatchWorld w;
    GameManagerWrendle::setMatchMode(mode);
    GameManagerWrendle& gm = w.load();
    const bool endless = mode == M::Endless || mode == M::Online;
    w.frames(1);  // its first activation schedules the calls
    EXPECT_EQ(gm.isInvoking("setPlayersLB"), endless);
    EXPECT_EQ(gm.isInvoking("checkInternet"), mode == M::Battle);
    w.until(3.05);
    EXPECT_FALSE(w.shown("LBList"));
    w.until(3.15);
    EXPECT_EQ(w.shown("LBList"), endless);
    EXPECT_FALSE(w.shown("loadingImg")) << "hidden after a second";
  }
}

// ---- the name lists -------------------------------------------------------------------------

TEST(GameManagerTest, TheNameListsAreSplitAtEveryLineBreak) {
  MatchWorld w;
  w.onlineNames = 45;
  w.offlineNames = 40;
  GameManagerWrendle& gm = w.load();
  ASSERT_EQ(gm.AIOfflinePlayrNames.size(), 40u);
  ASSERT_EQ(gm.AIOnlinePlayrNames.size(), 45u);
  EXPECT_EQ(gm.AIOfflinePlayrNames.front(), "off0");
  EXPECT_EQ(gm.AIOfflinePlayrNames.back(), "off39");
  EXPECT_EQ(gm.AIOnlinePlayrNames[44], "on44");
  EXPECT_EQ(gm.offlinePlayerNamesListNew, gm.AIOfflinePlayrNames);
  EXPECT_EQ(gm.onlinePlayerNamesListNew, gm.AIOnlinePlayrNames);
}

TEST(GameManagerTest, TheCursorStartLeavesRoomForEveryComputerSnake) {
  // Lists four longer than the match needs: the cursor must cover exactly 0..3.
  struct Case {
    GameManagerWrendle::MatchMode mode;
    int online, offline;
  };
  using M = GameManagerWrendle::MatchMode;
  for (const Case c : {Case{M::Endless, 60, 35 + 4}, Case{M::Online, 5 + 35 + 4, 60}, Case{M::Battle, 60, 35 + 4}}) {
    MatchWorld w;
    w.onlineNames = c.online;
    w.offlineNames = c.offline;
    GameManagerWrendle::setMatchMode(c.mode);
    std::vector<int> seen(8, 0);
    for (int draw = 0; draw < 120; ++draw) {
      const int i = w.load().AIPlayerNameIndex;
      ASSERT_GE(i, 0);
      ASSERT_LE(i, 3) << "mode " << static_cast<int>(c.mode);
      ++seen[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i <= 3; ++i) EXPECT_GT(seen[static_cast<std::size_t>(i)], 0) << "start " << i << " never drawn";
  }
}

TEST(GameManagerTest, ListsTooShortForTheMatchStartAtTheFirstName) {
  MatchWorld w;
  w.offlineNames = 10;  // fewer than the 35 computer snakes
  EXPECT_EQ(w.load().AIPlayerNameIndex, 0);
}

// ---- the time challenge's clock ---------------------------------------------------------------

TEST(GameManagerTest, TheTimeChallengeClockRunsOnlyDuringPlay) {
  MatchWorld w;
  PrefKeys::challengeType.set(1);
  GameManagerWrendle::setMatchMode(GameManagerWrendle::MatchMode::Challenge);
  GameManagerWrendle& gm = w.load();
  EXPECT_EQ(gm.surviveTime, 10);  // level 1
  EXPECT_EQ(w.label("challengeModeInfo").text(), "survive for 00:10 sec");
  w.until(2.5);
  EXPECT_FLOAT_EQ(gm.currentPlayTime, 0.0f) << "no time counts during the introduction";
  w.until(7.5);
  EXPECT_NEAR(gm.currentPlayTime, 5.0f, 0.05f);
  EXPECT_EQ(w.label("playTimeDisplay").text(), gm.currentPlayTime < 5.0f ? "00:04" : "00:05");

  gm.isPlayerBlasted = true;  // the continue offer stops the clock
  w.until(9.5);
  EXPECT_NEAR(gm.currentPlayTime, 5.0f, 0.05f);
  gm.isPlayerBlasted = false;
  while (!gm.isTargetReached && platform::Time::timeAsDouble() < 20.0) w.frames(1);
  EXPECT_TRUE(gm.isTargetReached);
  EXPECT_GE(gm.currentPlayTime, 10.0f);
  EXPECT_LT(gm.currentPlayTime, 10.0f + 1.5f / 60.0f) << "reached on the frame the clock passes 10 s";
  EXPECT_EQ(PrefKeys::challengeType.get(), 2);
  const float stopped = gm.currentPlayTime;
  w.frames(30);
  EXPECT_FLOAT_EQ(gm.currentPlayTime, stopped);
}

// ---- continue, exits ------------------------------------------------------------------------

TEST(GameManagerTest, AContinueHoldsContactsUntilTheCountdownEnds) {
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  w.frames(30);
  Snake& player = *gm.MysnakeComponent;
  // The player died while the offer was open.
  player.dieing = true;
  gm.isPlayerBlasted = true;
  gm.IsOpenResultPageCalled = true;
  gm.playerSnake->setActive(false);

  const double granted = platform::Time::timeAsDouble();
  gm.ResetGame();
  EXPECT_TRUE(gm.playerSnake->activeSelf());
  EXPECT_FALSE(player.dieing);
  EXPECT_FALSE(gm.IsOpenResultPageCalled);
  EXPECT_TRUE(w.shown("ResumeCountDownUI"));
  EXPECT_FALSE(gm.isEnableCollisions);
  EXPECT_EQ(w.label("waitingTime").text(), "Get ready to play");

  w.until(granted + 0.1);
  EXPECT_EQ(w.label("countDownTxt").text(), "3");
  w.until(granted + 2.8);
  EXPECT_EQ(w.label("countDownTxt").text(), "GO.!");
  w.until(granted + 3.45);
  EXPECT_FALSE(gm.isEnableCollisions);
  EXPECT_TRUE(gm.isPlayerBlasted);
  w.until(granted + 3.6);
  EXPECT_TRUE(gm.isEnableCollisions);
  EXPECT_FALSE(gm.isPlayerBlasted);
  EXPECT_FALSE(w.shown("ResumeCountDownUI"));
}

TEST(GameManagerTest, IsGameOverNeedsAManagerWithItsPlayerBlasted) {
  resetGameStatics();
  EXPECT_FALSE(GameManagerWrendle::isGameOver());
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  EXPECT_FALSE(GameManagerWrendle::isGameOver());
  gm.isPlayerBlasted = true;
  EXPECT_TRUE(GameManagerWrendle::isGameOver());
  w.engine.scenes().load("Menu");
  w.frames(1);
  EXPECT_FALSE(GameManagerWrendle::isGameOver()) << "the manager went with its scene";
}

TEST(GameManagerTest, NoConnectionShowsItsPopupAndLeavesForTheMenuTwoSecondsLater) {
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  w.frames(10);
  const double at = platform::Time::timeAsDouble();
  gm.timeOutNGoBackToMenu();
  EXPECT_FALSE(w.shown("loadingImg"));
  EXPECT_TRUE(w.shown("noNetPopObj"));
  w.frames(1);
  EXPECT_LT(w.object("noNetPop").transform().localPosition().y, -100.0f) << "slides in from below";
  w.until(at + 1.95);
  EXPECT_EQ(w.engine.scenes().activeSceneName(), "GameScene");
  w.until(at + 2.05);
  EXPECT_EQ(w.engine.scenes().activeSceneName(), "Menu");
}

TEST(GameManagerTest, PlayAgainReloadsTheMatch) {
  MatchWorld w;
  GameManagerWrendle& first = w.load();
  const int loads = w.engine.scenes().loadCount();
  first.OnGameOverPlayButton();
  w.frames(1);
  EXPECT_EQ(w.engine.scenes().loadCount(), loads + 1);
  EXPECT_EQ(w.engine.scenes().activeSceneName(), "GameScene");
  ASSERT_TRUE(GameManagerWrendle::instance);
  EXPECT_EQ(PrefKeys::playedCountForResume.get(), 3) << "the new match counted";
}

}  // namespace
