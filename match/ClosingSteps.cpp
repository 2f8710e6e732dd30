/*
 * Small stateless steps that tie the closing pages to the advert manager, the button sound and the
 * scene loader. Where no AdManager exists the advert calls are skipped, so pages needn't check for
 * one.
 */
#include "match/ClosingSteps.h"

#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "progress/MatchOutcome.h"
#include "progress/PrefKeys.h"
#include "services/AdManager.h"
#include "services/AudioClipManager.h"

namespace closing {

// The flag is set even without an advert manager.
void askForVideo(bool& flag) {
  AudioClipManager::playButtonSound();
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
  flag = true;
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
  // With Ratelvlnum 5, the exact test is met only at a count of 5, while atLeast also accepts 6, 7
  // and later.
  const bool due = atLeast ? played >= ads->Ratelvlnum : played == ads->Ratelvlnum;
  if (!due || PrefKeys::IsRated.get()) return;
  platform::show(ads->Ratepopup, true);
  // Calling an empty std::function would throw.
  if (open) open();
}

}  // namespace closing
