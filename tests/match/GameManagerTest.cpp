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
#include "match/BattleModeUI.h"
#include "match/ChallengeTargets.h"
#include "match/ContinueCountdown.h"
#include "match/GameManagerWrendle.h"
#include "match/Leaderboard.h"
#include "match/PausePopup.h"
#include "match/ResumePage.h"
#include "match/ScreenshotCycle.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progress/PrefKeys.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/SnakeTemplates.h"
#include "snake/Snake.h"
#include "support/MatchTestParts.h"

using platform::GameObject;
using platform::Ref;

namespace {

// One step of a 60 Hz game. Checks that bracket a moment stand 0.05 s either side of it, about
// three frames, so a frame of rounding cannot flip them.
constexpr double kFrame = 1.0 / 60.0;

// A list of `n` distinct names.
std::vector<std::string> names(const char* prefix, int n) {
  // Numbers start at 0, so a list of 40 with the prefix "off" ends at "off39".
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// What the match's scene holds, in the scene's build order: the population (computer snakes
// stay out), the widgets the manager hides and shows, the player's snake (inactive) and the
// manager. The names of the objects are those the checks use.
struct MatchWorld {
  // Stands before the two Ref members so that it is destroyed after them; they refer to objects
  // this engine created.
  GameEngine engine;
  // The three sizes are read by build(), which runs when the scene loads. A test changes them
  // after constructing the world and before load(); a later change counts from the next load.
  int onlineNames = 393;
  int offlineNames = 1758;
  // build() turns this into size - 15 small, 10 medium and 5 big snakes, so 35 gives 20 + 10 + 5.
  // A value below 15 would make the small count negative.
  int populationSize = 35;  // small + medium + big
  // Set at the end of each build, so it refers to the manager of the latest load.
  Ref<GameManagerWrendle> gm;
  // Filled by make(), and searched by object() because it also reaches objects that are switched
  // off. The player's snake comes from spawnSnake and is not in here; tests reach it through
  // gm->playerSnake.
  std::vector<Ref<GameObject>> made;  // everything the scene built, active or not

  // Only registers the two scenes; nothing is built until a test calls load(). That gap is where
  // tests store preferences and match settings. The fixed seed makes the random draws the same on
  // each run.
  MatchWorld() {
    platform::Random::seed(11);
    engine.scenes().add("GameScene", [this](platform::Engine& e) { build(e); });
    engine.scenes().add("Menu", [](platform::Engine& e) { e.createObject("MenuRoot"); });
  }
  ~MatchWorld() {}
  // The scene builder registered above captures `this`, so a copy would hold a builder that still
  // writes into the other world.
  MatchWorld(const MatchWorld&) = delete;
  MatchWorld& operator=(const MatchWorld&) = delete;

  // Loads at once, without running a frame, so checks right after it see the state that the set-up
  // itself produced. A second call builds a new match in the same engine, with stored preferences
  // carried over; take the manager it returns, not the one from an earlier load.
  GameManagerWrendle& load() {
    engine.scenes().loadImmediate("GameScene");
    return *gm;
  }
  void frames(int n) { engine.runFrames(n, kFrame); }
  // Runs frames until `seconds` of match time have passed since the load.
  void until(double seconds) {
    while (platform::Time::timeAsDouble() + 1e-9 < seconds) frames(1);
  }

  // Takes the first object of that name and passes over references whose object is gone.
  GameObject& object(const char* name) {
    for (const auto& r : made)
      if (GameObject* o = r.get(); o && o->name() == name) return *o;
    // An ASSERT cannot be used in a function that returns a reference. The failure is recorded and
    // a placeholder object returned, so the caller can go on to its own checks.
    ADD_FAILURE() << "no object " << name;
    return engine.createObject("missing");
  }
  // Reads the object's own switch, not its parents'. A child of a hidden panel can therefore count
  // as shown, which is why the screenshot test asks activeInHierarchy instead.
  bool shown(const char* name) { return object(name).activeSelf(); }
  // The name must be one that makeLabel created; for another object there is no Label to
  // dereference.
  platform::Label& label(const char* name) { return *object(name).getComponent<platform::Label>(); }

 private:
  // Also records the object in `made`, without which object() and shown() could not find it. A
  // null parent puts the object at the root of the scene.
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

  // Runs on each load of "GameScene". Widgets and the player's snake come first because the
  // manager and its helpers are then given their addresses; the manager is connected last.
  void build(platform::Engine& e) {
    // Drops the references of the previous load, so that a name is looked up among the objects of
    // the current scene alone.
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
    GameObject& offer = make(e, "ResumePage");
    offer.addComponent<ResumePage>();
    e.deactivateAfterBuild(offer);
    GameObject& noNet = make(e, "noNetPopObj");
    GameObject& noNetPanel = make(e, "noNetPop", &noNet);

    GameObject& spawn = make(e, "spawn");
    spawn.transform().setPosition({30.0f, 0.0f, -20.0f});
    SnakeTemplateSettings playerSettings;
    playerSettings.player = true;
    Snake& player = spawnSnake(e, playerSettings);
    // Handed to the manager switched off. The mode test expects it active straight after the load,
    // so switching it on has to be part of the match's set-up.
    player.gameObject().setActive(false);

    GameObject& battle = make(e, "battleModeUI");
    auto& ui = battle.addComponent<BattleModeUI>();
    GameObject& waitingPanel = make(e, "BattleWaitingObj", &battle);
    ui.waitingTime = &makeLabel(e, "battleWaiting", waitingPanel);
    ui.countDownTxt = &makeLabel(e, "battleNumber", battle);
    ui.BattleWaitingObj = &waitingPanel;
    ui.miniMap = &make(e, "miniMap");

    GameObject& host = make(e, "GameManager");
    auto& m = host.addComponent<GameManagerWrendle>();
    installSnakeSkins(m);
    m.onlinePlayerNamesListNew = names("on", onlineNames);
    m.offlinePlayerNamesListNew = names("off", offlineNames);
    m.playerSnake = &player.gameObject();
    m.myPlayerSpawnPoses.emplace_back(&spawn.transform());
    auto& targets = host.addComponent<ChallengeTargets>();
    targets.match = &m;
    targets.challengeModeInfoPop = &pop;
    targets.playTimeDisplay = &time;
    targets.challengeModeInfo = &goal;
    m.challenge = &targets;
    auto& resume = host.addComponent<ContinueCountdown>();
    resume.match = &m;
    resume.ResumeCountDownUI = &countdown;
    resume.waitingTime = &waiting;
    resume.countDownTxt = &number;
    m.continueCountdown = &resume;
    m.noNetPopObj = &noNet;
    m.noNetPop = &noNetPanel;
    auto& pause = host.addComponent<PausePopup>();
    pause.match = &m;
    pause.pausePop = &make(e, "pausePop");
    pause.pauseBtn = &make(e, "pauseBtn");
    m.pause = &pause;
    auto& lb = host.addComponent<Leaderboard>();
    lb.match = &m;
    lb.pauseBtn = pause.pauseBtn;
    GameObject& board = make(e, "LBList");
    lb.LBList = &board;
    // Leaderboard rows 0..4 each in a slot, row 5 in the own-rank panel with the rank label.
    GameObject& own = make(e, "OwnRankPanel", &board);
    // Index k ties a row, its points label and its highlight together in both lists. Rows 0 to 4
    // each get a slot object that can be hidden as a whole; row 5 goes into OwnRankPanel beside
    // the rank label. The points label hangs under its row, the highlight under the slot or panel.
    for (int k = 0; k < 6; ++k) {
      const std::string n = std::to_string(k);
      GameObject& parent = k < 5 ? make(e, ("RowSlot" + n).c_str(), &board) : own;
      GameObject& row = makeLabel(e, ("Row" + n).c_str(), parent).gameObject();
      makeLabel(e, ("Points" + n).c_str(), row);
      lb.playersNameListLB.emplace_back(&row);
      lb.playersLBGlow.emplace_back(&make(e, ("Glow" + n).c_str(), &parent));
    }
    lb.myPlayerRankTxt = &makeLabel(e, "myPlayerRankTxt", own);
    m.leaderboard = &lb;
    ui.match = &m;
    m.battle = &ui;
    m.loadingImg = &make(e, "loadingImg");
    auto& cycle = host.addComponent<ScreenshotCycle>();
    cycle.captureBtn = &make(e, "captureBtn");
    cycle.capturedScreenshot = &make(e, "capturedScreenshot");
    m.screenshots = &cycle;
    m.EndPathNormal = &make(e, "EndPathNormal");
    m.EndPathBattleMode = &make(e, "EndPathBattleMode");
    m.forPhotonObj = &make(e, "forPhotonObj");
    // Comes after the fields of the manager and its helpers are filled in, so whatever it connects
    // finds them set.
    connectMatch(m, nullptr);
    gm = &m;
  }
};

// ---- the continue offer ---------------------------------------------------------------------

TEST(GameManagerTest, ContinueOfferComesInEveryThirdMatchFromAFreshInstall) {
  // One world serves all seven matches, so the counter stored by one match is what the next one
  // finds.
  MatchWorld w;
  const bool offered[] = {false, false, true, false, false, true, false};
  // A match that finds 1 or 2 stores one more and makes no offer; a match that finds 3 offers and
  // puts the counter back to 1. Match 4 finds 1 and stores 2, match 5 finds 2 and stores 3, match
  // 6 finds 3, offers and stores 1. The first match of a fresh install behaves as if it had found
  // 1.
  const int stored[] = {2, 3, 1, 2, 3, 1, 2};
  for (int match = 0; match < 7; ++match) {
    GameManagerWrendle& gm = w.load();
    EXPECT_EQ(gm.IsEnableWatchVideoToResume, offered[match]) << "match " << match + 1;
    EXPECT_EQ(PrefKeys::playedCountForResume.get(), stored[match]) << "match " << match + 1;
    w.frames(2);
  }
}

// A test for exactly 3 would count on from 7 and never offer again; the limit has to catch larger
// values too, and restart at 1 as it does for 3.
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
    MatchKind mode;
    int challengeType;  // stored "challengeType" for challenge matches
    bool startGamePlay, collisions, introShown, battleUi, battleEdge;
    const char* progress;  // the progress label's text at creation ("" unchanged)
  };
  using M = MatchKind;
  // Endless, online and battle matches begin play at once, while the three challenges wait behind
  // their introduction. Battle is the one mode that starts with collisions off, since its
  // countdown turns them on. The rows that are not challenges still store type 1, to show that a
  // stored type has no effect there.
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
    // Has to be in place before load(), because the mode is applied during the set-up and the
    // checks below run before the first frame.
    matchRun().settings = MatchSettings::fromSaved(c.mode);
    GameManagerWrendle& gm = w.load();

