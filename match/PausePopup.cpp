#include "match/PausePopup.h"

#include "match/GameManagerWrendle.h"
#include "platform/time/Time.h"
#include "platform/ui/Page.h"
#include "services/AudioClipManager.h"

namespace {
void playButtonSound() {
  if (AudioClipManager* sounds = AudioClipManager::Instance()) sounds->Play(InGameSounds::Button);
}
}  // namespace

void PausePopup::pauseClick() {
  playButtonSound();
  platform::Page::openObject(pausePop.get());
}

void PausePopup::pauseNoClick() {
  playButtonSound();
  platform::Page::closeObject(pausePop.get(), true);
  platform::Time::setTimeScale(1.0f);
}

void PausePopup::pauseYesClick() {
  playButtonSound();
  platform::Time::setTimeScale(1.0f);
  platform::Page::closeObject(pausePop.get(), true);
  if (GameManagerWrendle* gm = match.get()) gm->leaveMatch();
}

void PausePopup::matchEnded() {
  MatchPart::matchEnded();
  platform::Page::closeObject(pausePop.get(), false);
}
