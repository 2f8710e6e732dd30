/*
 * Asks whether to leave a running match and carries out the answer. The back key takes two paths:
 * the page's own handler while the question is open, and the engine's unanswered event otherwise.
 * Both end in the same methods as the buttons.
 */
#include "match/PausePopup.h"

#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Page.h"
#include "platform/ui/PageEvents.h"
#include "services/AudioClipManager.h"

using platform::Ref;

void PausePopup::awake() {
  // The callbacks hold a Ref and test it on each call, because the page or the event may still
  // fire after this component is gone.
  const Ref<PausePopup> self(this);
  if (platform::Page* page = pausePop ? pausePop->getComponent<platform::Page>() : nullptr)
    page->onBack = [self] {
      if (PausePopup* p = self.get()) p->pauseNoClick();
    };
  unanswered_ = platform::Subscription(platform::PageEvents::of(gameObject().engine()).unanswered, [self] {
    if (PausePopup* p = self.get()) p->backWithNothingOpen();
  });
}

void PausePopup::backWithNothingOpen() {
  const GameManagerWrendle* gm = match.get();
  const platform::GameObject* button = pauseBtn.get();
  // Not over the continue offer or the revival either: the question is for a match in play.
  if (gm && button && button->activeInHierarchy() && !gm->IsOpenResultPageCalled && !gm->isPlayerBlasted) pauseClick();
}

void PausePopup::pauseClick() {
  AudioClipManager::playButtonSound();
  platform::Page::openObject(pausePop.get());
}

void PausePopup::pauseNoClick() {
  AudioClipManager::playButtonSound();
  platform::Page::closeObject(pausePop.get(), true);
  // Set to 1 whatever it was, so a changed time scale does not outlast the question.
  platform::Time::setTimeScale(1.0f);
}

void PausePopup::pauseYesClick() {
  AudioClipManager::playButtonSound();
  platform::Time::setTimeScale(1.0f);
  platform::Page::closeObject(pausePop.get(), true);
  // Last, so the time scale and the popup are already dealt with when the manager ends the match.
  if (GameManagerWrendle* gm = match.get()) gm->leaveMatch();
}

void PausePopup::matchEnded() {
  MatchComponent::matchEnded();
  platform::Page::closeObject(pausePop.get(), false);
}
