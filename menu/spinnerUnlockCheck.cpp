/*
 * Switches the skin page's buttons between owned and for sale. upgradePage calls setItemBtns for
 * the skin on show, and the index kept there is what the later clicks act on. Prices and the coin
 * display belong to upgradePage, reached through its mee, so each use checks that the page exists.
 */
#include "menu/spinnerUnlockCheck.h"

#include "match/GameManagerWrendle.h"
#include "menu/upgradePage.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "progress/PrefKeys.h"
#include "progress/StoreManager.h"
#include "services/AudioClipManager.h"

using platform::show;

void spinnerUnlockCheck::showOwned() {
  show(BuyBtn, false);
  show(SelectBtn, true);
  show(shareBtn, false);
}

void spinnerUnlockCheck::setItemBtns(int indexValue) {
  index = indexValue;
  if (PrefKeys::isSkinOwned(index)) {
    showOwned();
    return;
  }
  show(BuyBtn, true);
  show(SelectBtn, false);
  show(shareBtn, false);
  const upgradePage* page = upgradePage::mee.get();
  // With no page or no price for this index, the buy button stays visible and its label keeps its
  // earlier text.
  if (!page || index < 0 || index >= static_cast<int>(page->spinnerPrices.size())) return;
  if (const platform::GameObject* buy = BuyBtn.get())
    platform::setNumber(buy->getComponentInChildren<platform::Label>(true),
                        page->spinnerPrices[static_cast<std::size_t>(index)]);
}

void spinnerUnlockCheck::buySpinner() {
  AudioClipManager::playButtonSound();
  upgradePage* page = upgradePage::mee.get();
  const bool priced = page && index >= 0 && index < static_cast<int>(page->spinnerPrices.size());
  // The range check comes first and guards the price lookup. A balance equal to the price is
  // enough: 500 coins buy a skin priced at 500.
  if (priced && StoreManager::GetCoins() >= page->spinnerPrices[static_cast<std::size_t>(index)]) {
    auto saving = PrefKeys::together();
    StoreManager::ReduceCoins(page->spinnerPrices[static_cast<std::size_t>(index)]);
    PrefKeys::setSkinOwned(index);
    if (saving.commit()) showOwned();  // otherwise neither the coins nor the skin changed
  }
  if (page) page->displayCoins();
}

void spinnerUnlockCheck::selectSpinner() {
  AudioClipManager::playButtonSound();
  GameManagerWrendle::selectedSnakeIndex = index;
  if (upgradePage* page = upgradePage::mee.get()) page->close();
  // The menu's start reloads the selected skin from this value, so it carries the choice across
  // the scene change.
  PrefKeys::spinner.set(index);
}

void spinnerUnlockCheck::shareClick() {
  AudioClipManager::playButtonSound();
  invoke("ShareClickSuccess", kShareDelay, [this] { ShareClickSuccess(); });
}

void spinnerUnlockCheck::ShareClickSuccess() {
  PrefKeys::setSkinOwned(index);
  showOwned();
}
