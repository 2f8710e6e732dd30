/*
 * Shows what a finished challenge achieved and leads on from it. Opening shows the page, writes a
 * time or a size by challenge type, and schedules the rating prompt; the next and home handlers
 * each run the interstitial step before anything is loaded. TCpage links the video button to the
 * reward route set in awake, which reads it to learn whether a reward is due here and clears it
 * afterwards.
 */
#include "match/TargetCompletePop.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "match/ChallengeTargets.h"
#include "match/ClosingSteps.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "progress/PrefKeys.h"
#include "services/AdManager.h"
#include "services/AudioClipManager.h"

void TargetCompletePop::awake() {
  TCpage = false;
  mee = this;
  AdManager::routeRewardTo(
      AdManager::RewardRoute::TargetCompletePop, *this, [this] { return TCpage; }, [this] { TCpage = false; });
}

void TargetCompletePop::Open() {
  AudioClipManager::playSound(InGameSounds::ChallengeComplete);
  platform::Page::openObject(&gameObject());
  if (platform::Label* text = challengeResultTxt.get()) {
    char line[48];
    int n = 0;
    if (GameManagerWrendle::challengeModeType == 1) {
      const GameManagerWrendle* gm = GameManagerWrendle::instance.get();
      const ChallengeTargets* targets = gm ? gm->challenge.get() : nullptr;
      const float t = targets ? targets->currentPlayTime : 0.0f;
      // Both parts round down: 125.7 seconds gives 2 minutes and a remainder of 5.7, shown as
      // "Time : 02:05".
      n = std::snprintf(line, sizeof line, "Time : %02d:%02d", static_cast<int>(std::floor(t / 60.0f)),
                        static_cast<int>(std::floor(std::fmod(t, 60.0f))));
    } else if (GameManagerWrendle::challengeModeType == 2) {
      n = std::snprintf(line, sizeof line, "Size : %d", static_cast<int>(GameManagerWrendle::myPlayerMass));
    }
    // For any other challenge type n stays 0 and the label keeps the text it had.
    if (n > 0) text->setText(std::string_view(line, static_cast<std::size_t>(n)));
  }
  closing::showMiniad();
  invoke("callRatepopup", 1.0f, [this] { callRatepopup(); });
}

void TargetCompletePop::callRatepopup() { closing::ratePrompt(true, openRatePopup); }

void TargetCompletePop::nextClick() {
  closing::interstitialLeavingMatch(true);
  playChallengeMode();
}

void TargetCompletePop::playChallengeMode() {
  AudioClipManager::playButtonSound();
  // A copy of the finished match's settings, so whatever is not overwritten below carries over.
  // Kind and level are read from the preferences at the click.
  MatchSettings next = matchRun().settings;  // the same player, skin and controls
  next.kind = MatchKind::Challenge;
  next.challengeKind = PrefKeys::challengeType.get();
  next.playerLevel = PrefKeys::PlayerLevel.get();
  next.bigStart = false;
  startMatch(gameObject().engine(), std::move(next));
}

void TargetCompletePop::homeBtnClick() {
  closing::interstitialLeavingMatch(true);
  gameObject().engine().scenes().load("Menu");
}

void TargetCompletePop::watchVideoBtnClick() { closing::askForVideo(TCpage); }
