// What the match makes of its snakes' news: a battle's deaths and its win, the player's death
// handed to the result page or the continue offer, the counters, the big start, the kill credit,
// and when contacts kill. A snake world whose match is the real match manager.
#include <gtest/gtest.h>

#include <vector>

#include "arena/FoodManager.h"
#include "match/BattleModeUI.h"
#include "match/GameManagerWrendle.h"
#include "match/ResumePage.h"
#include "match/ScreenshotCycle.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Label.h"
#include "scenes/FoodTemplates.h"
#include "support/MatchTestParts.h"
#include "support/SnakeTestWorld.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// The match manager (with the battle overlay's counters and the screenshot cycle) as the snakes'
// match, the pool and the food manager (no permanent pellets).
struct MatchWorld : SnakeTestWorld {
  explicit MatchWorld(MatchKind kind = MatchKind::Endless)
      : SnakeTestWorld([kind](platform::Engine& e) -> SnakeMatch& {
          // The kind is stored before the manager component is added, so whatever the manager
          // reads during its set-up is already this world's. Assigning a whole MatchSettings also
          // clears what an earlier test left there.
          matchRun().settings = MatchSettings{.kind = kind};
          GameObject& host = e.createObject("GameManager");
          auto& m = host.addComponent<GameManagerWrendle>();
          installSnakeSkins(m);
          giveShippedNames(m);
          auto& overlay = e.createObject("battleModeUI").addComponent<BattleModeUI>();
          overlay.match = &m;
          overlay.totalSnakesTxt = &e.createObject("alive").addComponent<platform::Label>();
          overlay.totalSnakeKillsTxt = &e.createObject("kills").addComponent<platform::Label>();
          m.battle = &overlay;
          m.screenshots = &host.addComponent<ScreenshotCycle>();
          connectMatchNews(m);
          return m;
        }) {
    // The base class knows the match only by its interface. The cast holds because the builder
    // above returns a GameManagerWrendle and nothing else.
    manager = static_cast<GameManagerWrendle*>(match);
    FoodSceneSettings s;
    s.foodQuantity = 0;
    food = buildFoodArena(engine, s);
    frames(1);  // the pool's lists
  }
  // Not owned: the component belongs to the engine's "GameManager" object and goes with this
  // world.
  GameManagerWrendle* manager = nullptr;
  FoodArena food;
};

TEST(MatchDeathTest, BattleDeathsLeaveTheMatchAndTheLastComputerDeathWins) {
  MatchWorld w(MatchKind::Battle);
  Snake& me = w.spawn(true, {0.0f, 0.0f, 0.0f});
  std::vector<Snake*> others;
  // The computer snakes stand at x = 60, 120 and 180 with the player at 0, far enough apart that
  // the deaths come from the calls below and not from contacts.
  for (int i = 0; i < 3; ++i) others.push_back(&w.spawn(false, {60.0f * static_cast<float>(i + 1), 0.0f, 0.0f}));
  w.frames(1);
  ASSERT_EQ(w.manager->playersListLB.size(), 4u);

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    others[static_cast<std::size_t>(i)]->DeathRoutine();
    EXPECT_FALSE(others[static_cast<std::size_t>(i)]->gameObject().activeSelf());
    // The list shrinks within the DeathRoutine call, with no frame in between: 3, 2, then 1 entry,
    // the last being the player's.
    EXPECT_EQ(w.manager->playersListLB.size(), static_cast<std::size_t>(3 - i));
    EXPECT_TRUE(w.population->freeSnakesToSpawn.empty()) << "no respawn in battle";
    const bool last = i == 2;
    EXPECT_EQ(w.manager->isBattleModeWin, last);
    EXPECT_EQ(w.manager->phase() == MatchPhase::Dying, last);
  }
  EXPECT_EQ(w.manager->playersListLB[0].get(), &me.gameObject());
  // Two checks bracket the delay between the winning death and the end: still dying after 55
  // frames, ended by the 65th.
  w.frames(55);
  EXPECT_EQ(w.manager->phase(), MatchPhase::Dying);
  w.frames(10);
  EXPECT_EQ(w.manager->phase(), MatchPhase::Ended);
  EXPECT_TRUE(w.manager->IsOpenResultPageCalled);
  EXPECT_TRUE(w.manager->isPlayerBlasted);
  EXPECT_EQ(w.manager->outcome().result, MatchResult::Won);
  EXPECT_EQ(w.manager->earned().coins, 5000);
  // The winner stays in play, unlike the computer snakes, whose objects were switched off as they
  // died.
  EXPECT_TRUE(me.gameObject().activeSelf());
}

