#include "match/ClosingSteps.h"

#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "progress/MatchOutcome.h"
#include "progress/PrefKeys.h"
#include "services/AdManager.h"

namespace closing {

platform::PageTween slideIn(const platform::Ref<platform::GameObject>& panel, float fromY, float time, float delay) {
  return {.target = panel,
          .property = platform::PageProperty::LocalPosition,
          .from = platform::Vector3(0, fromY, 0),
          .axes = platform::kAxisY,
          .time = time,
          .delay = delay,
          .ease = platform::Ease::Spring};
}

platform::PageTween growIn(const platform::Ref<platform::GameObject>& button, float time, float delay) {
  return {.target = button,
          .property = platform::PageProperty::Scale,
          .from = platform::Vector3(0, 0, 1),
          .axes = platform::kAxisX | platform::kAxisY,
          .time = time,
          .delay = delay,
          .ease = platform::Ease::Spring,
          .rest = platform::Vector3::one()};
}

void show(const platform::Ref<platform::GameObject>& o, bool on) {
  if (platform::GameObject* g = o.get()) g->setActive(on);
}

void openPage(platform::Component& c) {
  if (auto* page = c.gameObject().getComponent<platform::Page>()) {
    page->open();
  } else {
    c.gameObject().setActive(true);
  }
}

void hidePage(platform::Component& c) {
  if (auto* page = c.gameObject().getComponent<platform::Page>()) {
    page->hide();
  } else {
    c.gameObject().setActive(false);
  }
}

void askForVideo(bool& flag) {
  playButtonSound();
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
  flag = true;
}

void playButtonSound() {
  if (AudioClipManager* sounds = AudioClipManager::Instance()) sounds->Play(MenuSounds::Button);
}

void playInGameSound(InGameSounds slot) {
  if (AudioClipManager* sounds = AudioClipManager::Instance()) sounds->Play(slot);
}

void interstitialLeavingMatch(bool hideMiniad) {
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  ads->ShowInterstitial();
  if (hideMiniad) ads->Hideminiad();
}

void showMiniad() {
  if (AdManager* ads = AdManager::Instance()) ads->Callminiad();
}

void loadAfterMatch(platform::Engine& engine) {
  if (takeSkinPageTurn(SkinPageVisit::AfterMatch, GameManagerWrendle::levelNumber)) {
    engine.scenes().load("UpgradePage");
  } else {
    engine.scenes().load("Menu");
  }
}

void ratePrompt(bool atLeast, const std::function<void()>& open) {
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  const std::int32_t played = GameManagerWrendle::levelNumber;
  const bool due = atLeast ? played >= ads->Ratelvlnum : played == ads->Ratelvlnum;
  if (!due || PrefKeys::IsRated.get()) return;
  show(ads->Ratepopup, true);
  if (open) open();
}

}  // namespace closing