    EXPECT_TRUE(GameManagerWrendle::isOfflineMode);
    // Outside a challenge the type must be 0 even though a 1 is stored.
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
    // Exactly one of the two arena edges may be on, whatever the mode.
    EXPECT_EQ(w.shown("EndPathNormal"), !c.battleEdge);
    for (const char* hidden :
         {"miniMap", "LBList", "noNetPopObj", "captureBtn", "capturedScreenshot", "ResumeCountDownUI", "forPhotonObj"})
      EXPECT_FALSE(w.shown(hidden)) << hidden;
    // The time challenge has no entry here; its clock text is checked in the clock's own test.
    if (*c.progress) EXPECT_EQ(w.label("playTimeDisplay").text(), c.progress);

    // The player's snake is in play and handed to the camera.
    ASSERT_TRUE(gm.MysnakeComponent);
    EXPECT_TRUE(gm.playerSnake->activeSelf());
    EXPECT_EQ(CameraManager::playerSnake.get(), gm.MysnakeComponent.get());
    // A starting value, not a ranking: the leaderboard's calls are scheduled only once a frame has
    // run.
    EXPECT_EQ(gm.myPlayerRank, 20);
    EXPECT_EQ(gm.myPlayerName, gm.MysnakeComponent->playerName);
    // A static value outlives its manager, so the set-up has to clear what an earlier match left
    // behind.
    EXPECT_EQ(GameManagerWrendle::myPlayerMass, 0);
  }
}

