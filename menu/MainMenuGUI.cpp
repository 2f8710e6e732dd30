#include "menu/MainMenuGUI.h"

#include "menu/RateManager.h"
#include "menu/ShareManager.h"
#include "services/OpenAddress.h"

void MainMenuGUI::OnRateButtonClick() {
  if (RateManager* m = RateManager::instance.get()) openAddress(m->androidAppStoreUrl);
}

void MainMenuGUI::OnShareButtonClick() {
  if (ShareManager* m = ShareManager::instance.get()) openAddress(m->shareURL);
}
