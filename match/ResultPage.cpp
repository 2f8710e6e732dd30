#include "match/ResultPage.h"

#include <cstdio>
#include <limits>
#include <string_view>

#include "match/BattleModeUI.h"
#include "match/ClosingSteps.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "progress/StoreManager.h"
#include "services/AdManager.h"

namespace {

void setNumber(platform::Label* label, std::int64_t value) {
  if (!label) return;
  char text[24];
  const int n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  if (n > 0) label->setText(std::string_view(text, static_cast<std::size_t>(n)));
}

}  // namespace

void ResultPage::awake() {
  repage = false;
  mee = this;
  AdManager::routeRewardTo(
      AdManager::RewardRoute::ResultPage, *this, [this] { return repage; }, [this] { repage = false; });
  auto* page = gameObject().getComponent<platform::Page>();
  if (!page) return;
  page->addEntrance(closing::slideIn(popUp, 1000.0f, 0.5f));
  page->addEntrance(closing::growIn(shareNew, 0.4f, 0.4f));
  page->addEntrance(closing::growIn(nextBtn, 0.4f, 0.5f));
  page->addEntrance(closing::growIn(homeBtn, 0.3f, 0.5f));
  page->addEntrance(closing::growIn(WatchVideoBtn, 0.4f, 0.5f));
}

void ResultPage::Open() {
  // One end per match: shown once, whichever way the page was reached.
  if (opened_) return;
  opened_ = true;
  closing::openPage(*this);
  // What the end of the match recorded: the page only shows it.
  const GameManagerWrendle* gm = GameManagerWrendle::instance.get();
  const MatchOutcome outcome = gm ? gm->outcome() : MatchOutcome{};
  setNumber(sizeCount.get(), outcome.size);
  setNumber(enemiesCollectedCount.get(), outcome.kills);

  const bool battle = outcome.kind == MatchKind::Battle;
  const bool won = battle && outcome.result == MatchResult::Won;
  if (BattleModeUI* overlay = BattleModeUI::instance.get()) overlay->gameObject().setActive(false);
  closing::show(titleTryAgain, !won);
  closing::show(titleYouWin, won);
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

void ResultPage::retryClick() { gameObject().engine().scenes().reload(); }

void ResultPage::homeBtnClick() {
  closing::interstitialLeavingMatch(true);
  gameObject().engine().scenes().load("Menu");
}

void ResultPage::watchVideoBtnClick() { closing::askForVideo(repage); }
