/*
 * Plays one looping clip and remembers whether Pause halted it. That flag, isPauseCalled, links
 * the methods: Pause sets it, Resume and Stop clear it, and Playclip reads it to choose between
 * resuming the held clip and starting a new one. ensureSource supplies the audio source, and awake
 * sets looping and the first mute state.
 */
#include "services/LoopSoundManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "progress/SETTINGUTILS.h"
#include "services/SoundManager.h"

LoopSoundManager* LoopSoundManager::Instance() { return _instance.get(); }

void LoopSoundManager::awake() {
  // The first copy keeps the registration; a later one still works but is not what Instance
  // returns.
  if (!_instance) _instance = this;
  // ensureSource sets looping only on a source it adds, so one already on the object needs it
  // here.
  ensureSource()->setLoop(true);
  const platform::Ref<LoopSoundManager> self(this);
  switches_ = platform::Subscription(SETTINGUTILS::soundStatusChanged.ref(), [self](bool, bool soundOn) {
    if (LoopSoundManager* m = self.get()) m->IsMute(!soundOn);
  });
  // Applied settings win over the effect player's flag; with neither present, the source's mute is
  // left as it was.
  if (SETTINGUTILS::soundStatusApplied) {
    IsMute(!SETTINGUTILS::sound);
  } else if (const SoundManager* effects = SoundManager::_instance.get()) {
    IsMute(effects->isMute);
  }
}

platform::AudioSource* LoopSoundManager::ensureSource() {
  if (platform::AudioSource* s = source_.get()) return s;
  platform::AudioSource* s = gameObject().getComponent<platform::AudioSource>();
  if (!s) {
    s = &gameObject().addComponent<platform::AudioSource>();
    s->setPlayOnAwake(false);
    s->setLoop(true);
  }
  source_ = s;
  return s;
}

void LoopSoundManager::Pause() {
  platform::AudioSource& s = *ensureSource();
  // Returning before the flag is set keeps a silent source from counting as paused.
  if (!s.isPlaying()) return;
  isPauseCalled = true;
  s.pause();
}

void LoopSoundManager::Resume() {
  isPauseCalled = false;
  platform::AudioSource& s = *ensureSource();
  if (!s.isPlaying()) s.play();
}

void LoopSoundManager::Playclip(const platform::AudioClipPtr& clip) {
  platform::AudioSource& s = *ensureSource();
  // Pausing clip A and then calling Playclip(B) resumes A and clears the flag; a second
  // Playclip(B) stops A and starts B.
  if (isPauseCalled && s.clip()) {
    isPauseCalled = false;
    s.play();
    return;
  }
  if (s.isPlaying()) s.stop();
  // A null clip therefore acts as a stop, with the old clip still set on the source.
  if (!clip) return;
  s.setClip(clip);
  s.play();
}

void LoopSoundManager::Stop() {
  // With the flag left set, the next Playclip would resume the old clip instead of starting its
  // own.
  isPauseCalled = false;
  platform::AudioSource& s = *ensureSource();
  if (s.isPlaying()) s.stop();
}

bool LoopSoundManager::IsMute() const noexcept {
  const platform::AudioSource* s = source_.get();
  if (!s) s = gameObject().getComponent<platform::AudioSource>();
  return s && s->mute();
}

void LoopSoundManager::IsMute(bool value) { ensureSource()->setMute(value); }

void LoopSoundManager::SetVolume(float percent) { ensureSource()->setVolume(percent / 100.0f); }
