/*
 * Shows what the manager recorded at the end of a match and offers the ways on. Open() reads the
 * outcome and the earned coins, picks the battle or ordinary wording, then starts the mini advert
 * and the delayed rating prompt. The page credits nothing itself.
 */
#include "match/ResultPage.h"

#include "match/BattleModeUI.h"
#include "match/ClosingSteps.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "progress/StoreManager.h"
#include "services/AdManager.h"

using platform::setNumber;
using platform::show;

void ResultPage::awake() {
  repage = false;
  mee = this;
  AdManager::routeRewardTo(
      AdManager::RewardRoute::ResultPage, *this, [this] { return repage; }, [this] { repage = false; });
}

void ResultPage::Open() {
  // One end per match: shown once, whichever way the page was reached.
  if (opened_) return;
  // Set before anything is shown and not cleared here, so one page object opens at most once.
  opened_ = true;
  platform::Page::openObject(&gameObject());
  // What the end of the match recorded: the page only shows it.
  const GameManagerWrendle* gm = GameManagerWrendle::instance.get();
  // Without a manager the page still opens, with a default outcome and 0 coins.
  const MatchOutcome outcome = gm ? gm->outcome() : MatchOutcome{};
  setNumber(sizeCount.get(), outcome.size);
  setNumber(enemiesCollectedCount.get(), outcome.kills);

  const bool battle = outcome.kind == MatchKind::Battle;
  // Only a battle can show the winning title: an endless match recorded as Won gives battle false,
  // so won is false and the try-again title appears.
  const bool won = battle && outcome.result == MatchResult::Won;
  if (BattleModeUI* overlay = BattleModeUI::instance.get()) overlay->gameObject().setActive(false);
  show(titleTryAgain, !won);
  show(titleYouWin, won);
  if (platform::Label* desc = BattleModeDesc.get()) {
    if (battle) {
      desc->setText(won ? "You Win" : "Better Luck Next Time");
    } else {
      desc->gameObject().setActive(false);
    }
  }
  coinsCollected = gm ? gm->earned().coins : 0;
  setNumber(coinsTxt.get(), coinsCollected);

  closing::showMiniad();
  invoke("callRatepopup", 1.0f, [this] { callRatepopup(); });
}

void ResultPage::callRatepopup() { closing::ratePrompt(false, openRatePopup); }

void ResultPage::playClick() {
  closing::interstitialLeavingMatch(true);
  closing::loadAfterMatch(gameObject().engine());
}

// The run's settings outlive the scene, so the reload plays the same kind of match with the same
// skin. Unlike the other two ways out, it asks for no interstitial.
void ResultPage::retryClick() { gameObject().engine().scenes().reload(); }

void ResultPage::homeBtnClick() {
  closing::interstitialLeavingMatch(true);
  gameObject().engine().scenes().load("Menu");
}

void ResultPage::watchVideoBtnClick() { closing::askForVideo(repage); }
