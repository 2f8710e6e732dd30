// The pages that close a match, on the real "GameScene" with house adverts: the continue offer's
// timeline and outcomes, the result page's coins and counters, the challenge popups, the rating
// prompt and the adverts the pages ask for.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "match/GameManagerWrendle.h"
#include "match/LevelUpPop.h"
#include "match/ResultPage.h"
#include "match/ResumePage.h"
#include "match/TargetCompletePop.h"
#include "menu/RatePopHandler.h"
#include "platform/ads/AdProvider.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/math/Random.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progress/PrefKeys.h"
#include "progress/StoreManager.h"
#include "scenes/Adverts.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "services/AdManager.h"
#include "snake/Snake.h"
#include "support/MatchTestParts.h"
#include "support/TapKit.h"

using Mode = MatchKind;

namespace {

// One simulated frame. Waits and tolerances below are built from it, so a time sampled once per
// frame is only known to within one such step.
constexpr double kFrame = 1.0 / 60.0;

// A fresh engine for one test or one table case. Saved values that a match reads at its start have
// to be set between constructing this and calling match().
struct ClosingWorld {
  GameEngine engine;

  // With houseAds false the no-advert provider is installed instead. The seed is fixed before any
  // scene is built, so the random draws start from the same point in every test.
  explicit ClosingWorld(bool houseAds = true) {
    platform::Random::seed(5);
    (void)platform::setAdProvider(houseAds ? std::make_unique<platform::HouseAdProvider>(houseAdCards())
                                           : platform::makeNoAdProvider());
    // The real scenes come first, because the loop below adds an empty one only for a name that
    // indexOf does not find.
    registerScenes(engine);
    // Where the pages lead, when the game has no such scene of its own yet.
    for (const char* name : {"Menu", "UpgradePage"})
      if (engine.scenes().indexOf(name) < 0)
        engine.scenes().add(name, [](platform::Engine& e) { e.createObject("Elsewhere"); });
  }
  ~ClosingWorld() {}
  ClosingWorld(const ClosingWorld&) = delete;
  ClosingWorld& operator=(const ClosingWorld&) = delete;

