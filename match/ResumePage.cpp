/*
 * Runs the timed continue offer after a death. Open() starts a tween that drives FillBar(), and a
 * full ring schedules OpenGameOverPage(). Declining, a granted reward or withdraw() can decide it
 * earlier. offering_ marks an undecided offer, and each of those early ways out cancels both the
 * tween and the scheduled call, since either one left running could still act on a decided offer.
 */
#include "match/ResumePage.h"

#include <cmath>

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

namespace {

constexpr const char* kOpenGameOverPage = "OpenGameOverPage";

}  // namespace

void ResumePage::awake() {
  respage = false;
  instance = this;
  // The reward callback does more than clear the flag: it is what grants the continue.
  AdManager::routeRewardTo(
      AdManager::RewardRoute::ResumePage, *this, [this] { return respage; }, [this] { Callresumegame(); });
}

void ResumePage::Open() {
  if (BGSoundManager* music = BGSoundManager::Instance()) music->PauseSound();
  platform::Page::openObject(&gameObject());
  offering_ = true;
  // Matches the "5" written below, so the tween's first values do not set the label again.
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
  // The number drops at each fifth of the ring: 0.3 gives 5 - floor(1.5) = 4, 0.99 gives 1, and
  // only a full 1.0 gives 0.
  const int left = 5 - static_cast<int>(std::floor(value * 5.0f));
  if (left != shownCount_) {
    shownCount_ = left;
    platform::setNumber(timeCount.get(), left);
  }
  // The delay leaves the full ring and the 0 on view before the result page comes.
  if (value >= 1.0f) invoke(kOpenGameOverPage, IsWatchToContinueClicked ? 2.0f : 1.0f, [this] { OpenGameOverPage(); });
}

// The offer is over without a continue: the match ends on the result page.
void ResumePage::endOffer() {
  // Cleared before the manager is called, so a withdraw() made while the match ends returns at
  // once.
  offering_ = false;
  respage = false;
  if (GameManagerWrendle* gm = GameManagerWrendle::instance.get())
    gm->endMatch(MatchEnd::ContinueOffer, MatchResult::Lost);
}

// Ends the offer without calling endMatch(), because the match has already ended some other way.
// It does nothing once the offer is decided.
void ResumePage::withdraw() {
  if (!offering_) return;
  offering_ = false;
  respage = false;
  cancelInvoke(kOpenGameOverPage);
  platform::Tween::cancelAll(gameObject());
  Close();
}

void ResumePage::OpenGameOverPage() {
  // If the offer was decided meanwhile, the page only closes and the match is not ended again.
  if (offering_) endOffer();
  Close();
}

void ResumePage::Close() { platform::Page::closeObject(&gameObject(), false); }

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
  // Both timers must go before the player returns: the tween could still schedule the result page,
  // and a call already scheduled would close this page later.
  platform::Tween::cancelAll(gameObject());
  cancelInvoke(kOpenGameOverPage);
  if (GameManagerWrendle* gm = GameManagerWrendle::instance.get()) gm->ResetGame();
  if (BGSoundManager* music = BGSoundManager::Instance()) music->ResumeSound();
  Close();
}
