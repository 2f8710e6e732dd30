// The rating popup and the link holders beside it, built as the advert manager builds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menu/MainMenuGUI.h"
#include "menu/RateManager.h"
#include "menu/RatePopHandler.h"
#include "menu/ShareManager.h"
#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/device/UrlOpener.h"
#include "platform/render/RenderModule.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiModule.h"
#include "progress/PrefKeys.h"
#include "scenes/Adverts.h"
#include "scenes/RatePopup.h"
#include "services/AdManager.h"
#include "support/TapKit.h"

namespace {

struct RateWorld {
  platform::EngineWithModules engine;
  RateWorld() {
    // Creating the advert manager also builds the rating popup and the link holders, so the scene
    // needs nothing else.
    engine.scenes().add("A", [](platform::Engine& e) { (void)ensureAdManager(e); });
    engine.scenes().loadImmediate("A");
  }
  ~RateWorld() {}
  // The world owns a running engine, so it is not to be copied.
  RateWorld(const RateWorld&) = delete;
  RateWorld& operator=(const RateWorld&) = delete;

  // Follows the static instance on each call, so it also shows whether the popup still exists
  // after a scene change.
  RatePopHandler& popup() { return *RatePopHandler::instance; }
  void seconds(double s) { engine.runFrames(static_cast<int>(s * 60.0 + 0.5)); }
  // Opens it as the closing pages' prompt does.
  void prompt() {
    // The container has to be active before the popup opens, since nothing inside an inactive
    // object is active in the hierarchy.
    AdManager::Instance()->Ratepopup->setActive(true);
    popup().Open();
    seconds(0.5);
  }
  int lit() {
    int n = 0;
    // Counts the filled stars that are switched on themselves, whether or not their parents are
    // visible.
    for (const auto& s : popup().FillStars) n += s->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST(RatingTest, StarsLightUpToTheOneTappedAndFourOrMoreLeadToTheStore) {
  RateWorld w;
  EXPECT_FALSE(w.popup().gameObject().activeInHierarchy()) << "hidden at creation";
  w.prompt();
  EXPECT_EQ(w.lit(), 0);
  // Neither answer is offered until a star has been tapped.
  EXPECT_FALSE(w.popup().RateBtn->activeSelf());
  EXPECT_FALSE(w.popup().ThankYouBtn->activeSelf());
  EXPECT_EQ(w.popup().Desc->text(), kRatePromptText);

  struct Case {
    // Stars tapped one after another within a single opening of the popup.
    std::vector<const char*> taps;
    int lit;
    bool rate;
  };
  // The number of lit stars follows the highest tap, but the button follows the last one: after
  // Star5 and then Star2 five stars stay lit, yet the thank-you button shows and not the rate
  // button.
  const Case cases[] = {
      {{"Star3"}, 3, false},
      {{"Star4"}, 4, true},
      {{"Star5", "Star2"}, 5, false},  // a higher earlier click stays lit
      {{"Star1"}, 1, false},
  };
  for (const Case& c : cases) {
    // The same world serves all cases, so opening must clear the stars: the third case leaves five
    // lit and the fourth expects just one.
    w.popup().Open();
    w.seconds(0.5);
    for (const char* star : c.taps) ASSERT_TRUE(tapkit::tap(w.engine, star));
    EXPECT_EQ(w.lit(), c.lit) << c.taps.back();
    EXPECT_EQ(w.popup().RateBtn->activeSelf(), c.rate) << c.taps.back();
    EXPECT_EQ(w.popup().ThankYouBtn->activeSelf(), !c.rate) << c.taps.back();
  }
}

TEST(RatingTest, EitherAnswerIsRememberedAndClosesOnlyThePopup) {
  for (const char* answer : {"RateBtn", "ThankYouBtn"}) {
    SCOPED_TRACE(answer);
    RateWorld w;
    int raised = 0;
    // Added before the answer is given, to show that either button raises the callback exactly
    // once.
    RatePopHandler::RateSuccessCallBack->addListener([&] { ++raised; });
    w.prompt();
    // The star decides which button appears: five brings up RateBtn and two brings up ThankYouBtn,
    // so each answer needs its own star before it can be tapped.
    ASSERT_TRUE(tapkit::tap(w.engine, std::string(answer) == "RateBtn" ? "Star5" : "Star2"));
    ASSERT_TRUE(tapkit::tap(w.engine, answer));
    EXPECT_TRUE(PrefKeys::IsRated.get());
    // Pins the stored form: the flag is saved as the text "true", which anything reading the key
    // has to expect.
    EXPECT_EQ(platform::preferences().getString("IsRated", ""), "true");
    EXPECT_EQ(raised, 1);
    w.seconds(0.05);
    EXPECT_FALSE(w.popup().gameObject().activeInHierarchy());
    EXPECT_TRUE(AdManager::Instance()->Ratepopup->activeSelf()) << "the container stays";
    const std::vector<std::string> toStore{"market://details?id=com.twistrel.game"};
    // Only the rate answer opens the store page; the thank-you answer is remembered but must open
    // nothing.
    EXPECT_EQ(platform::UrlOpener::recorded(), std::string(answer) == "RateBtn" ? toStore : std::vector<std::string>{});
  }
}

TEST(RatingTest, LaterAnswersNothingAndTheLinksOpenFromTheirHolders) {
  RateWorld w;
  w.prompt();
  ASSERT_TRUE(tapkit::tap(w.engine, "RateLater"));
  w.seconds(0.05);
  EXPECT_FALSE(w.popup().gameObject().activeInHierarchy());
  // Tests that the key is absent and not that it reads false, because putting the question off
  // must leave no answer behind.
  EXPECT_FALSE(platform::preferences().hasKey("IsRated"));

  RateManager::instance->rateGame();
  auto& gui = w.engine.createObject("MainMenu").addComponent<MainMenuGUI>();
  gui.OnRateButtonClick();
  gui.OnShareButtonClick();
  // Three calls through two holders, and sharing leads to the same listing as rating, so the
  // record holds three equal entries.
  EXPECT_EQ(platform::UrlOpener::recorded(), std::vector<std::string>(3, storeListing()));
}

TEST(RatingTest, ThePopupAndTheLinkHoldersOutliveTheSceneThatMadeThem) {
  RateWorld w;
  // An empty scene: whatever is found after loading it must have been carried over from A.
  w.engine.scenes().add("B", [](platform::Engine&) {});
  w.engine.scenes().loadImmediate("B");
  ASSERT_TRUE(RatePopHandler::instance) << "the menu's rate button would do nothing";
  ASSERT_TRUE(RateManager::instance);
  ASSERT_TRUE(ShareManager::instance) << "the result page's share button would do nothing";
  // Existing is not enough, so the popup is also opened once more in the new scene.
  w.prompt();
  EXPECT_TRUE(w.popup().gameObject().activeInHierarchy());
  auto& gui = w.engine.createObject("MainMenu").addComponent<MainMenuGUI>();
  gui.OnRateButtonClick();
  EXPECT_EQ(platform::UrlOpener::recorded(), std::vector<std::string>{storeListing()});
}

}  // namespace