  // Starts a match of `mode` (the menu's part: the mode flags and the finished-match count).
  GameManagerWrendle& match(Mode mode) {
    // The settings are read from the saved preferences here, before the load that builds the
    // scene. A preference set after this call does not reach these settings.
    matchRun().settings = MatchSettings::fromSaved(mode);
    GameManagerWrendle::levelNumber = PrefKeys::playedCount.get();
    engine.scenes().loadImmediate(kGameSceneName);
    seconds(1.5);  // the loading cover has gone
    return *GameManagerWrendle::instance;
  }
  // Rounds to whole frames: 1.5 s gives 90 and kFrame gives 1. Plain truncation could lose a frame
  // when the division lands just under a whole number.
  void seconds(double s) { engine.runFrames(static_cast<int>(std::lround(s / kFrame)), kFrame); }
  bool shown(const char* name) { return tapkit::shown(engine, name) != nullptr; }
  // Dereferences the lookup without a check, so the named object must be showing and carry a
  // Label. For something that may be hidden, ask shown() first.
  std::string text(const char* name) { return tapkit::shown(engine, name)->getComponent<platform::Label>()->text(); }
  Snake& player() { return *Snake::player; }
  // The pointer is tested before use, and activeInHierarchy also counts a page as hidden when only
  // a parent of it is inactive.
  bool resultShown() { return ResultPage::mee && ResultPage::mee->gameObject().activeInHierarchy(); }
  bool offerShown() { return ResumePage::instance && ResumePage::instance->gameObject().activeInHierarchy(); }
  const std::string& scene() { return engine.scenes().activeSceneName(); }
  // Ends a match from the pause popup, as the player does.
  void leave() {
    // A failed ASSERT returns from leave() alone and the calling test runs on, so callers check
    // the resulting page or scene themselves.
    ASSERT_TRUE(tapkit::tap(engine, "pauseBtn"));
    seconds(0.6);
    ASSERT_TRUE(tapkit::tap(engine, "pauseYesClick"));
    seconds(0.6);
  }
  // The third match since a fresh install: the first two ended from the pause popup.
  GameManagerWrendle& thirdMatch() {
    // Plays and leaves two real matches, so the saved counters advance through the game's own end
    // step instead of being written by hand. Those two matches also leave their coins and counts
    // behind, which is why tests read their starting values after this call.
    for (int i = 0; i < 2; ++i) {
      match(Mode::Endless);
      leave();
    }
    return match(Mode::Endless);
  }
};

// ---- the continue offer ----------------------------------------------------------------------

TEST(ClosingPagesTest, TheContinueOfferFillsItsRingOverFiveSecondsThenEndsOnTheResultPage) {
  ClosingWorld w;
  GameManagerWrendle& gm = w.thirdMatch();
  ASSERT_TRUE(gm.IsEnableWatchVideoToResume) << "every third match";
  const int played = PrefKeys::playedCount.get();
  const int coins = StoreManager::GetCoins();
  w.player().DeathRoutine();
  ASSERT_TRUE(w.offerShown());
  EXPECT_TRUE(gm.isPlayerBlasted);
  EXPECT_FALSE(gm.IsEnableWatchVideoToResume) << "withdrawn for the rest of the match";

  const double start = platform::Time::timeAsDouble();
  // -1 means not seen yet. Each time is written once, at the first frame that shows the event.
  double ringStarted = -1, ringFull = -1, zeroShown = -1, resultOpened = -1;
  ResumePage& page = *ResumePage::instance;
  // The 9 s limit only ends the loop if the result page never opens; it is expected at 7 s.
  while (resultOpened < 0 && platform::Time::timeAsDouble() - start < 9.0) {
    // One frame per pass, so each recorded time is at most a frame late. The checks after the loop
    // allow two.
    w.seconds(kFrame);
    const double t = platform::Time::timeAsDouble() - start;
    const float fill = page.timerRing->fillAmount();
    const std::string& shownNumber = page.timeCount->text();
    if (ringStarted < 0 && fill > 0.0f) ringStarted = t;
    if (ringFull < 0 && fill >= 1.0f) ringFull = t;
    if (zeroShown < 0 && shownNumber == "0") zeroShown = t;
    // The ring starts at 1 s and takes 5 s, so at 2 s it is a fifth full. Until then the number
    // has not yet dropped from 5.
    if (t < 2.0) EXPECT_EQ(shownNumber, "5") << "at " << t;
    if (resultOpened < 0 && w.resultShown()) resultOpened = t;
  }
  EXPECT_NEAR(ringStarted, 1.0, 2 * kFrame);
  EXPECT_NEAR(ringFull, 6.0, 2 * kFrame);
  // Exact equality of doubles is sound here: both are copied from the same t when they are set in
  // the same pass.
  EXPECT_EQ(zeroShown, ringFull) << "0 only with a full ring";
  EXPECT_NEAR(resultOpened, 7.0, 2 * kFrame);
  EXPECT_FALSE(w.offerShown());
  EXPECT_EQ(PrefKeys::playedCount.get(), played + 1);
  EXPECT_EQ(StoreManager::GetCoins(), coins + ResultPage::mee->coinsCollected);
  EXPECT_TRUE(gm.IsOpenResultPageCalled);
}

TEST(ClosingPagesTest, AGrantedContinueBringsThePlayerBackAndTheNextDeathEndsTheMatch) {
  ClosingWorld w;
  GameManagerWrendle& gm = w.thirdMatch();
  w.player().DeathRoutine();
  w.seconds(3.0);
  // Sets by hand the flag that a tap on Continue sets, so the reward raised next is taken as this
  // offer's. The reward clears it again.
  ResumePage::instance->respage = true;
  AdManager::Instance()->OnRewardedEarned({});  // a video watched to the end
  EXPECT_FALSE(w.offerShown());
  EXPECT_FALSE(ResumePage::instance->respage);
  EXPECT_TRUE(w.player().gameObject().activeSelf());
  EXPECT_FALSE(w.player().dieing);
  EXPECT_FALSE(gm.isEnableCollisions) << "not while the continue countdown runs";
  // 3.5 s is 210 frames; the four extra ones absorb the rounding of each countdown step up to a
  // frame.
  w.seconds(3.5 + 4 * kFrame);  // the countdown's steps each end on a frame
  EXPECT_TRUE(gm.isEnableCollisions);
  EXPECT_FALSE(gm.isPlayerBlasted) << "able to kill again";
  EXPECT_FALSE(w.resultShown()) << "the offer's timer was stopped";

  w.player().DeathRoutine();
  EXPECT_FALSE(w.offerShown()) << "once per match";
  // About 7.5 s have now passed since the first death (3.0 + 3.57 + 0.9). The first offer's timer
  // would have opened the result page at 7 s, so the check that follows also shows that timer is
  // dead.
  w.seconds(0.9);
  EXPECT_FALSE(w.resultShown());
  // Hidden at 0.9 s and shown at 1.1 s: together the two checks pin the delay after a death
  // without an offer to about one second.
  w.seconds(0.2);
  EXPECT_TRUE(w.resultShown());
}

TEST(ClosingPagesTest, DecliningOnceTheRingIsFullOpensTheResultPageOnce) {
  ClosingWorld w;
  w.thirdMatch();
  const int played = PrefKeys::playedCount.get();
  const int coins = StoreManager::GetCoins();
  w.player().DeathRoutine();
  // Falls between the full ring at 6 s and the timer's own opening of the result page at 7 s, so
  // the decline happens while that opening is still pending.
  w.seconds(6.5);
  ASSERT_TRUE(tapkit::tap(w.engine, "NoThanksClick"));
  EXPECT_TRUE(w.resultShown());
  EXPECT_TRUE(w.offerShown()) << "it stays beneath the result page";
  // Runs to 8.5 s after the death, past the 7 s mark, so a second end step from the timer would
  // show up in the counts below.
  w.seconds(2.0);
  EXPECT_EQ(PrefKeys::playedCount.get(), played + 1);
  EXPECT_EQ(StoreManager::GetCoins(), coins + ResultPage::mee->coinsCollected) << "credited once";
}

TEST(ClosingPagesTest, WatchingTheVideoOnTheOfferRevivesThePlayerWhileTheGameWaits) {
  ClosingWorld w;
  GameManagerWrendle& gm = w.thirdMatch();
  w.player().DeathRoutine();
  w.seconds(2.5);
  ASSERT_TRUE(tapkit::tap(w.engine, "Continue"));
  ASSERT_TRUE(w.shown("HouseAd"));
  // Read once the advert is up. Game time stands still beneath it, so the later comparison can ask
  // for exactly the same value.
  const float fill = ResumePage::instance->timerRing->fillAmount();
  w.seconds(4.0);
  EXPECT_EQ(ResumePage::instance->timerRing->fillAmount(), fill) << "the offer's timer waits under the video";
  // Makes 5.2 s of advert in all: still open would fail here, while the 4 s before were spent
  // under it.
  w.seconds(1.2);
  EXPECT_FALSE(w.shown("HouseAd"));
  EXPECT_FALSE(w.offerShown());
  EXPECT_FALSE(w.player().dieing);
  w.seconds(3.6);
  EXPECT_TRUE(gm.isEnableCollisions);
  EXPECT_FALSE(w.resultShown());
}

TEST(ClosingPagesTest, WithoutAdvertsTheContinueButtonDoesNothingAndTheTimerDecides) {
  ClosingWorld w(false);
  // Has to come before the matches are played, since the prompt would otherwise be able to cover
  // the button tapped at the end.
  PrefKeys::IsRated.set(true);  // no rating prompt over the result page
  w.thirdMatch();
  w.player().DeathRoutine();
  w.seconds(2.0);
  ASSERT_TRUE(tapkit::tap(w.engine, "Continue"));
  EXPECT_TRUE(ResumePage::instance->respage);
  // Brings the time since the death to 7.1 s, just past the point where the offer ends by itself.
  w.seconds(5.1);
  EXPECT_TRUE(w.resultShown());
  EXPECT_FALSE(ResumePage::instance->respage) << "a later reward cannot revive";
  w.seconds(1.0);
  ASSERT_TRUE(tapkit::tap(w.engine, "WatchVideoBtn"));
  EXPECT_TRUE(ResultPage::mee->repage);
  // Longer than the 5.2 s after which a house advert has paid in the other tests, so a reward
  // would have arrived by now.
  w.seconds(6.0);
  EXPECT_TRUE(ResultPage::mee->repage) << "no advert, no reward: the flag waits";
}

// ---- the result page -------------------------------------------------------------------------

TEST(ClosingPagesTest, TheResultPageCreditsTheMatchsCoinsOnce) {
  // The expected coins fit simple sums: 2 * 1234 + 50 * 3 = 2618 for the endless match, 50 * 2 =
  // 100 for the lost battle, whose size adds nothing, and a flat 5000 for the won one despite its
  // 7 kills.
  struct Case {
    const char* what;
    Mode mode;
    bool battleWon;
    int size, kills, coins;
    const char* desc;  // nullptr: hidden
    bool youWin;
  };
  const Case cases[] = {
      {"endless", Mode::Endless, false, 1234, 3, 2618, nullptr, false},
      {"battle lost", Mode::Battle, false, 400, 2, 100, "Better Luck Next Time", false},
      {"battle won", Mode::Battle, true, 400, 7, 5000, "You Win", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world per case, with preferences starting over: the best score of 400 in the second
    // case could not hold if the first case's 1234 were still saved.
    ClosingWorld w;
    GameManagerWrendle& gm = w.match(c.mode);
    // The results are planted and the match ended without a frame in between, so running game code
    // gets no chance to overwrite them.
    GameManagerWrendle::myPlayerMass = c.size;
    gm.enemiesKilledCount = c.kills;
    gm.isBattleModeWin = c.battleWon;
    const int before = StoreManager::GetCoins();
    gm.pauseYesClick();
    gm.pauseYesClick();  // pressed twice in quick succession: one end step
    w.seconds(0.6);
    ASSERT_TRUE(w.resultShown());
    EXPECT_EQ(StoreManager::GetCoins() - before, c.coins);
    EXPECT_EQ(w.text("coinsTxt"), std::to_string(c.coins));
    EXPECT_EQ(w.text("sizeCount"), std::to_string(c.size));
    EXPECT_EQ(w.text("enemiesCollectedCount"), std::to_string(c.kills));
    EXPECT_EQ(PrefKeys::playedCount.get(), 1);
    EXPECT_EQ(PrefKeys::BestScore.get(), c.size);
    // The two titles exclude each other, so both are checked against the same flag.
    EXPECT_EQ(w.shown("titleYouWin"), c.youWin);
    EXPECT_EQ(w.shown("titleTryAgain"), !c.youWin);
    if (c.desc) {
      EXPECT_EQ(w.text("BattleModeDesc"), c.desc);
    } else {
      EXPECT_FALSE(w.shown("BattleModeDesc"));
    }
    EXPECT_FALSE(gm.battle->gameObject().activeSelf());
    EXPECT_FALSE(gm.pause->pauseBtn->activeSelf());
    ResultPage::mee->Open();
    EXPECT_EQ(StoreManager::GetCoins() - before, c.coins) << "a second open credits nothing";
  }
}

TEST(ClosingPagesTest, TheVideoCounterHoldsAtFourInAnEarlyChallengeOnly) {
  // Both modes start from the same level and the same count of 4. Only the mode differs, so it
  // alone explains 4 staying 4 in the challenge and becoming 5 in the endless match.
  for (const Mode mode : {Mode::Challenge, Mode::Endless}) {
    ClosingWorld w;
    PrefKeys::PlayerLevel.set(2);
    PrefKeys::playedCountForVideo.set(4);
    w.match(mode);
    w.player().DeathRoutine();
    w.seconds(1.1);
    ASSERT_TRUE(w.resultShown());
    EXPECT_EQ(PrefKeys::playedCountForVideo.get(), mode == Mode::Challenge ? 4 : 5);
  }
}

TEST(ClosingPagesTest, ThePlayButtonOpensTheSkinPageEverySixMatches) {
  // Ending the match adds one before the button decides: 5 becomes 6, which opens the skin page
  // and resets the count to 0, while 4 becomes 5, which leads to the menu and is kept.
  struct Case {
    int before;  // "playedCountForUpgrade" before the match ended
    const char* scene;
    int after;
  };
  for (const Case& c : {Case{5, "UpgradePage", 0}, Case{4, "Menu", 5}}) {
    ClosingWorld w;
    PrefKeys::playedCountForUpgrade.set(c.before);
    PrefKeys::playedCount.set(10);
    w.match(Mode::Endless);
    w.leave();
    w.seconds(1.0);  // the interstitial has loaded
    ASSERT_TRUE(tapkit::tap(w.engine, "nextBtn"));
    EXPECT_TRUE(w.shown("HouseAd")) << "an interstitial on the way out";
    EXPECT_FALSE(AdManager::Instance()->Miniad->activeSelf());
    // The scene change takes effect on the following frame, so the active scene is read only after
    // one has run.
    w.seconds(kFrame);
    EXPECT_EQ(w.scene(), c.scene);
    EXPECT_EQ(PrefKeys::playedCountForUpgrade.get(), c.after);
  }
}

TEST(ClosingPagesTest, RetryPlaysTheSameKindOfMatchAgainAndMenuLeavesForTheMenu) {
  ClosingWorld w;
  w.match(Mode::Battle);
  w.leave();
  EXPECT_TRUE(AdManager::Instance()->Miniad->activeSelf()) << "the result page shows the mini advert";
  ASSERT_TRUE(tapkit::tap(w.engine, "retryBtn"));
  w.seconds(kFrame);
  EXPECT_EQ(w.scene(), kGameSceneName);
  EXPECT_TRUE(GameManagerWrendle::isBattleMode);
  EXPECT_FALSE(w.resultShown());
  EXPECT_FALSE(AdManager::Instance()->Miniad->activeSelf()) << "it goes with the match it closed";
  // The retry does not go through match(), so the wait for the loading cover has to be repeated
  // here.
  w.seconds(1.5);
  w.leave();
  ASSERT_TRUE(tapkit::tap(w.engine, "homeBtn"));
  w.seconds(kFrame);
  EXPECT_EQ(w.scene(), "Menu");
}

TEST(ClosingPagesTest, TheResultPagesVideoPaysAThousandCoins) {
  ClosingWorld w;
  w.match(Mode::Endless);
  w.leave();
  // Read after leave(), when the match's own coins are already credited, so the difference holds
  // the video's reward alone.
  const int before = StoreManager::GetCoins();
  ASSERT_TRUE(tapkit::tap(w.engine, "WatchVideoBtn"));
  EXPECT_TRUE(ResultPage::mee->repage);
  w.seconds(5.2);
  EXPECT_EQ(StoreManager::GetCoins() - before, 1000);
  EXPECT_FALSE(ResultPage::mee->repage);
}

// ---- challenge popups ------------------------------------------------------------------------

TEST(ClosingPagesTest, AReachedTargetShowsWhatWasAchievedAndNextPlaysTheNextKind) {
  ClosingWorld w;
  GameManagerWrendle& gm = w.match(Mode::Challenge);  // level 1, kind 1: survive 10 s
  // Stops at the popup or at 20 s of game time, twice the target, so a target that is never
  // reached fails at the next line instead of looping forever.
  while (!(TargetCompletePop::mee->gameObject().activeInHierarchy()) && platform::Time::timeAsDouble() < 20.0)
    w.seconds(kFrame);
  ASSERT_TRUE(gm.isTargetReached);
  EXPECT_NEAR(gm.challenge->currentPlayTime, 10.0f, 0.05f);
  EXPECT_EQ(w.text("challengeResultTxt"), "Time : 00:10");
  EXPECT_TRUE(AdManager::Instance()->Miniad->activeSelf());
  w.seconds(0.6);
  // The path is needed because the result page has a button called nextBtn too.
  ASSERT_TRUE(tapkit::tap(w.engine, "TargetCompletePop/popUp/nextBtn"));
  w.seconds(1.6);
  ASSERT_EQ(GameManagerWrendle::challengeModeType, 2);
  ASSERT_TRUE(w.shown("HouseAd")) << "an interstitial on the way to the next challenge";
  EXPECT_EQ(platform::Time::timeScale(), 0.0f) << "the new match waits under it";
  // Frames keep running while the time scale is 0, so the advert can be waited on and closed
  // although the match stands still.
  w.seconds(0.5);
  ASSERT_TRUE(tapkit::tap(w.engine, "HouseAdClose"));

  PrefKeys::PlayerLevel.set(3);  // size target 300, in this match and the next
  // This load bypasses match(), so the settings have to be changed directly. The saved level above
  // serves the following match, which the game starts itself.
  matchRun().settings.playerLevel = 3;
  w.engine.scenes().loadImmediate(kGameSceneName);
  w.seconds(3.0);
  // The load built a new manager, so the earlier gm must not be used from here on.
  GameManagerWrendle& sized = *GameManagerWrendle::instance;
  ASSERT_EQ(sized.challenge->surviveSize, 300);
  // A size above the target shows that the popup reports what was achieved, 305, and not the 300
  // asked for.
  sized.checkTargetSize(305);

  EXPECT_EQ(w.text("challengeResultTxt"), "Size : 305");
  w.seconds(0.6);
  ASSERT_TRUE(tapkit::tap(w.engine, "TargetCompletePop/popUp/nextBtn"));
  w.seconds(1.6);
  EXPECT_EQ(GameManagerWrendle::challengeModeType, 3);
  EXPECT_EQ(GameManagerWrendle::instance->challenge->enemyKillsTarget, 3) << "the same level's kill target";
}

TEST(ClosingPagesTest, TheLevelUpClaimPaysAHundredAndFollowsTheSkinPageRule) {
  ClosingWorld w;
  PrefKeys::challengeType.set(3);
  // The level-up itself adds one, making 6, and the claim then opens the skin page and sets the
  // count back to 0.
  PrefKeys::playedCountForUpgrade.set(5);
  PrefKeys::playedCount.set(8);
  GameManagerWrendle& gm = w.match(Mode::Challenge);
  w.seconds(1.5);
  // Puts the count exactly on the target and runs the check by hand, so no snake has to be killed.
  gm.enemiesKilledCount = gm.challenge->enemyKillsTarget;
  gm.checkTargetKills();
  EXPECT_EQ(PrefKeys::PlayerLevel.get(), 2);
  EXPECT_EQ(PrefKeys::playedCountForUpgrade.get(), 6);
  ASSERT_TRUE(w.shown("LevelUpPop"));
  EXPECT_EQ(w.text("RewardValueTxt"), "100");
  // Taken with the popup open but before the claim, so only the claim's 100 coins can make up the
  // difference.
  const int before = StoreManager::GetCoins();
  w.seconds(0.8);
  ASSERT_TRUE(tapkit::tap(w.engine, "claimBtn"));
  EXPECT_EQ(StoreManager::GetCoins() - before, 100);
  EXPECT_TRUE(w.shown("HouseAd"));
  w.seconds(kFrame);
  EXPECT_EQ(w.scene(), "UpgradePage");
  EXPECT_EQ(PrefKeys::playedCountForUpgrade.get(), 0);
}

// ---- the rating prompt -----------------------------------------------------------------------

TEST(ClosingPagesTest, TheRatingPromptComesAtItsMatchCountExactlyOnTheResultPageAndFromItOnTheTargetPopup) {
  struct Case {
    const char* what;
    int finishedBefore;  // matches finished before this one
    bool challengeTarget;
    bool rated;
    bool prompt;
  };
  // This match adds one to the count. Starting one below the threshold lands exactly on it and
  // prompts; starting on it ends one above, where the result page stays quiet. The target popup
  // still prompts at two above.
  const Case cases[] = {
      {"result page at the count", kRatePromptMatches - 1, false, false, true},
      {"result page one match later", kRatePromptMatches, false, false, false},
      {"target popup past the count", kRatePromptMatches + 1, true, false, true},
      {"answered before", kRatePromptMatches - 1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClosingWorld w;
    PrefKeys::playedCount.set(c.finishedBefore);
    if (c.rated) PrefKeys::IsRated.set(true);
    GameManagerWrendle& gm = w.match(c.challengeTarget ? Mode::Challenge : Mode::Endless);
    if (c.challengeTarget) {
      w.seconds(1.5);
      // One second over the 10 s target of level 1, so the check called next succeeds without
      // playing the time out.
      gm.challenge->currentPlayTime = 11.0f;
      gm.checkTargetTime();
    } else {
      gm.pauseYesClick();
    }
    // No case may show the prompt yet at 0.9 s; at 1.1 s it is there or stays away, which puts its
    // delay at about one second.
    w.seconds(0.9);
    EXPECT_FALSE(w.shown("RatePopHandler"));
    w.seconds(0.2);
    EXPECT_EQ(w.shown("RatePopHandler"), c.prompt);
  }
}

}  // namespace

// ---- an ended match stays ended ------------------------------------------------------------------

namespace {

// A match whose first death gets the continue offer.
GameManagerWrendle& offeredMatch(ClosingWorld& w, Mode mode) {
  // Saved before match() starts, this makes the coming match one with an offer, without playing
  // two others first. The check below is an EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  PrefKeys::playedCountForResume.set(3);
  GameManagerWrendle& gm = w.match(mode);
  EXPECT_TRUE(gm.IsEnableWatchVideoToResume);
  return gm;
}

TEST(ClosingPagesTest, LeavingDuringTheContinueCountdownEndsTheMatchForGood) {
  ClosingWorld w;
  PrefKeys::challengeType.set(1);  // survive 10 s at level 1
  GameManagerWrendle& gm = offeredMatch(w, Mode::Challenge);
  const int played = PrefKeys::playedCount.get();
  const int upgrade = PrefKeys::playedCountForUpgrade.get();
  w.seconds(1.5);  // the introduction is over at 2.5 s of the match
  w.player().DeathRoutine();
  ASSERT_TRUE(w.offerShown());
  ResumePage::instance->Callresumegame();  // a video watched to the end
  ASSERT_EQ(gm.phase(), MatchPhase::Reviving);
  // With the pause popup's 0.6 s, Leave is tapped about 1.6 s after the revival began, well inside
  // a countdown of roughly 3.5 s.
  w.seconds(1.0);
  w.leave();  // "Leave" while the countdown runs
  ASSERT_TRUE(w.resultShown());
  w.seconds(15.0);  // past the countdown's end and past the time target
  EXPECT_EQ(gm.phase(), MatchPhase::Ended);
  EXPECT_TRUE(gm.isPlayerBlasted) << "the countdown's end did not bring the player back";
  EXPECT_FALSE(gm.isTargetReached);
  EXPECT_FALSE(w.shown("TargetCompletePop"));
  EXPECT_EQ(PrefKeys::challengeType.get(), 1) << "the challenge was not won behind the result page";
  EXPECT_EQ(PrefKeys::playedCount.get(), played + 1);
  EXPECT_EQ(PrefKeys::playedCountForUpgrade.get(), upgrade + 1);
}

TEST(ClosingPagesTest, TheContinueOffersEndKeepsTheBestSizeAndStopsTheMatchBehindTheResultPage) {
  ClosingWorld w;
  // A known lower best, which the size reached below must beat.
  PrefKeys::BestScore.set(100);
  GameManagerWrendle& gm = offeredMatch(w, Mode::Endless);
  w.seconds(3.5);  // the leaderboard refreshes from 3 s
  ASSERT_TRUE(gm.leaderboard->isInvoking("setPlayersLB"));
  w.player().addPointsOnFoodForPlayer(640);
  // Brings the size up to date by hand, as no frame runs between the food and the death. Size is
  // what was gained on top of the starting points.
  GameManagerWrendle::myPlayerMass = w.player().points - w.player().startingPoints;
  const int size = GameManagerWrendle::myPlayerMass;
  // Guards the later check: with a size of 100 or less, the old best alone would satisfy it.
  ASSERT_GT(size, 100);
  w.player().DeathRoutine();
  ASSERT_TRUE(w.offerShown());
  // Declines before the ring has even started, so the match ends through the button and not
  // through the timer.
  w.seconds(0.5);
  ASSERT_TRUE(tapkit::tap(w.engine, "NoThanksClick"));
  ASSERT_TRUE(w.resultShown());
  EXPECT_GE(PrefKeys::BestScore.get(), size) << "a best size reached in a match that ends through the offer";
  EXPECT_FALSE(gm.leaderboard->isInvoking("setPlayersLB"));
  EXPECT_FALSE(gm.pause->pauseBtn->activeSelf());
  // Time for a leftover refresh to bring the list back, had one survived the end.
  w.seconds(2.0);
  EXPECT_FALSE(gm.leaderboard->LBList->activeSelf());
}

TEST(ClosingPagesTest, ABattleWonWhileTheContinueOfferIsOpenCountsOnce) {
  ClosingWorld w;
  GameManagerWrendle& gm = offeredMatch(w, Mode::Battle);
  const int played = PrefKeys::playedCount.get();
  w.seconds(2.0);
  w.player().DeathRoutine();
  ASSERT_TRUE(w.offerShown());
  std::vector<Snake*> snakes;
  // The snakes are collected before any of them dies, so the loop walks a fixed list while the
  // match's own list shrinks.
  w.engine.findObjectsOfType(snakes);
  for (Snake* s : snakes)
    if (!s->isPlayer) s->DeathRoutine();
  // Only the player is left, although dead and waiting on the offer; that is what wins the battle.
  ASSERT_EQ(gm.playersListLB.size(), 1u);
  EXPECT_FALSE(w.offerShown()) << "the offer goes: the player outlived every snake";
  w.seconds(1.1);
  ASSERT_TRUE(w.resultShown());
  EXPECT_EQ(gm.outcome().result, MatchResult::Won);
  // More than 9 s after the death, where the offer's timer would have ended the match at 7 s and
  // counted it a second time.
  w.seconds(8.0);  // past the end the offer's timer would have reached
  EXPECT_EQ(PrefKeys::playedCount.get(), played + 1);
}

}  // namespace
