#include "match/ResumePage.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "match/ClosingSteps.h"
#include "match/GameManagerWrendle.h"
#include "match/ResultPage.h"
#include "platform/core/GameObject.h"
#include "platform/time/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "progress/PrefKeys.h"
#include "progress/StoreManager.h"
#include "services/AdManager.h"
#include "services/BGSoundManager.h"

using platform::PageProperty;
using platform::PageTween;
using platform::Vector3;

namespace {

constexpr const char* kOpenGameOverPage = "OpenGameOverPage";

}  // namespace

void ResumePage::awake() {
  respage = false;
  instance = this;
  AdManager::routeRewardTo(
      AdManager::RewardRoute::ResumePage, *this, [this] { return respage; }, [this] { Callresumegame(); });
  auto* page = gameObject().getComponent<platform::Page>();
  if (!page) return;
  // The background fades out at once, then back in; the panel slides up to its place above the
  // centre; the continue button grows in; the heart beats for as long as the page shows.
  page->addEntrance(
      {.target = BG, .property = PageProperty::Alpha, .to = Vector3(0, 0, 0), .time = 0.1f, .ignoreTimeScale = true});
  page->addEntrance(
      {.target = BG, .property = PageProperty::Alpha, .to = Vector3(1, 1, 1), .time = 0.4f, .delay = 0.1f});
  PageTween panel = closing::slideIn(popUp, -1000.0f, 0.5f, 0.4f);
  panel.rest = Vector3(0, 50, 0);
  page->addEntrance(panel);
  PageTween button = closing::growIn(Continue, 0.4f, 0.8f);
  button.onComplete = [self = platform::Ref<ResumePage>(this)] {
    if (ResumePage* p = self.get()) p->animateWatchBtn();
  };
  page->addEntrance(button);
  page->addEntrance({.target = Heart,
                     .property = PageProperty::Scale,
                     .from = Vector3(0.9f, 0.9f, 1.0f),
                     .axes = platform::kAxisX | platform::kAxisY,
                     .time = 0.5f,
                     .pingPong = -1});
}

void ResumePage::Open() {
  if (BGSoundManager* music = BGSoundManager::Instance()) music->PauseSound();
  closing::openPage(*this);
  offering_ = true;
  shownCount_ = 5;
  if (platform::Label* count = timeCount.get()) count->setText("5");
  if (platform::Image* ring = timerRing.get()) ring->setFillAmount(0.0f);
  IsWatchToContinueClicked = false;

  platform::Tween::cancelAll(gameObject());
  platform::Ref<ResumePage> self(this);
  platform::Tween::value(gameObject(), 0.0f, 1.0f, kRingSeconds).setDelay(kRingDelay).setOnUpdate([self](float v) {
    if (ResumePage* p = self.get()) p->FillBar(v);
  });
}

void ResumePage::FillBar(float value) {
  if (platform::Image* ring = timerRing.get()) ring->setFillAmount(value);
  const int left = 5 - static_cast<int>(std::floor(value * 5.0f));
  if (left != shownCount_) {
    shownCount_ = left;
    char text[4];
    const int n = std::snprintf(text, sizeof text, "%d", left);
    if (platform::Label* count = timeCount.get(); count && n > 0)
      count->setText(std::string_view(text, static_cast<std::size_t>(n)));
  }
  if (value >= 1.0f) invoke(kOpenGameOverPage, IsWatchToContinueClicked ? 2.0f : 1.0f, [this] { OpenGameOverPage(); });
}

// The offer is over without a continue: the match ends on the result page.
void ResumePage::endOffer() {
  offering_ = false;
  respage = false;
  if (GameManagerWrendle* gm = GameManagerWrendle::instance.get())
    gm->endMatch(MatchEnd::ContinueOffer, MatchResult::Lost);
}

void ResumePage::withdraw() {
  if (!offering_) return;
  offering_ = false;
  respage = false;
  cancelInvoke(kOpenGameOverPage);
  platform::Tween::cancelAll(gameObject());
  Close();
}

void ResumePage::OpenGameOverPage() {
  if (offering_) endOffer();
  Close();
}

void ResumePage::Close() { closing::hidePage(*this); }

void ResumePage::ContinueClick() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
  respage = true;
}

void ResumePage::NoThanksClick() {
  if (!offering_) return;  // the offer has ended already: the result page is up
  cancelInvoke(kOpenGameOverPage);
  platform::Tween::cancelAll(gameObject());
  endOffer();
}

void ResumePage::Callresumegame() {
  respage = false;
  IsWatchToContinueClicked = true;
  offering_ = false;
  platform::Tween::cancelAll(gameObject());
  cancelInvoke(kOpenGameOverPage);
  if (GameManagerWrendle* gm = GameManagerWrendle::instance.get()) gm->ResetGame();
  if (BGSoundManager* music = BGSoundManager::Instance()) music->ResumeSound();
  Close();
}
