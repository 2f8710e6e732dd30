// The advert manager over the house provider (and over none): adverts load a second after their
// request, show as full-screen cards, and a video's reward reaches the popups that asked for it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdProvider.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/device/UrlOpener.h"
#include "platform/render/RenderModule.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiModule.h"
#include "progress/StoreManager.h"
#include "scenes/Adverts.h"
#include "services/AdManager.h"
#include "services/ShowInterstitialAdButton.h"
#include "services/ShowRewardedAdButton.h"
#include "support/TapKit.h"

using platform::GameObject;
using Route = AdManager::RewardRoute;

namespace {

// A popup that asks for videos: its flag and what reached it.
struct Asker : platform::Component {
  // Set by a test to mean "waiting for a reward"; the routing reads it through one callback and
  // clears it through the other.
  bool flag = false;
};

// A running engine with an advert provider installed and scene A loaded. Both scenes call
// ensureAdManager, so the manager exists whichever of them is up.
struct AdWorld {
  platform::EngineWithModules engine;
  platform::HouseAdProvider* house = nullptr;

  // Passing no provider selects the house adverts. The raw pointer is taken before the move,
  // because setAdProvider receives the ownership; with a provider passed in, `house` stays null.
  explicit AdWorld(std::unique_ptr<platform::AdProvider> provider = nullptr) {
    if (!provider) {
      auto h = std::make_unique<platform::HouseAdProvider>(houseAdCards());
      house = h.get();
      provider = std::move(h);
    }
    (void)platform::setAdProvider(std::move(provider));
    // The order matters: A gets build index 0 and B index 1, which the test of Callnextscene
    // relies on. Capturing the bare pointer is fine because it points to a string literal.
    for (const char* name : {"A", "B"})
      engine.scenes().add(name, [name](platform::Engine& e) {
        (void)ensureAdManager(e);
        e.createObject(std::string("Scene") + name);
      });
    // Loads A before the constructor returns, so that ads() has a manager to dereference from a
    // test's first line.
    engine.scenes().loadImmediate("A");
  }
  ~AdWorld() {}
  AdWorld(const AdWorld&) = delete;
  AdWorld& operator=(const AdWorld&) = delete;

