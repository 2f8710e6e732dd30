/*
 * Offers a big start for a rewarded video and launches the match with the settings already held in
 * matchRun(). awake gives the BigSnakeOffer route a test, forbigsnake, and an action, bigsnake.
 * yesClick raises that flag after asking for the video, and bigsnake lowers it before starting the
 * match.
 */
#include "menu/watchVideoPop2.h"

#include "match/GameManagerWrendle.h"
#include "menu/menuPageHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/time/Tween.h"
#include "platform/ui/Page.h"
#include "services/AdManager.h"
#include "services/AudioClipManager.h"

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
}

void watchVideoPop2::open() {
  AudioClipManager::playSound(kOpenSoundSlot);
  platform::Page::openObject(&gameObject());
  // Drops a pulse still pending from an earlier open, so reopening within the second leaves one
  // call waiting.
  cancelInvoke("animateYesBtn");
  invoke("animateYesBtn", 1.0f, [this] { animateYesBtn(); });
}

void watchVideoPop2::animateYesBtn() {
  GameObject* yes = yesBtn.get();
  if (!yes) return;
  const Vector3 s = yes->transform().localScale();
  platform::Tween::scaleFrom(*yes, {1.03f, 1.03f, s.z}, 0.5f).setLoopPingPong();
}

void watchVideoPop2::yesClick() {
  AudioClipManager::playButtonSound();
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
  forbigsnake = true;
}

void watchVideoPop2::bigsnake() {
  forbigsnake = false;
  // Works on a copy, so bigStart is not written into matchRun() here.
  MatchSettings settings = matchRun().settings;  // what the mode button chose
  settings.bigStart = true;
  startMatch(gameObject().engine(), std::move(settings));
}

void watchVideoPop2::noClick() { startMatch(gameObject().engine(), matchRun().settings); }

void watchVideoPop2::close() {
  if (!platform::Page::closeObject(&gameObject(), true)) return;  // another popup lies above it
  AudioClipManager::playButtonSound();
  // Closing within a second of opening would otherwise let the pulse start on a closed popup.
  cancelInvoke("animateYesBtn");
  if (menuPageHandler* menu = menuPageHandler::mee.get()) menu->open();
}