// One row of the player's death: the two flags the match holds when it happens, then the outcome.
// The continue offer needs offer set and pauseYes clear; the other two rows lead to the result
// page.
struct PlayerCase {
  const char* what;
  bool offer;
  bool pauseYes;
  bool resultPage;  // else the continue offer
};

class MatchPlayerDeathTest : public ::testing::TestWithParam<PlayerCase> {};

TEST_P(MatchPlayerDeathTest, ThePlayerGoesToTheResultPageOrTheContinueOffer) {
  const PlayerCase& c = GetParam();
  MatchWorld w;
  Snake& me = w.spawn(true, {0.0f, 0.0f, 0.0f});
  w.manager->playerSnake = &me.gameObject();
  GameObject& soundObject = w.engine.createObject("booster");
  auto& booster = soundObject.addComponent<platform::AudioSource>();
  // The clip loops, so it cannot simply run out: when isPlaying() turns false below, the death has
  // stopped it.
  booster.setClip(platform::AudioClip::create("loop", std::vector<float>(4410, 0.1f)));
  booster.setLoop(true);
  w.manager->playerBoosterSound = &booster;
  w.frames(2);
  booster.play();
  ASSERT_TRUE(booster.isPlaying());
  w.manager->IsEnableWatchVideoToResume = c.offer;
  w.manager->IsPauseYesClicked = c.pauseYes;
  // The page gets its component while active and is hidden afterwards, so its active flag after
  // the death shows whether the match opened it.
  GameObject& offerPage = w.engine.createObject("ResumePage");
  offerPage.addComponent<ResumePage>();
  offerPage.setActive(false);

  me.DeathRoutine();
  EXPECT_TRUE(me.dieing);
  EXPECT_EQ(offerPage.activeSelf(), !c.resultPage) << "the continue page opens with the offer";
  EXPECT_FALSE(booster.isPlaying());
  EXPECT_EQ(w.manager->phase(), c.resultPage ? MatchPhase::Dying : MatchPhase::OfferingContinue);
  // With the offer the snake's object stays active, since a granted continue revives that same
  // snake. On the way to the result page it is switched off at once, while isPlayerBlasted is
  // still false at this point.
  EXPECT_EQ(me.gameObject().activeSelf(), !c.resultPage);
  EXPECT_EQ(w.manager->isPlayerBlasted, !c.resultPage);
  // Withdrawn once offered; a match ended from the pause popup leaves it as it was.
  EXPECT_EQ(w.manager->IsEnableWatchVideoToResume, c.offer && c.pauseYes);
  // As many frames as the battle test needs to reach its end. The result page has opened by then,
  // while a pending offer goes on waiting without it.
  w.frames(65);
  EXPECT_EQ(w.manager->IsOpenResultPageCalled, c.resultPage);
  EXPECT_TRUE(me.dieing);
  // The player never joins the queue of snakes waiting to respawn, whichever page came up.
  EXPECT_EQ(w.population->freeSnakesToSpawn.size(), 0u);

  if (!c.resultPage) {
    // A granted continue revives the snake; its next death ends the match.
    w.manager->ResetGame();
    EXPECT_EQ(w.manager->phase(), MatchPhase::Reviving);
    EXPECT_FALSE(me.dieing);
    // ResetGame only enters the revival; revived() closes it. The death that follows goes straight
    // to Dying because the single offer was withdrawn above.
    w.manager->revived();
    me.DeathRoutine();
    EXPECT_EQ(w.manager->phase(), MatchPhase::Dying);
    EXPECT_FALSE(me.gameObject().activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Players, MatchPlayerDeathTest,
                         ::testing::Values(PlayerCase{"no offer this match", false, false, true},
                                           PlayerCase{"offer, ended from the pause popup", true, true, true},
                                           PlayerCase{"offer", true, false, false}),
                         [](const auto& info) {
                           // Names follow the order of the values above, and each index past 1
                           // becomes "Offer". A fourth case needs its own branch, as gtest
                           // requires unique names within a suite.
                           return info.index == 0 ? "NoOffer" : info.index == 1 ? "Left" : "Offer";
                         });

TEST(MatchDeathTest, InBattleEachNewSnakeRefreshesTheCounters) {
  MatchWorld w(MatchKind::Battle);
  // Set by hand before the first spawn, so "Kills : 3" can appear only if a new snake makes the
  // overlay read the count again. "Alive : 2" is the player and one computer snake.
  w.manager->enemiesKilledCount = 3;
  w.spawn(true);
  w.spawn(false, {40.0f, 0.0f, 0.0f});
  w.frames(1);
  EXPECT_EQ(w.manager->battle->totalSnakesTxt->text(), "Alive : 2");
  EXPECT_EQ(w.manager->battle->totalSnakeKillsTxt->text(), "Kills : 3");
}

TEST(MatchDeathTest, TheBigStartAddsFiveHundredPointsOnce) {
  MatchWorld w;
  // A static flag that outlives the world, so it must be set before the player spawns. Spawning
  // clears it, which keeps the bonus from reaching a later snake or test.
  GameManagerWrendle::startWithBigSize = true;
  Snake& s = w.spawn(true);
  w.frames(1);
  // 500 on top of the 250 points the snake would otherwise start with.
  EXPECT_EQ(s.points, 750);
  EXPECT_FALSE(GameManagerWrendle::startWithBigSize);
  EXPECT_EQ(w.manager->screenshots->captureEnableAtMassValue, 600);
  EXPECT_EQ(s.myPreviousPointsWhenInited, 0);  // points were not 0 any more
}

TEST(MatchDeathTest, OnlyRunningIntoThePlayersBodyCountsAKill) {
  MatchWorld w;
  Snake& me = w.spawn(true, {0.0f, 0.0f, 80.0f});
  Snake& a = w.spawn(false, {-50.0f, 0.0f, 0.0f});
  Snake& b = w.spawn(false, {50.0f, 0.0f, 0.0f});
  // With play not started the snakes hold still, so the two contacts delivered by hand below are
  // the ones that count. Only the snakes that are run into need a grown body.
  w.manager->isStartGamePlay = false;
  w.grow(me);
  w.grow(a);
  // A computer snake running into another computer snake earns the player nothing; the next
  // contact, into the player's body, raises the count to 1.
  b.SnakeHead->onTriggerEnter(segmentVolume(a, 2));
  EXPECT_EQ(w.manager->enemiesKilledCount, 0);
  a.SnakeHead->onTriggerEnter(segmentVolume(me, 2));
  EXPECT_EQ(w.manager->enemiesKilledCount, 1);
}

// Whether contacts kill, as the match answers the snakes, by kind and phase.
TEST(MatchDeathTest, ContactsKillInPlayButNotBeforeABattlesFightOrAfterATarget) {
  struct Case {
    const char* name;
    MatchKind kind;
    int challenge;
    bool targetReached;
    bool reviving;
    bool kills;
  };
  const Case cases[] = {
      {"endless", MatchKind::Endless, 0, false, false, true},
      {"battle waiting", MatchKind::Battle, 0, false, false, false},
      {"challenge running", MatchKind::Challenge, 2, false, false, true},
      {"challenge target reached", MatchKind::Challenge, 1, true, false, false},
      {"reviving after a continue", MatchKind::Endless, 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchWorld w(c.kind);
    // Static, so it is written for each case, 0 included; otherwise a challenge number would carry
    // over into the next world. The last case leaves it at 0.
    GameManagerWrendle::challengeModeType = c.challenge;
    if (c.targetReached) w.manager->endMatch(MatchEnd::Target, MatchResult::Won);
    // The reviving phase is reached as in play: offer enabled, player killed, continue granted.
    // Stopping before revived() keeps the match in that phase for the check.
    if (c.reviving) {
      GameObject& offer = w.engine.createObject("ResumePage");
      offer.addComponent<ResumePage>();
      Snake& me = w.spawn(true);
      w.manager->playerSnake = &me.gameObject();
      w.manager->IsEnableWatchVideoToResume = true;
      w.frames(1);
      me.DeathRoutine();
      w.manager->ResetGame();
    }
    EXPECT_EQ(w.manager->contactsKill(), c.kills);
  }
}

}  // namespace
