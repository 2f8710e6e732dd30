// The skin page, the scene "UpgradePage": where it opens, browsing to its ends, buying,
// selecting (and the menu applying the choice) and the video coins, pressed through the
// interface.
#include <gtest/gtest.h>

#include <string>

#include "menu/spinnerUnlockCheck.h"
#include "menu/upgradePage.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progress/PrefKeys.h"
#include "progress/StoreManager.h"
#include "scenes/UpgradePageScene.h"
#include "support/MenuTestWorld.h"

namespace {

struct SkinWorld : MenuWorld {
  // Both accessors follow statics that the scene fills, so they may be used only after
  // "UpgradePage" has been opened.
  upgradePage& page() { return *upgradePage::mee; }
  spinnerUnlockCheck& buttons() { return *spinnerUnlockCheck::instance; }
  void own(int skin) { PrefKeys::setSkinOwned(skin); }
  // Interactable and fully white, or dimmed to alpha 122 and not interactable.
  bool browsable(const char* name) {
    platform::GameObject& b = any(name);
    const bool on = b.getComponent<platform::Button>()->interactable();
    const float alpha = b.getComponent<platform::Image>()->color().a;
    // Checks on every call that the look agrees with the state: 1.0 when the button can be
    // pressed, about 0.478 when it cannot. A caller asking for one gets the other tested too.
    EXPECT_NEAR(alpha, on ? 1.0f : 122.0f / 255.0f, 1e-4f) << name;
    return on;
  }
  std::string price() { return any("BuyBtn").getComponentInChildren<platform::Label>(true)->text(); }
  std::string coins() { return any("coinsTxt").getComponent<platform::Label>()->text(); }
  // The preview's head wears skin k: snakeMaterial1[k].
  bool previewWears(int k) {
    auto* mesh = page().snakeHead->getComponent<platform::MeshRenderer>();
    // Compares with the very material in the page's list, so the list index must equal the skin
    // number.
    return mesh && mesh->material == page().snakeMaterial1[static_cast<std::size_t>(k)];
  }
};

TEST(UpgradePageTest, WithOnlyTheFreeSkinItOpensOnSkinZeroReadyToSelect) {
  SkinWorld w;
  w.open("UpgradePage");
  EXPECT_EQ(w.page().scrollCount, 0);
  // Skin 0 is the first one, so there is nothing before it to browse to.
  EXPECT_FALSE(w.browsable("prevBtn"));
  EXPECT_TRUE(w.browsable("nextBtn"));
  EXPECT_TRUE(w.visible("SelectBtn"));
  EXPECT_FALSE(w.visible("BuyBtn"));
  EXPECT_FALSE(w.visible("shareBtn"));
  EXPECT_TRUE(w.previewWears(0));
  EXPECT_EQ(w.any("prevBtn").transform().localScale().x, -1.0f) << "the previous-skin arrow is mirrored";
  // The page sets this as soon as it opens, even when no match came before it.
  EXPECT_TRUE(GameManagerWrendle::cameFromPlayArea);
}

TEST(UpgradePageTest, ItOpensOnTheHighestOwnedSkinNotTheSelectedOne) {
  SkinWorld w;
  w.own(3);
  w.own(7);
  // The selected skin is deliberately lower than the highest owned one, so the two rules would
  // open on different skins, 3 or 7.
  PrefKeys::spinner.set(3);
  w.open("UpgradePage");
  EXPECT_EQ(w.page().scrollCount, 7);
  EXPECT_TRUE(w.previewWears(7));
  EXPECT_TRUE(w.browsable("prevBtn"));
  EXPECT_TRUE(w.visible("SelectBtn"));
}

TEST(UpgradePageTest, BrowsingStopsAtTheEndsAndStillReplaysTheChange) {
  SkinWorld w;
  // 14 is the last skin. It alone is added here, so the one before it is still for sale, which the
  // buy button below relies on.
  w.own(14);
  w.open("UpgradePage");
  ASSERT_EQ(w.page().scrollCount, 14);
  EXPECT_FALSE(w.browsable("nextBtn"));
  auto* effect = w.page().snakeChangeEffect->getComponent<platform::ParticleBurst>();
  // Removes particles left from opening the page, so that whatever is alive afterwards comes from
  // the click.
  effect->clear();
  w.page().nextClick();  // the button itself is dimmed and takes no press
  EXPECT_EQ(w.page().scrollCount, 14);
  EXPECT_GT(effect->liveCount(), 0) << "the change effect replays";
  EXPECT_FALSE(w.browsable("nextBtn"));

  // Stepping back from the end makes the next button usable again.
  ASSERT_TRUE(w.tap("prevBtn"));
  EXPECT_EQ(w.page().scrollCount, 13);
  EXPECT_TRUE(w.browsable("nextBtn"));
  EXPECT_TRUE(w.visible("BuyBtn"));
  EXPECT_EQ(w.price(), std::to_string(kSkinPrices[13]));
  EXPECT_TRUE(w.previewWears(13));
  w.seconds(0.5);
  // Thirteen presses lead from skin 13 to skin 0, one skin for each press, with no skipping of
  // those not owned.
  for (int i = 0; i < 13; ++i) ASSERT_TRUE(w.tap("prevBtn")) << i;
  EXPECT_EQ(w.page().scrollCount, 0);
  EXPECT_FALSE(w.browsable("prevBtn"));
}

TEST(UpgradePageTest, BuyingTakesThePriceOnlyWhenTheBalanceCoversIt) {
  struct Case {
    int balance;
    bool bought;
    int after;
  };
  const int price = kSkinPrices[1];
  // The edges of the rule: the exact price is enough and leaves 0, one coin less buys nothing and
  // costs nothing, and three times the price leaves two.
  const Case cases[] = {{price, true, 0}, {price - 1, false, price - 1}, {price * 3, true, price * 2}};
  for (const Case& c : cases) {
    SkinWorld w;
    PrefKeys::STORECOINS.set(c.balance);
    w.open("UpgradePage");
    ASSERT_TRUE(w.tap("nextBtn"));
    EXPECT_EQ(w.price(), std::to_string(price));
    ASSERT_TRUE(w.tap("BuyBtn"));
    EXPECT_EQ(StoreManager::GetCoins(), c.after) << c.balance;
    // The label must follow the balance within the same press, as no frame is run in between.
    EXPECT_EQ(w.coins(), std::to_string(c.after));
    EXPECT_EQ(PrefKeys::isSkinOwned(1), c.bought);
    EXPECT_EQ(w.visible("SelectBtn"), c.bought);
    // The two buttons change places only on a successful purchase; after a failed one the skin can
    // still be bought.
    EXPECT_EQ(w.visible("BuyBtn"), !c.bought);
  }
}

TEST(UpgradePageTest, SelectingStoresTheSkinAndTheMenuAppliesIt) {
  SkinWorld w;
  w.own(2);
  // With the help page marked as seen, the menu opens normally when the page leads back to it.
  PrefKeys::HelpFirstTime.set(true);
  w.open("UpgradePage");
  ASSERT_EQ(w.page().scrollCount, 2);
  ASSERT_TRUE(w.tap("SelectBtn"));
  EXPECT_EQ(PrefKeys::spinner.get(), 2);
  EXPECT_EQ(GameManagerWrendle::selectedSnakeIndex, 2);
  w.seconds(0.1);
  ASSERT_EQ(w.scene(), "Menu");
  // Clears the value in memory, so that the menu can get the 2 back only from the stored
  // preference.
  GameManagerWrendle::selectedSnakeIndex = 0;
  w.open("Menu", 0.1);
  EXPECT_EQ(GameManagerWrendle::selectedSnakeIndex, 2);
}

TEST(UpgradePageTest, TheVideoButtonPaysOnThePressMoreEachTimeUpTo1500) {
  SkinWorld w;
  PrefKeys::STORECOINS.set(0);
  w.open("UpgradePage");
  // The first press pays 1000 and each later one 100 more until 1500, which then repeats; the
  // running totals are 1000, 2100, 3300 and so on.
  const int paid[] = {1000, 1100, 1200, 1300, 1400, 1500, 1500};
  int total = 0;
  for (int p : paid) {
    ASSERT_TRUE(w.tap("watchVideoBtn"));
    total += p;
    // Read directly after the press, so the coins are paid without waiting for a video to finish.
    EXPECT_EQ(StoreManager::GetCoins(), total) << p;
    EXPECT_EQ(w.coins(), std::to_string(total));
  }
  // The amount is kept as a float and stops at 1500, so further presses cannot raise it.
  EXPECT_EQ(PrefKeys::VideoCoins.get(), 1500.0f);
}

TEST(UpgradePageTest, TheBackButtonAndTheBackKeyLeadToTheMenu) {
  // The key and the button must lead to the same place, so both run through the same steps, each
  // in a fresh world.
  for (bool key : {false, true}) {
    SkinWorld w;
    PrefKeys::HelpFirstTime.set(true);
    w.open("UpgradePage");
    if (key) {
      w.engine.module<platform::UiModule>().back();
    } else {
      ASSERT_TRUE(w.tap("backBtn"));
    }
    w.seconds(0.1);
    EXPECT_EQ(w.scene(), "Menu") << (key ? "back key" : "back button");
  }
}

}  // namespace
