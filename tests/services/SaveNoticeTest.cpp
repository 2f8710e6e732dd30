// A change the store cannot keep is said on screen, once per run, over whatever scene is up.
#include "services/SaveNotice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "menu/spinnerUnlockCheck.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "progress/PrefKeys.h"
#include "progress/StoreManager.h"
#include "support/FullDiskVfs.h"
#include "support/MenuTestWorld.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveNoticeTest, AFailedPurchaseChangesNothingAndTheNoticeSaysSoOnce) {
  // mkdtemp writes the directory's final name over the six X's, so the template has to be a string
  // of the test's own that can be changed.
  std::string dir = (fs::temp_directory_path() / "save-notice-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  {
    // Declared before the world so that it outlives it; the block ends both before the directory
    // is deleted.
    platform::testing::FullDiskVfs disk(false);
    MenuWorld w;
    platform::setPreferences(platform::PreferenceStore::open(dir + "/preferences.db"));
    ASSERT_TRUE(platform::preferences().persistent());
    // Saved while the disk still has room, so the purchase below can fail only for want of space,
    // not of coins.
    PrefKeys::STORECOINS.set(5000);
    PrefKeys::HelpFirstTime.set(true);
    w.open("UpgradePage");
    EXPECT_FALSE(w.visible("SaveNotice"));

    disk.setFull(true);
    spinnerUnlockCheck::instance->setItemBtns(3);
    spinnerUnlockCheck::instance->buySpinner();
    EXPECT_EQ(StoreManager::GetCoins(), 5000) << "nothing paid";
    EXPECT_FALSE(PrefKeys::isSkinOwned(3));
    EXPECT_TRUE(w.visible("BuyBtn")) << "still for sale";
    // The notice is looked for only after some frames, not straight after the failed purchase.
    w.seconds(0.5);
    ASSERT_TRUE(w.visible("SaveNotice"));
    EXPECT_EQ(w.shown("SaveNotice")->getComponentInChildren<platform::Label>()->text(), SaveNotice::kText);

    w.open("Menu", 5.0);  // it stays over a scene change, then goes
    EXPECT_FALSE(w.visible("SaveNotice"));
    // The disk is still full, so this write fails too; being the second failure of the run, it
    // must not bring the notice back.
    PrefKeys::STORECOINS.set(1);
    w.seconds(1.0);
    EXPECT_FALSE(w.visible("SaveNotice")) << "once per run";
  }
  fs::remove_all(dir);
}

}  // namespace