TEST(GameManagerTest, AChallengeHoldsTheSnakesUntilItsIntroductionEnds) {
  MatchWorld w;
  PrefKeys::challengeType.set(2);
  // Level 3 of the size challenge asks for 300. The level is stored before the load because the
  // goal text is already complete when load() returns.
  PrefKeys::PlayerLevel.set(3);
  matchRun().settings = MatchSettings::fromSaved(MatchKind::Challenge);
  GameManagerWrendle& gm = w.load();
  EXPECT_EQ(w.label("challengeModeInfo").text(), "Grow and reach size of 300");
  EXPECT_EQ(w.label("challengePopText").text(), "Grow and reach size of 300");
  // The introduction ends 2.5 s after the load. The looks at 2.45 and 2.55 stand on either side of
  // that moment, so both too early and too late an end would fail.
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
  using M = MatchKind;
  for (M mode : {M::Endless, M::Online, M::Challenge, M::Battle}) {
    MatchWorld w;
    matchRun().settings = MatchSettings::fromSaved(mode);
    GameManagerWrendle& gm = w.load();
    // Online counts as endless play here: both modes get the board, the challenge and the battle
    // do not.
    const bool endless = mode == M::Endless || mode == M::Online;
    w.frames(1);  // its first activation schedules the calls
    EXPECT_EQ(gm.leaderboard->isInvoking("setPlayersLB"), endless);
    // The board is due at 3.1 s, so 3.05 must still find it hidden and 3.15 must find it shown, or
    // still hidden in the other modes.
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
  // Different lengths and prefixes keep the two lists apart, so filling one from the other would
  // show up in the counts and in the names.
  w.onlineNames = 45;
  w.offlineNames = 40;
  GameManagerWrendle& gm = w.load();
  ASSERT_EQ(gm.AIOfflinePlayrNames.size(), 40u);
  ASSERT_EQ(gm.AIOnlinePlayrNames.size(), 45u);
  EXPECT_EQ(gm.AIOfflinePlayrNames.front(), "off0");
  EXPECT_EQ(gm.AIOfflinePlayrNames.back(), "off39");
  EXPECT_EQ(gm.AIOnlinePlayrNames[44], "on44");
  // The lists handed to the manager and the lists it works from must agree in length, order and
  // content.
  EXPECT_EQ(gm.offlinePlayerNamesListNew, gm.AIOfflinePlayrNames);
  EXPECT_EQ(gm.onlinePlayerNamesListNew, gm.AIOnlinePlayrNames);
}

// The start is drawn from 0 up to, but not including, list length minus the names needed. Endless
// and battle use the offline list: 39 - 35 = 4, so 0 to 3, and a start of 3 takes the names 3 to
// 37. Online uses the other list and keeps 5 more names free: 44 - 40 = 4. The list a mode should
// not use has 60 names, so drawing from it would soon give a start above 3.
TEST(GameManagerTest, TheCursorStartLeavesRoomForEveryComputerSnake) {
  // Lists four longer than the match needs: the cursor must cover exactly 0..3.
  struct Case {
    MatchKind mode;
    int online, offline;
  };
  using M = MatchKind;
  for (const Case c : {Case{M::Endless, 60, 35 + 4}, Case{M::Online, 5 + 35 + 4, 60}, Case{M::Battle, 60, 35 + 4}}) {
    MatchWorld w;
    w.onlineNames = c.online;
    w.offlineNames = c.offline;
    matchRun().settings = MatchSettings::fromSaved(c.mode);
    std::vector<int> seen(8, 0);
    // Each draw is a full load of the match. With four equally likely starts, the chance that one
    // of them is missing after 120 draws is about 4 in 10^15, and the fixed seed makes the outcome
    // repeatable anyway.
    for (int draw = 0; draw < 120; ++draw) {
      const int i = w.load().AIPlayerNameIndex;
      // The two ASSERTs leave the test before `seen` is indexed, so a start outside the range
      // cannot write past its eight entries.
      ASSERT_GE(i, 0);
      ASSERT_LE(i, 3) << "mode " << static_cast<int>(c.mode);
      ++seen[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i <= 3; ++i) EXPECT_GT(seen[static_cast<std::size_t>(i)], 0) << "start " << i << " never drawn";
  }
}

// 10 names minus 35 snakes leaves no range to draw from. The cursor then has to be 0, not a
// negative index or a draw from an empty range.
TEST(GameManagerTest, ListsTooShortForTheMatchStartAtTheFirstName) {
  MatchWorld w;
  w.offlineNames = 10;  // fewer than the 35 computer snakes
  EXPECT_EQ(w.load().AIPlayerNameIndex, 0);
}

// ---- the time challenge's clock ---------------------------------------------------------------

TEST(GameManagerTest, TheTimeChallengeClockRunsOnlyDuringPlay) {
  MatchWorld w;
  PrefKeys::challengeType.set(1);
  matchRun().settings = MatchSettings::fromSaved(MatchKind::Challenge);
  GameManagerWrendle& gm = w.load();
  EXPECT_EQ(gm.challenge->surviveTime, 10);  // level 1
  EXPECT_EQ(w.label("challengeModeInfo").text(), "survive for 00:10 sec");
  w.until(2.5);
  EXPECT_FLOAT_EQ(gm.challenge->currentPlayTime, 0.0f) << "no time counts during the introduction";
  // The clock starts when the introduction ends at 2.5 s, so at 7.5 s it should read 5 s, give or
  // take three frames.
  w.until(7.5);
  EXPECT_NEAR(gm.challenge->currentPlayTime, 5.0f, 0.05f);
  // The label cuts off fractions: 4.99 s shows as "00:04". The sum of frame times can land just
  // under or just over 5, so the expected text follows the clock's own value.
  EXPECT_EQ(w.label("playTimeDisplay").text(), gm.challenge->currentPlayTime < 5.0f ? "00:04" : "00:05");

  // The continue offer stops the clock; it runs on after the revival.
  gm.IsEnableWatchVideoToResume = true;
  // Death leads to the offer only when the flag is on. A first match would not have it, so the
  // test sets it by hand.
  gm.MysnakeComponent->DeathRoutine();
  ASSERT_EQ(gm.phase(), MatchPhase::OfferingContinue);
  // Two seconds pass while the offer is open, and the clock must still read what it did at 7.5 s.
  w.until(9.5);
  EXPECT_NEAR(gm.challenge->currentPlayTime, 5.0f, 0.05f);
  ResumePage::instance->Callresumegame();
  // Called directly, so that the clock runs on without first waiting out the continue countdown,
  // which has a test of its own below.
  gm.revived();
  while (!gm.isTargetReached && platform::Time::timeAsDouble() < 20.0) w.frames(1);
  EXPECT_TRUE(gm.isTargetReached);
  EXPECT_GE(gm.challenge->currentPlayTime, 10.0f);
  // The clock grows by one frame at a time, so it can pass 10 s by at most one frame, about 0.017
  // s. The bound of one and a half frames leaves room for rounding.
  EXPECT_LT(gm.challenge->currentPlayTime, 10.0f + 1.5f / 60.0f) << "reached on the frame the clock passes 10 s";
  EXPECT_EQ(PrefKeys::challengeType.get(), 2);
  const float stopped = gm.challenge->currentPlayTime;
  // Half a second more must not move the clock once the target has been reached.
  w.frames(30);
  EXPECT_FLOAT_EQ(gm.challenge->currentPlayTime, stopped);
}

// ---- continue, exits ------------------------------------------------------------------------

TEST(GameManagerTest, AContinueHoldsContactsUntilTheCountdownEnds) {
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  w.frames(30);
  Snake& player = *gm.MysnakeComponent;
  // The player died while the offer was open.
  gm.IsEnableWatchVideoToResume = true;
  player.DeathRoutine();
  ASSERT_EQ(gm.phase(), MatchPhase::OfferingContinue);

  // Read before the continue is granted; the countdown marks below are measured from here.
  const double granted = platform::Time::timeAsDouble();
  ResumePage::instance->Callresumegame();
  // No frame has run since the grant, so the revival of the snake and the start of the countdown
  // must both happen inside the call.
  EXPECT_TRUE(gm.playerSnake->activeSelf());
  EXPECT_FALSE(player.dieing);
  EXPECT_FALSE(gm.IsOpenResultPageCalled);
  EXPECT_TRUE(w.shown("ResumeCountDownUI"));
  EXPECT_FALSE(gm.isEnableCollisions);
  EXPECT_EQ(w.label("waitingTime").text(), "Get ready to play");

  // "3" on the next frame, then a number every 0.9 s; each step waits from the frame it began.
  struct Mark {
    double at;
    const char* text;
  };
  // With 60 frames a second, "3" appears at about 0.017 s, "2" at 0.917, "1" at 1.817 and "GO.!"
  // at 2.717. The marks look just before and just after each change; waits measured from the grant
  // instead of from the frame each step began would drift from these times.
  for (const Mark m : {Mark{0.02, "3"}, Mark{0.88, "3"}, Mark{0.94, "2"}, Mark{1.78, "2"}, Mark{1.84, "1"},
                       Mark{2.68, "1"}, Mark{2.74, "GO.!"}}) {
    w.until(granted + m.at);
    EXPECT_EQ(w.label("countDownTxt").text(), m.text) << "at " << m.at << " s";
    EXPECT_FALSE(gm.isEnableCollisions);
  }
  // "GO.!" comes up at about 2.72 s and stays for 0.8 s, so contacts return at about 3.52 s,
  // between the two looks.
  w.until(granted + 3.49);
  EXPECT_FALSE(gm.isEnableCollisions) << "neither killing nor killed until GO.! has shown 0.8 s";
  // Not only the collisions wait: the player also still counts as blasted until the countdown is
  // over, and both flags change together.
  EXPECT_TRUE(gm.isPlayerBlasted);
  w.until(granted + 3.55);
  EXPECT_TRUE(gm.isEnableCollisions);
  EXPECT_FALSE(gm.isPlayerBlasted);
  EXPECT_FALSE(w.shown("ResumeCountDownUI"));
}

TEST(GameManagerTest, IsGameOverNeedsAManagerWithItsPlayerBlasted) {
  // Asked before a world exists here, so the static call has to cope with having no manager.
  EXPECT_FALSE(GameManagerWrendle::isGameOver());
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  EXPECT_FALSE(GameManagerWrendle::isGameOver());
  gm.isPlayerBlasted = true;
  EXPECT_TRUE(GameManagerWrendle::isGameOver());
  w.engine.scenes().load("Menu");
  // The scene change requested above takes place within this frame. The manager goes with its
  // scene, so `gm` must not be touched after it.
  w.frames(1);
  EXPECT_FALSE(GameManagerWrendle::isGameOver()) << "the manager went with its scene";
}

TEST(GameManagerTest, NoConnectionShowsItsPopupAndLeavesForTheMenuTwoSecondsLater) {
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  w.frames(10);
  const double at = platform::Time::timeAsDouble();
  gm.timeOutNGoBackToMenu();
  // Ten frames are about 0.17 s, well before the loading picture goes away by itself after a
  // second, so it is this call that hides it.
  EXPECT_FALSE(w.shown("loadingImg"));
  EXPECT_TRUE(w.shown("noNetPopObj"));
  // The slide needs a frame to place the panel at its starting point below the screen's middle.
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
  // Measured against the count taken before the button, so it shows one reload and not two.
  // `first` belongs to the old scene by now, which is why the checks below go through the static
  // instance.
  EXPECT_EQ(w.engine.scenes().loadCount(), loads + 1);
  EXPECT_EQ(w.engine.scenes().activeSceneName(), "GameScene");
  ASSERT_TRUE(GameManagerWrendle::instance);
  // The first load stored 2 and the reload 3, so playing again counts like a match started from
  // the menu.
  EXPECT_EQ(PrefKeys::playedCountForResume.get(), 3) << "the new match counted";
}

// ---- the battle overlay ---------------------------------------------------------------------

TEST(GameManagerTest, TheBattleWaitingCounterCountsDownAndIsCutOnceTheFieldIsIn) {
  struct Case {
    int start;
    int cutWhenShowing;              // the field is complete while this number shows (0: never)
    std::vector<const char*> texts;  // at once, then one a second
  };
  // The counter steps down before it is shown, so a start of 20 reads 19 at once. In the second
  // row the cut comes while 12 shows and sets the counter to 5, and the next step reads 4. In the
  // third row 3 is already below 5, and the cut must not lengthen the wait.
  const Case cases[] = {
      {20, 0, {"Wait for 19 Sec..", "Wait for 18 Sec..", "Wait for 17 Sec.."}},
      {13, 12, {"Wait for 12 Sec..", "Wait for 4 Sec..", "Wait for 3 Sec.."}},
      {4, 3, {"Wait for 3 Sec..", "Wait for 2 Sec.."}},  // shorter than the cut: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    MatchWorld w;
    matchRun().settings = MatchSettings::fromSaved(MatchKind::Battle);
    w.load();
    BattleModeUI& ui = *BattleModeUI::instance;
    const double at = platform::Time::timeAsDouble();
    ui.waitingTimeSet(c.start);
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      // Looks a little over one frame after each full second, when that second's step has already
      // been taken.
      w.until(at + 0.02 + static_cast<double>(i));
      EXPECT_EQ(w.label("battleWaiting").text(), c.texts[i]) << "step " << i;
      // Made after the text was checked, so the cut shows in the following step. It happens once,
      // because the counter has left this value by the next pass.
      if (c.cutWhenShowing > 0 && ui.waitingTimeValue == c.cutWhenShowing) ui.cutWaitingTime(5);
    }
  }
}

TEST(GameManagerTest, TheBattleCountdownLetsContactsKillAndShowsTheMap08SecondsAfterGo) {
  MatchWorld w;
  matchRun().settings = MatchSettings::fromSaved(MatchKind::Battle);
  GameManagerWrendle& gm = w.load();
  EXPECT_FALSE(w.shown("battleNumber")) << "hidden at creation";
  EXPECT_TRUE(w.shown("BattleWaitingObj"));
  // A start of 1 leaves a single waiting step, so the countdown follows at once and the test need
  // not wait for it.
  BattleModeUI::instance->waitingTimeSet(1);
  w.frames(1);  // the last waiting step: "Wait for 0 Sec..", then the countdown
  // Read after the frame that began the countdown; the marks below are measured from that frame,
  // with the same 0.9 s steps as in the continue countdown.
  const double start = platform::Time::timeAsDouble();
  EXPECT_EQ(w.label("battleWaiting").text(), "Get ready to play");
  EXPECT_TRUE(w.shown("battleNumber"));
  struct Mark {
    double at;
    const char* text;
  };
  for (const Mark m : {Mark{0.02, "3"}, Mark{0.88, "3"}, Mark{0.94, "2"}, Mark{1.84, "1"}, Mark{2.74, "GO.!"}}) {
    w.until(start + m.at);
    EXPECT_EQ(w.label("battleNumber").text(), m.text) << "at " << m.at << " s";
    EXPECT_FALSE(gm.isEnableCollisions);
    EXPECT_FALSE(w.shown("miniMap"));
  }
  // Each number starts large and opaque and shrinks away.
  const platform::Label& number = w.label("battleNumber");
  // At this point "GO.!" has been up for a frame or two, so it has begun to shrink but is still
  // well above normal size and nearly opaque.
  EXPECT_LT(number.transform().localScale().x, BattleModeUI::kNumberScale);
  EXPECT_GT(number.transform().localScale().x, 1.0f);
  EXPECT_GT(number.color().a, 0.9f);
  // The same 0.8 s hold as after a continue: "GO.!" at about 2.72 s, contacts and map at about
  // 3.52 s.
  w.until(start + 3.49);
  EXPECT_FALSE(gm.isEnableCollisions);
  w.until(start + 3.55);
  EXPECT_TRUE(gm.isEnableCollisions);
  EXPECT_TRUE(w.shown("miniMap"));
  EXPECT_FALSE(w.shown("BattleWaitingObj"));
  EXPECT_FALSE(w.shown("battleNumber"));
  EXPECT_TRUE(w.shown("battleModeUI")) << "the counters stay";
}

// ---- challenge targets ----------------------------------------------------------------------

TEST(GameManagerTest, AReachedTargetStoresTheNextChallenge) {
  struct Case {
    const char* what;
    int kind, level, videoBefore, bestBefore;
    int level2, kind2, video2, best2;
  };
  // The numbers after the kind and level are the values stored before, then those expected after.
  // The level rises by one and the kind moves 1, 2, 3 and back to 1. The video counter goes from 2
  // to 3 at level 4, not at level 3, and stays at 4 once it is there. A best score is replaced by
  // a larger size only: 120 becomes 301, 900 stays.
  const Case cases[] = {
      {"kills at level 4", 3, 4, 2, 0, 5, 1, 3, 0},
      {"kills at level 3", 3, 3, 2, 0, 4, 1, 2, 0},
      {"kills at level 4 with the counter at 4", 3, 4, 4, 0, 5, 1, 4, 0},
      {"time at level 1", 1, 1, 0, 0, 1, 2, 0, 0},
      {"size at level 3", 2, 3, 1, 120, 3, 3, 1, 301},
      {"size at level 3 under a better best", 2, 3, 1, 900, 3, 3, 1, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchWorld w;
    PrefKeys::challengeType.set(c.kind);
    PrefKeys::PlayerLevel.set(c.level);
    PrefKeys::playedCountForVideo.set(c.videoBefore);
    PrefKeys::BestScore.set(c.bestBefore);
    // Set to 2 so that the check for 3 shows one finished match counted.
    PrefKeys::playedCountForUpgrade.set(2);
    // The played count stored at the end is one above this number, hence the 8 expected below.
    GameManagerWrendle::levelNumber = 7;
    matchRun().settings = MatchSettings::fromSaved(MatchKind::Challenge);
    GameManagerWrendle& gm = w.load();
    w.until(2.6);
    ASSERT_TRUE(gm.isStartGamePlay);
    // Opened on purpose: reaching the target has to close an open pause popup as well as hide its
    // button.
    w.object("pausePop").setActive(true);
    switch (c.kind) {
      // The time target cannot be met by a call, so the match runs until the clock passes 10 s,
      // around 12.5 s after the load. The limit of 20 s keeps a clock that stands still from
      // looping forever; the ASSERT below then reports it.
      case 1:
        while (!gm.isTargetReached && platform::Time::timeAsDouble() < 20.0) w.frames(1);
        break;
      // Level 3 asks for 300, so 301 meets it and is also the size compared with the best score.
      case 2: gm.checkTargetSize(301); break;
      default: gm.enemiesKilledCount = gm.challenge->enemyKillsTarget; gm.checkTargetKills();
    }
    ASSERT_TRUE(gm.isTargetReached);
    EXPECT_EQ(PrefKeys::PlayerLevel.get(), c.level2);
    EXPECT_EQ(PrefKeys::challengeType.get(), c.kind2);
    EXPECT_EQ(PrefKeys::playedCountForVideo.get(), c.video2);
    EXPECT_EQ(PrefKeys::BestScore.get(), c.best2);
    EXPECT_EQ(PrefKeys::playedCountForUpgrade.get(), 3);
    EXPECT_EQ(PrefKeys::playedCount.get(), 8);
    EXPECT_TRUE(GameManagerWrendle::cameFromPlayArea);
    EXPECT_FALSE(w.shown("pausePop"));
    EXPECT_FALSE(w.shown("pauseBtn"));
    EXPECT_FALSE(gm.leaderboard->isInvoking("setPlayersLB"));
  }
}

TEST(GameManagerTest, ATargetMetWhileThePlayerIsBlastedIsIgnored) {
  MatchWorld w;
  PrefKeys::challengeType.set(3);
  matchRun().settings = MatchSettings::fromSaved(MatchKind::Challenge);
  GameManagerWrendle& gm = w.load();
  w.until(2.6);
  gm.isPlayerBlasted = true;
  // Enough kills to meet the target, so that the blasted state alone is what holds it back.
  gm.enemiesKilledCount = 5;
  gm.checkTargetKills();
  EXPECT_FALSE(gm.isTargetReached);
  // Progress is still shown while the player is blasted; what is withheld is reaching the target
  // and storing the next challenge.
  EXPECT_EQ(w.label("playTimeDisplay").text(), "Kills: 5");
  EXPECT_EQ(PrefKeys::challengeType.get(), 3);
  gm.isPlayerBlasted = false;
  ++gm.enemiesKilledCount;
  gm.checkTargetKills();
  EXPECT_TRUE(gm.isTargetReached) << "the next kill after the revival reaches it";
}

// ---- the leaderboard ------------------------------------------------------------------------

// Snakes for the board: bare records (never activated), the player's at size + 200 points.
struct Board {
  MatchWorld& w;
  GameManagerWrendle& gm;
  std::vector<Snake*> snakes;
  // Empties the list the match has filled, so that the ranking sees just the records put in
  // through add().
  Board(MatchWorld& world, GameManagerWrendle& manager) : w(world), gm(manager) { gm.playersListLB.clear(); }
  Snake& add(const char* name, int points) {
    GameObject& o = w.engine.createObject(name);
    // Switched off before the Snake is added, so the component arrives on an inactive object and
    // does not start to play.
    o.setActive(false);
    Snake& s = o.addComponent<Snake>();
    s.playerName = name;
    s.points = points;
    gm.playersListLB.emplace_back(&o);
    snakes.push_back(&s);
    return s;
  }
  // The two values have to move together. Points decide the place among the other snakes, while
  // the size is what the own row shows: a size of 550 ranks with 750 points.
  void playerAt(Snake& me, int size) {
    me.points = size + 200;
    GameManagerWrendle::myPlayerMass = size;
  }
  std::string row(int k) { return w.label(("Row" + std::to_string(k)).c_str()).text(); }
  std::string points(int k) { return w.label(("Points" + std::to_string(k)).c_str()).text(); }
  // Once two highlights are found the result is -2 and stays there, since only -1 lets a row
  // number in. A third highlight cannot turn it back into a valid row.
  int glowing() {  // the one highlight on, -1 for none; -2 for several
    int on = -1;
    for (int k = 0; k < 6; ++k)
      if (w.shown(("Glow" + std::to_string(k)).c_str())) on = on == -1 ? k : -2;
    return on;
  }
};

TEST(GameManagerTest, TheLeaderboardRanksTheSnakesAndHighlightsThePlayer) {
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  gm.myPlayerName = "Me";
  Board b(w, gm);
  Snake& me = b.add("Me", 0);
  for (int i = 0; i < 7; ++i) b.add(("cpu" + std::to_string(i)).c_str(), 1000 - 100 * i);  // 1000, 900, ... 400

  struct Step {
    const char* what;
    int size;  // the player's
    int rank, glow;
    bool ownRow;
  };
  // With 1000 down to 400 on the board, a size of 550 has 750 points and stands behind three
  // snakes: fourth, highlight 3. A size of 250 has 450 points, behind six: seventh, shown in the
  // own row with highlight 5. The last step goes back to fourth to see the own row disappear
  // again.
  const Step steps[] = {
      {"the most points", 1500, 1, 0, false}, {"fourth", 550, 4, 3, false},
      {"seventh", 250, 7, 5, true},           {"sixth", 350, 6, 5, true},
      {"back to fourth", 550, 4, 3, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    b.playerAt(me, s.size);
    gm.setPlayersLB();
    EXPECT_EQ(gm.myPlayerRank, s.rank);
    EXPECT_EQ(b.glowing(), s.glow);
    EXPECT_EQ(w.shown("OwnRankPanel"), s.ownRow);
    // Beyond the fifth place the player is not among the leading rows, so the separate row carries
    // the name, size and rank.
    if (s.ownRow) {
      EXPECT_EQ(b.row(5), "Me");
      EXPECT_EQ(b.points(5), std::to_string(s.size)) << "the own row shows the size";
      EXPECT_EQ(w.label("myPlayerRankTxt").text(), std::to_string(s.rank));
    }
    // The leading rows show raw points, in order.
    for (int k = 0; k + 1 < 6; ++k) {
      // The list itself is sorted by setPlayersLB, so its first five entries must match the rows.
      // A player in the lead rows shows points, not size: 750 for a size of 550.
      const Snake* shown = gm.playersListLB[static_cast<std::size_t>(k)]->getComponent<Snake>();
      EXPECT_EQ(b.row(k), shown->playerName);
      EXPECT_EQ(b.points(k), std::to_string(shown->points));
    }
  }
}

TEST(GameManagerTest, TheLeaderboardTakesAnEqualSnakeAheadAsThePlayersRank) {
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  Board b(w, gm);
  b.add("cpu", 800);
  b.add("big", 900);
  Snake& me = b.add("Me", 0);
  b.playerAt(me, 600);  // 800 points, as much as "cpu", which stays ahead
  gm.setPlayersLB();
  EXPECT_EQ(gm.playersListLB[1]->getComponent<Snake>()->playerName, "cpu");
  // The order is 900, 800 for "cpu", 800 for "Me". The rank is the first place holding the
  // player's points, so it is 2 although "Me" stands third, and the highlight follows the rank.
  EXPECT_EQ(gm.myPlayerRank, 2);
  EXPECT_EQ(b.glowing(), 1);
}

TEST(GameManagerTest, RowsBeyondTheSnakesOfTheMatchAreHiddenAndComeBack) {
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  Board b(w, gm);
  Snake& me = b.add("Me", 0);
  b.add("a", 700);
  b.add("b", 600);
  b.playerAt(me, 100);
  gm.setPlayersLB();
  // Three snakes fill slots 0 to 2, and the two slots without a snake are hidden instead of
  // showing old text.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(w.shown(("RowSlot" + std::to_string(k)).c_str()), k < 3) << k;
  EXPECT_EQ(gm.myPlayerRank, 3);
  b.add("c", 800);
  b.add("d", 900);
  gm.setPlayersLB();
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(w.shown(("RowSlot" + std::to_string(k)).c_str())) << k;
  // The order is now 900, 800, 700, 600 and the player's 300, which puts the player in the last of
  // the five leading rows.
  EXPECT_EQ(gm.myPlayerRank, 5);
}

// ---- the screenshot button ------------------------------------------------------------------

TEST(GameManagerTest, TheScreenshotButtonShowsThreeTimesOnceThePlayerReachesTheMark) {
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  w.frames(2);
  GameObject& button = w.object("captureBtn");
  // The button grows and shrinks as it comes and goes, so its size is checked along with its
  // state. Being almost at full size counts as showing.
  auto showing = [&] { return button.activeInHierarchy() && button.transform().localScale().x > 0.9f; };
  // A button shrunk to nearly nothing counts as gone even if its object is still active.
  auto gone = [&] { return !button.activeInHierarchy() || button.transform().localScale().x < 0.05f; };

  // One below the mark for half a second must do nothing; the next step sets the mark itself,
  // which has to be enough.
  GameManagerWrendle::myPlayerMass = gm.screenshots->captureEnableAtMassValue - 1;
  w.frames(30);
  EXPECT_FALSE(button.activeSelf()) << "not below the mark";
  GameManagerWrendle::myPlayerMass = gm.screenshots->captureEnableAtMassValue;
  w.frames(1);
  const double start = platform::Time::timeAsDouble();
  EXPECT_EQ(gm.screenshots->captureBtnShownCount, 1);
  struct Mark {
    double at;
    bool shown;
  };
  // The button stays for 10 s and is away for 20 s: on at 0, 30 and 60, off at 10, 40 and 70.
  // Marks after a change leave 0.6 to 0.8 s for the growing or shrinking. The looks at 120 and 200
  // s find no fourth showing.
  const Mark marks[] = {{0.6, true},  {5.0, true},   {9.9, true},    {10.7, false}, {20.0, false}, {29.9, false},
                        {30.6, true}, {35.0, true},  {39.9, true},   {40.7, false}, {59.9, false}, {60.6, true},
                        {69.9, true}, {70.8, false}, {120.0, false}, {200.0, false}};
  for (const Mark m : marks) {
    w.until(start + m.at);
    EXPECT_TRUE(m.shown ? showing() : gone()) << "at " << m.at << " s";
  }
  EXPECT_EQ(gm.screenshots->captureBtnShownCount, 3);
  // With no call pending, the cycle has really ended and is not just between two showings.
  EXPECT_FALSE(gm.screenshots->isInvoking("showCaptureBtn"));
}

TEST(GameManagerTest, TheEndOfTheMatchTakesTheScreenshotButtonAway) {
  MatchWorld w;
  GameManagerWrendle& gm = w.load();
  // At or above the mark, as the button showing two frames later confirms.
  GameManagerWrendle::myPlayerMass = 700;
  w.frames(2);
  ASSERT_TRUE(w.shown("captureBtn"));
  gm.openResultPage();
  EXPECT_FALSE(w.shown("captureBtn"));
  // Pending calls have to go too: a hide or show left waiting would act on the button after the
  // match has ended.
  EXPECT_FALSE(gm.screenshots->isInvoking("hideCaptureBtn"));
  EXPECT_FALSE(gm.screenshots->isInvoking("showCaptureBtn"));
  // The size is still above the mark during this half second, so the ended match is the reason the
  // button stays away.
  w.frames(30);
  EXPECT_FALSE(w.shown("captureBtn")) << "and the cycle does not start again";
}

}  // namespace
