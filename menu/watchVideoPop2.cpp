#include "menu/watchVideoPop2.h"

#include "match/GameManagerWrendle.h"
#include "menu/BackButton.h"
#include "menu/PageSteps.h"
#include "menu/menuPageHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/time/Tween.h"
#include "services/AdManager.h"

using platform::GameObject;
using platform::Vector3;

namespace {
constexpr int kOpenSoundSlot = 2;
}  // namespace

void watchVideoPop2::awake() {
  forbigsnake = false;
  mee = this;
  AdManager::routeRewardTo(
      AdManager::RewardRoute::BigSnakeOffer, *this, [this] { return forbigsnake; }, [this] { bigsnake(); });
  pagesteps::hideAtCreation(gameObject());
}

void watchVideoPop2::open() {
  pagesteps::playSlot(kOpenSoundSlot);
  pagesteps::openRoot(gameObject());
  entrance_.clear();
  if (popUp)
    entrance_.push_back(
        pagesteps::slideFrom(popUp, platform::kAxisY, {0.0f, -1000.0f, 0.0f}, Vector3::zero(), 0.5f, 0.0f));
  if (yesBtn) entrance_.push_back(pagesteps::growFromNothing(yesBtn, 0.4f, 0.3f));
  if (noBtn) entrance_.push_back(pagesteps::growFromNothing(noBtn, 0.3f, 0.5f));
  platform::Page::play(entrance_, gameObject());
  cancelInvoke("animateYesBtn");
  invoke("animateYesBtn", 1.0f, [this] { animateYesBtn(); });
  BackButton::pushPopup(gameObject(), closeSubscription_, [this] { close(); });
}

void watchVideoPop2::animateYesBtn() {
  GameObject* yes = yesBtn.get();
  if (!yes) return;
  const Vector3 s = yes->transform().localScale();
  platform::Tween::scaleFrom(*yes, {1.03f, 1.03f, s.z}, 0.5f).setLoopPingPong();
}

void watchVideoPop2::yesClick() {
  pagesteps::playButtonSound();
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
  forbigsnake = true;
}

void watchVideoPop2::bigsnake() {
  forbigsnake = false;
  MatchSettings settings = matchRun().settings;  // what the mode button chose
  settings.bigStart = true;
  startMatch(gameObject().engine(), std::move(settings));
}

void watchVideoPop2::noClick() { startMatch(gameObject().engine(), matchRun().settings); }

void watchVideoPop2::close() {
  if (!BackButton::mayClose(gameObject())) return;
  pagesteps::playButtonSound();
  cancelInvoke("animateYesBtn");
  pagesteps::hideRoot(gameObject());
  if (menuPageHandler* menu = menuPageHandler::mee.get()) menu->open();
  BackButton::popPopup(closeSubscription_);
}