  AdManager& ads() { return *AdManager::_instance; }
  // Converts seconds to whole frames at 60 per second: 0.05 becomes 3 frames and 1.1 becomes 66.
  // Rounding keeps a product that lands just under a whole number from losing a frame.
  void seconds(double s) { engine.runFrames(static_cast<int>(std::lround(s * 60.0))); }
  bool cardShown() { return tapkit::shown(engine, "HouseAd") != nullptr; }
  // Registers a new popup under the route, with callbacks that read and clear its flag. They hold
  // a reference to the component, so they are good only while the engine keeps it; the component
  // is also handed over as the route's owner.
  Asker& asker(Route route) {
    auto& a = engine.createObject("Asker").addComponent<Asker>();
    AdManager::routeRewardTo(
        route, a, [&a] { return a.flag; }, [&a] { a.flag = false; });
    return a;
  }
};

TEST(AdManagerTest, AnInterstitialLoadsAfterASecondShowsClosesAfterTwoAndIsReplaced) {
  AdWorld w;
  // The waits are measured against a load time of one second: 0.5 + 0.1 = 0.6 s is too early, and
  // the next 0.5 s brings it to 1.1 s.
  w.seconds(0.5);
  w.ads().ShowInterstitial();
  w.seconds(0.1);
  EXPECT_FALSE(w.cardShown()) << "not loaded yet: nothing shows and nothing is retried";

  w.seconds(0.5);
  // Kept so that this advert can still be questioned, and compared with its successor, after
  // ShowInterstitial has put another in its place.
  const auto first = w.ads()._admobInterstitialView;
  ASSERT_TRUE(first && first->isLoaded());
  w.ads().ShowInterstitial();
  EXPECT_TRUE(w.cardShown());
  EXPECT_EQ(platform::Time::timeScale(), 0.0f) << "the game stands still under the card";
  EXPECT_FALSE(first->isLoaded()) << "shown and destroyed";
  const auto second = w.ads()._admobInterstitialView;
  ASSERT_TRUE(second && second != first);
  EXPECT_FALSE(second->isLoaded()) << "the next one was just requested";

  // The card leaves a scene load alone and closes only after 2 s.
  w.engine.scenes().load("B");
  // One second is half of the two the card must stay, so the close button is visible here but must
  // not react yet.
  w.seconds(1.0);
  ASSERT_TRUE(w.cardShown());
  EXPECT_EQ(w.engine.scenes().activeSceneName(), "B");
  EXPECT_FALSE(tapkit::shown(w.engine, "HouseAdClose")->getComponent<platform::Button>()->isInteractable());
  // Brings the card to 2.1 s. The advert requested when the card opened has had the same 2.1 s, so
  // it has loaded behind the card.
  w.seconds(1.1);
  EXPECT_TRUE(second->isLoaded());
  ASSERT_TRUE(tapkit::tap(w.engine, "HouseAdClose"));
  w.seconds(0.05);
  EXPECT_FALSE(w.cardShown());
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST(AdManagerTest, AVideoPaysOnlyWhenWatchedToTheEnd) {
  AdWorld w;
  Asker& result = w.asker(Route::ResultPage);
  result.flag = true;
  // Exactly 60 frames, which must be enough for the first video to load; showing it earlier would
  // leave no card to test.
  w.seconds(1.0);
  w.ads().ShowRewarded();
  ASSERT_TRUE(w.cardShown());
  // The video runs five seconds, so after three the countdown reads 5 - 3 = 2.
  w.seconds(3.0);
  EXPECT_EQ(tapkit::shown(w.engine, "HouseAdCountdown")->getComponent<platform::Label>()->text(), "2");
  ASSERT_TRUE(tapkit::tap(w.engine, "HouseAdClose"));  // closed early
  w.seconds(0.5);
  EXPECT_FALSE(w.cardShown());
  EXPECT_EQ(StoreManager::GetCoins(), 0);
  EXPECT_TRUE(result.flag) << "still waiting for a reward";

  w.ads().ShowRewarded();  // the replacement was requested at the first show and has loaded
  ASSERT_TRUE(w.cardShown());
  // 4.9 s and then 0.2 s more bracket the five-second end: nothing is paid before it, and at 5.1 s
  // the reward has arrived. It also shows that the three seconds watched earlier do not count
  // towards this video.
  w.seconds(4.9);
  EXPECT_EQ(StoreManager::GetCoins(), 0);
  w.seconds(0.2);
  EXPECT_FALSE(w.cardShown()) << "the card closes itself at the end";
  EXPECT_EQ(StoreManager::GetCoins(), 1000);
  EXPECT_FALSE(result.flag);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST(AdManagerTest, EveryFlaggedPopupIsServedInTheRoutingOrder) {
  AdWorld w;
  std::vector<std::string> served;
  std::vector<Asker*> askers;
  // Position in this list is cast to Route further down, so names[i] labels the route whose value
  // is i. Reordering the names or the enum alone would mislabel what was served.
  const char* names[] = {"resume", "target", "result", "levelUp", "bigSnake"};
  for (int i = 0; i < 5; ++i) {
    // Capturing `a` by reference binds to the component and not to the loop's variable, so the
    // callbacks stay usable after the iteration. The name is copied into the lambda.
    auto& a = w.engine.createObject(names[i]).addComponent<Asker>();
    askers.push_back(&a);
    AdManager::routeRewardTo(
        static_cast<Route>(i), a, [&a] { return a.flag; },
        [&served, &a, name = names[i]] {
          served.emplace_back(name);
          a.flag = false;
        });
  }
  // One reward event: the routes flagged, in the order they are set, then the names expected to be
  // served and the coins expected in total.
  struct Case {
    std::vector<int> flagged;
    std::vector<std::string> served;
    int coins;
  };
  // Flags are raised out of order on purpose: {4, 0, 3} must still be served as 0, 3, 4. Target
  // and result together bring 2000 coins, while resume, levelUp and bigSnake together bring 1000.
  // With no flag set nothing is paid.
  const Case cases[] = {
      {{2, 1}, {"target", "result"}, 2000},
      {{4, 0, 3}, {"resume", "levelUp", "bigSnake"}, 1000},
      {{}, {}, 0},
  };
  for (const Case& c : cases) {
    served.clear();
    // Coins add up from case to case, so each case compares the difference.
    const int before = StoreManager::GetCoins();
    for (int i : c.flagged) askers[static_cast<std::size_t>(i)]->flag = true;
    // Calls the routing step directly, without a video. It finishes before returning, so the
    // results are read without running a frame.
    w.ads().OnRewardedEarned({});
    EXPECT_EQ(served, c.served);
    EXPECT_EQ(StoreManager::GetCoins() - before, c.coins);
    for (Asker* a : askers) EXPECT_FALSE(a->flag);
  }

  // A popup whose scene object is gone is not served.
  askers[2]->flag = true;
  // The flag was raised first, so an empty list afterwards can only come from the popup being
  // gone, not from it having nothing to ask for.
  w.engine.destroy(askers[2]->gameObject());
  w.seconds(0.05);
  served.clear();
  w.ads().OnRewardedEarned({});
  EXPECT_TRUE(served.empty());
}

// A provider whose rewarded adverts are always loaded and pay from a thread of their own.
class ThreadedProvider final : public platform::AdProvider {
 public:
  // Keeps the reward handlers it is given and calls them in that order when shown.
  class Video final : public platform::RewardedAd {
   public:
    void onUserEarnedReward(EarnedHandler h) override { handlers.push_back(std::move(h)); }
    void load(const platform::AdRequest&) override {}
    [[nodiscard]] bool isLoaded() const override { return true; }
    // Joining before returning makes the test repeatable: once ShowRewarded comes back, the
    // handlers have run to their end on the other thread, and whatever is still undone is waiting
    // for the main thread.
    void show() override {
      std::thread t([this] {
        for (auto& h : handlers) h(*this, {"coins", 1.0});
      });
      t.join();
    }
    std::vector<EarnedHandler> handlers;
  };
  void initialize(std::function<void()> done) override { done(); }
  std::shared_ptr<platform::InterstitialAd> createInterstitial(std::string_view) override {
    // The provider is a temporary that ends with this statement; the returned shared pointer is
    // what keeps the advert.
    return platform::makeNoAdProvider()->createInterstitial("");
  }
  std::shared_ptr<platform::RewardedAd> createRewarded(std::string_view) override { return std::make_shared<Video>(); }
};

TEST(AdManagerTest, ARewardFromAnotherThreadIsRoutedOnTheMainThread) {
  AdWorld w(std::make_unique<ThreadedProvider>());
  auto& a = w.engine.createObject("resume").addComponent<Asker>();
  std::thread::id routedOn;
  AdManager::routeRewardTo(
      Route::ResumePage, a, [&a] { return a.flag; },
      [&] {
        // Records which thread runs the reward callback, to be compared with the test's own thread
        // at the end.
        routedOn = std::this_thread::get_id();
        a.flag = false;
      });
  a.flag = true;
  w.ads().ShowRewarded();
  EXPECT_TRUE(a.flag) << "waits in the inbox until the next update";
  // A single frame, which must be enough to empty the inbox.
  w.seconds(1.0 / 60.0);
  EXPECT_FALSE(a.flag);
  EXPECT_EQ(routedOn, std::this_thread::get_id());
}

TEST(AdManagerTest, WithoutAdvertsNothingEverShowsAndFlagsStaySet) {
  AdWorld w(platform::makeNoAdProvider());
  Asker& result = w.asker(Route::ResultPage);
  result.flag = true;
  // Far longer than the one second a house advert takes to load, so nothing can appear merely
  // late.
  w.seconds(5.0);
  w.ads().ShowRewarded();
  w.ads().ShowInterstitial();
  // Longer than a whole five-second video, so a reward paid without a card would have arrived by
  // now.
  w.seconds(6.0);
  EXPECT_FALSE(w.cardShown());
  EXPECT_TRUE(result.flag);
  EXPECT_EQ(StoreManager::GetCoins(), 0);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST(AdManagerTest, TheAdvertButtonsShowTheirKindOfAdvert) {
  AdWorld w;
  // The buttons are placed under the manager's own object, which serves as their canvas.
  platform::Transform& canvas = tapkit::any(w.engine, "AdManager")->transform();
  // The buttons are 200 wide and end up at -200 and 200, that is 400 apart, so they cannot overlap
  // and a tap reaches only the one it names.
  float x = -200.0f;
  for (const char* name : {"interstitialBtn", "rewardedBtn"}) {
    GameObject& o = w.engine.createObject(name, &canvas);
    auto& rt = o.addComponent<platform::RectTransform>();
    rt.sizeDelta = {200, 80};
    rt.setAnchoredPosition({x, 0});
    x += 400.0f;
    o.addComponent<platform::Image>().raycastTarget = true;
    o.addComponent<platform::Button>();
  }
  tapkit::any(w.engine, "interstitialBtn")->addComponent<ShowInterstitialAdButton>();
  tapkit::any(w.engine, "rewardedBtn")->addComponent<ShowRewardedAdButton>();
  w.seconds(1.1);
  const auto interstitial = w.ads()._admobInterstitialView;
  ASSERT_TRUE(tapkit::tap(w.engine, "interstitialBtn"));
  EXPECT_TRUE(w.cardShown());
  // The card alone does not tell which kind was shown. The manager replaces an advert when it
  // shows it, so a changed pointer in this slot proves it was the interstitial; the video is
  // checked the same way below.
  EXPECT_NE(w.ads()._admobInterstitialView, interstitial);
  // Past the two seconds for which the close button does not react.
  w.seconds(2.1);
  ASSERT_TRUE(tapkit::tap(w.engine, "HouseAdClose"));
  w.seconds(0.05);
  const auto video = w.ads()._admobRewardedView;
  ASSERT_TRUE(tapkit::tap(w.engine, "rewardedBtn"));
  EXPECT_TRUE(w.cardShown());
  EXPECT_NE(w.ads()._admobRewardedView, video);
}

TEST(AdManagerTest, MiniAdvertsRotateOneTwoThreeOneAndStayHiddenWhenSwitchedOff) {
  AdWorld w;
  AdManager& ads = w.ads();
  EXPECT_FALSE(ads.Miniad->activeSelf()) << "hidden at creation";
  const platform::Ref<GameObject> buttons[] = {ads.MiniadButton1, ads.MiniadButton2, ads.MiniadButton3};
  // Each round is one Callminiad and one Hideminiad. The fourth expects button 1 again, which
  // proves the wrap after 3.
  for (int expected : {1, 2, 3, 1}) {
    ads.Callminiad();
    EXPECT_TRUE(ads.Miniad->activeSelf());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(buttons[k]->activeSelf(), k + 1 == expected) << "showing " << expected;
    ads.Hideminiad();
    EXPECT_FALSE(ads.Miniad->activeSelf());
  }
  // With "0" a call shows nothing, but the round still counts: the last round above showed 1 and
  // left adnum at 2, and this one moves it to 3.
  ads.miniadnum = "0";
  ads.Callminiad();
  EXPECT_FALSE(ads.Miniad->activeSelf());
  ads.Hideminiad();
  EXPECT_EQ(ads.adnum, 3) << "it still advances";

  // A mini advert opens its address.
  ads.miniadnum = "1";
  // adnum is 3 at this point, so it is the third button that appears and can be tapped.
  ads.Callminiad();
  ASSERT_TRUE(tapkit::tap(w.engine, "MiniadButton3"));
  ASSERT_EQ(platform::UrlOpener::recorded().size(), 1u);
  EXPECT_EQ(platform::UrlOpener::recorded().back().rfind("https://", 0), 0u);
}

TEST(AdManagerTest, OneManagerServesTheRunAndASecondCopyGoes) {
  AdWorld w;
  AdManager* first = &w.ads();
  // B's builder calls ensureAdManager as well, so this checks that it finds the running manager
  // and does not build another.
  w.engine.scenes().load("B");
  w.seconds(0.1);
  EXPECT_EQ(&w.ads(), first);
  std::vector<AdManager*> all;
  w.engine.findObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 1u) << "the second scene built none";

  // Adding the component by hand goes around ensureAdManager, so the extra copy has to remove
  // itself. Three frames later only the first may be left, and Instance() must still point to it.
  w.engine.createObject("AnotherAdManager").addComponent<AdManager>();
  w.seconds(0.05);
  all.clear();
  w.engine.findObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 1u);
  EXPECT_EQ(AdManager::Instance(), first);
}

TEST(AdManagerTest, RequestsNameTheTestDevicesOnlyInTestMode) {
  AdWorld w;
  AdManager& ads = w.ads();
  ads._testMode = true;
  // The order is part of the expectation: the simulator's name first, then the manager's own
  // device id.
  const std::vector<std::string> expected{"SIMULATOR", ads.testDeviceId};
  EXPECT_EQ(ads.RequestAdmobAd().testDevices, expected);
  EXPECT_EQ(ads.testDeviceId.size(), 32u);
  ads._testMode = false;
  EXPECT_TRUE(ads.RequestAdmobAd().testDevices.empty());
}

TEST(AdManagerTest, TheStoreListingAndTheNextSceneAreReachedByName) {
  AdWorld w;
  AdManager& ads = w.ads();
  ads.RateUS();
  ASSERT_EQ(platform::UrlOpener::recorded().size(), 1u);
  EXPECT_EQ(platform::UrlOpener::recorded()[0], "https://play.google.com/store/apps/details?id=com.twistrel.game");

  ads.Loadingpopup->setActive(true);
  // A has index 0, so the next scene is B. The popup is hidden within the call, while the scene
  // change is checked only after a few frames.
  ads.Callnextscene();
  EXPECT_FALSE(ads.Loadingpopup->activeSelf());
  w.seconds(0.05);
  EXPECT_EQ(w.engine.scenes().activeSceneName(), "B") << "build index 1";
}

}  // namespace
