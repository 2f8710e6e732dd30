#include "match/LevelUpPop.h"

#include <cstdio>
#include <string_view>

#include "match/ClosingSteps.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "progress/MatchOutcome.h"
#include "services/AdManager.h"

void LevelUpPop::awake() {
  lvluppage = false;
  mee = this;
  AdManager::routeRewardTo(
      AdManager::RewardRoute::LevelUpPop, *this, [this] { return lvluppage; }, [this] { lvluppage = false; });
  auto* page = gameObject().getComponent<platform::Page>();
  if (!page) return;
  page->addEntrance(closing::slideIn(popUp, -1000.0f, 0.5f));
  page->addEntrance(closing::growIn(claimBtn, 0.4f, 0.3f));
  page->addEntrance(closing::growIn(WatchVideoBtn, 0.4f, 0.5f));
}

void LevelUpPop::Open() {
  closing::playInGameSound(InGameSounds::ChallengeComplete);
  closing::openPage(*this);
  if (platform::Label* reward = RewardValueTxt.get()) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", kLevelUpCoins);
    reward->setText(std::string_view(text, static_cast<std::size_t>(n)));
  }
}

void LevelUpPop::claimClick() {
  // Paid once, however often the button is pressed before the next scene comes.
  if (!claimed_) (void)claimLevelUp();
  claimed_ = true;
  closing::interstitialLeavingMatch(false);
  closing::loadAfterMatch(gameObject().engine());
}

void LevelUpPop::homeBtnClick() {
  closing::interstitialLeavingMatch(false);
  gameObject().engine().scenes().load("Menu");
}

void LevelUpPop::watchVideoBtnClick() { closing::askForVideo(lvluppage); }
