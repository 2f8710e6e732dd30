/*
 * Pays the level-up reward and leads out of the match. Claiming credits the coins before the
 * interstitial and the scene load, while the home button loads the menu without paying.
 */
#include "match/LevelUpPop.h"

#include "match/ClosingSteps.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "progress/MatchOutcome.h"
#include "services/AdManager.h"
#include "services/AudioClipManager.h"

void LevelUpPop::awake() {
  lvluppage = false;
  mee = this;
  // The reward route reads and clears lvluppage through these two callbacks.
  AdManager::routeRewardTo(
      AdManager::RewardRoute::LevelUpPop, *this, [this] { return lvluppage; }, [this] { lvluppage = false; });
}

void LevelUpPop::Open() {
  AudioClipManager::playSound(InGameSounds::ChallengeComplete);
  platform::Page::openObject(&gameObject());
  platform::setNumber(RewardValueTxt.get(), kLevelUpCoins);
}

void LevelUpPop::claimClick() {
  // Paid once, however often the button is pressed before the next scene comes.
  if (!claimed_) (void)claimLevelUp();
  // Set whatever claimLevelUp() returned, so a second press repeats only the interstitial and the
  // load.
  claimed_ = true;
  closing::interstitialLeavingMatch(false);
  closing::loadAfterMatch(gameObject().engine());
}

void LevelUpPop::homeBtnClick() {
  closing::interstitialLeavingMatch(false);
  gameObject().engine().scenes().load("Menu");
}

void LevelUpPop::watchVideoBtnClick() { closing::askForVideo(lvluppage); }
