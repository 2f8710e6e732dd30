/*
 * Runs background music through a single audio source that ensureSource finds or adds on demand.
 * awake first settles which copy survives, then sets the starting volume, mute and settings
 * subscription. The other methods act on the same source, so volume and mute persist from one
 * track to the next.
 */
#include "services/BGSoundManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "progress/SETTINGUTILS.h"
#include "services/SoundManager.h"

BGSoundManager* BGSoundManager::Instance() { return _instance.get(); }

void BGSoundManager::awake() {
  // A second copy returns before it registers, subscribes or touches a source, leaving the kept
  // player undisturbed.
  if (BGSoundManager* kept = _instance.get(); kept && kept != this) {
    gameObject().engine().destroy(gameObject());
    return;
  }
  _instance = this;
  ensureSource();
  SetVolume(75.0f);
  // Settings applied before this object woke would otherwise be missed; later changes arrive
  // through the subscription below.
  if (SETTINGUTILS::soundStatusApplied) IsMute(!SETTINGUTILS::music);
  // The handler holds a Ref instead of this, so it does nothing once the object is gone.
  const platform::Ref<BGSoundManager> self(this);
  switches_ = platform::Subscription(SETTINGUTILS::soundStatusChanged.ref(), [self](bool musicOn, bool) {
    if (BGSoundManager* m = self.get()) m->IsMute(!musicOn);
  });
  gameObject().engine().dontDestroyOnLoad(gameObject());
}

platform::AudioSource* BGSoundManager::ensureSource() {
  if (platform::AudioSource* s = source_.get()) return s;
  platform::AudioSource* s = gameObject().getComponent<platform::AudioSource>();
  if (!s) {
    s = &gameObject().addComponent<platform::AudioSource>();
    s->setPlayOnAwake(false);
  }
  source_ = s;
  return s;
}

void BGSoundManager::PlayAudioClip(const platform::AudioClipPtr& audioClip) {
  platform::AudioSource& s = *ensureSource();
  if (s.isPlaying()) s.stop();
  s.setClip(audioClip);
  s.setLoop(true);
  s.play();
}

void BGSoundManager::StopPlaying() {
  platform::AudioSource& s = *ensureSource();
  if (s.isPlaying()) s.stop();
}

// Takes percent, not a fraction: 75 becomes a source volume of 0.75.
void BGSoundManager::SetVolume(float percent) { ensureSource()->setVolume(percent * 0.01f); }

// A const query, so it looks for a source without adding one; with none it reports not muted.
bool BGSoundManager::IsMute() const noexcept {
  const platform::AudioSource* s = source_.get();
  if (!s) s = gameObject().getComponent<platform::AudioSource>();
  return s && s->mute();
}

void BGSoundManager::IsMute(bool value) { ensureSource()->setMute(value); }

void BGSoundManager::PauseSound() { ensureSource()->pause(); }

void BGSoundManager::ResumeSound() { ensureSource()->play(); }
