/*
 * Looks up the current RateManager or ShareManager at each click, so a manager created after this
 * component is still found.
 */
#include "menu/MainMenuGUI.h"

#include "menu/RateManager.h"
#include "menu/ShareManager.h"
#include "platform/device/UrlOpener.h"

void MainMenuGUI::OnRateButtonClick() {
  if (RateManager* m = RateManager::instance.get()) platform::UrlOpener::open(m->androidAppStoreUrl);
}

void MainMenuGUI::OnShareButtonClick() {
  if (ShareManager* m = ShareManager::instance.get()) platform::UrlOpener::open(m->shareURL);
}
