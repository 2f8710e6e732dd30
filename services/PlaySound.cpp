/*
 * Plays one-shot effects on a source and tracks when it is free again. PlayClip records the end
 * time and start frame, clipOver tests them, and the waitOutClips routine clears isPlayingClip
 * once the test passes. Listeners and routine exist only while the component is enabled, so
 * onEnable and onDisable must stay paired.
 */
#include "services/PlaySound.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "services/SoundManager.h"

using platform::Time;

void PlaySound::awake() { source_ = gameObject().getComponent<platform::AudioSource>(); }

void PlaySound::onEnable() {
  // Dropping old listeners first keeps a repeated enable from registering twice.
  leaveEvents();
  // Both listeners capture this directly, so they must be removed before the object goes away;
  // onDisable and onDestroy do that.
  volumeListener_ = SoundManager::SetVolumeEvent->addListener([this](float percent) { HandleSetVolumeEvent(percent); });
  muteListener_ = SoundManager::MuteEvent->addListener([this](bool mute) { HandleMuteEvent(mute); });
  if (!waiter_) waiter_ = startCoroutine(waitOutClips());
}

void PlaySound::leaveEvents() {
  SoundManager::SetVolumeEvent->removeListener(volumeListener_);
  SoundManager::MuteEvent->removeListener(muteListener_);
  volumeListener_ = muteListener_ = platform::ListenerId::None;
}

void PlaySound::onDisable() {
  leaveEvents();
  // Going inactive stops the source, and with it the waiting: the next enable starts afresh.
  stopCoroutine(waiter_);
  // onEnable starts a routine only when this id is empty.
  waiter_ = {};
  isPlayingClip = false;
}

void PlaySound::onDestroy() { leaveEvents(); }

void PlaySound::HandleMuteEvent(bool isMute) {
  if (platform::AudioSource* s = source_.get()) s->setMute(isMute);
}

void PlaySound::HandleSetVolumeEvent(float percent) {
  if (platform::AudioSource* s = source_.get()) s->setVolume(percent);
}

void PlaySound::PlayClip(const platform::AudioClipPtr& audioClip, float volume) {
  platform::AudioSource* s = source_.get();
  if (!audioClip || !s) return;
  isPlayingClip = true;
  s->setVolume(volume);
  s->playOneShot(audioClip);
  busyUntil_ = Time::timeAsDouble() + static_cast<double>(audioClip->length());
  // As a timed wait: begun between frames, the coming frame is the first that may end it.
  startFrame_ = Time::frameCount() - (Time::inFrame() ? 0 : 1);
}

void PlaySound::StopPlaying() {
  if (platform::AudioSource* s = source_.get()) s->stop();
}

bool PlaySound::clipOver() const noexcept {
  // The time scale test keeps the source busy while the game is frozen, even if the end time has
  // been reached.
  return isPlayingClip && Time::timeScale() > 0.0f && Time::frameCount() > startFrame_ &&
         Time::timeAsDouble() >= busyUntil_;
}

platform::Routine PlaySound::waitOutClips() {
  for (;;) {
    co_await clipOver_;
    // Clearing the flag makes clipOver false again, so the loop sleeps until the next PlayClip.
    isPlayingClip = false;
  }
}
