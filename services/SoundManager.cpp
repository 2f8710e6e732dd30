/*
 * Plays short clips on a small pool of sources that outlives scene changes. The first instance to
 * wake registers itself, subscribes to scene loads and the sound switch, and makes two sources if
 * none were supplied. Playing scans the pool for a free source, while mute goes out as an event
 * and is also kept as a flag for sources made later.
 */
#include "services/SoundManager.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "progress/SETTINGUTILS.h"
#include "services/BGSoundManager.h"
#include "services/LoopSoundManager.h"
#include "services/PlaySound.h"

SoundManager* SoundManager::Instance() { return _instance.get(); }

void SoundManager::awake() {
  // A later copy returns before it subscribes or makes sources, so events are not handled twice.
  // The flag makes it ignore play requests until its object is gone.
  if (SoundManager* kept = _instance.get(); kept && kept != this) {
    isSecondCopy_ = true;
    gameObject().engine().destroy(gameObject());
    return;
  }
  _instance = this;
  platform::Engine& engine = gameObject().engine();
  const platform::Ref<SoundManager> self(this);
  sceneLoads_ = platform::Subscription(engine.scenes().sceneLoaded, [self] {
    if (SoundManager* m = self.get()) m->onSceneLoaded();
  });
  switches_ = platform::Subscription(SETTINGUTILS::soundStatusChanged.ref(), [self](bool, bool soundOn) {
    if (SoundManager* m = self.get()) m->IsMute(!soundOn);
  });
  engine.dontDestroyOnLoad(gameObject());
  // The switch may have been applied before this object subscribed, so its present state is read
  // once here; CreateAudioSource then copies it into each new source.
  if (SETTINGUTILS::soundStatusApplied) isMute = !SETTINGUTILS::sound;  // before its sources exist
  if (AudioSources.empty()) {
    AudioSources.reserve(2);
    CreateAudioSource();
    CreateAudioSource();
  }
}

PlaySound& SoundManager::CreateAudioSource() {
  platform::Engine& engine = gameObject().engine();
  platform::GameObject& object = CustomAudioSourceTemplate ? engine.instantiate(CustomAudioSourceTemplate)
                                                           : engine.createObject("");
  platform::AudioSource* source = object.getComponent<platform::AudioSource>();
  if (!source) {
    source = &object.addComponent<platform::AudioSource>();
    source->setPlayOnAwake(false);
  }
  object.transform().setParent(&transform(), false);
  PlaySound& player = object.addComponent<PlaySound>();
  // A source made now has missed any earlier MuteEvent, so it takes the stored flag directly.
  source->setMute(isMute);
  source->setVolume(1.0f);
  AudioSources.emplace_back(player);
  // Named after the append, so the first source is "1" and the second "2".
  object.setName(std::to_string(AudioSources.size()));
  return player;
}

void SoundManager::PlayAudioClip(const platform::AudioClipPtr& clip, float volume) {
  if (!clip || isSecondCopy_) return;
  for (const platform::Ref<PlaySound>& ref : AudioSources) {
    PlaySound* player = ref.get();
    // Entries whose player no longer exists are skipped. With two sources both playing, a third
    // clip is dropped, not queued.
    if (player && !player->isPlayingClip) {
      player->PlayClip(clip, volume);
      return;
    }
  }
}

void SoundManager::PlayAudioClip(int clipNo) {
  if (clipNo < 0 || clipNo >= static_cast<int>(Clips.size())) return;
  PlayAudioClip(Clips[static_cast<std::size_t>(clipNo)], 1.0f);
}

void SoundManager::PlayAudioClip(const platform::Template& customAudioSourceTemplate,
                                 const platform::AudioClipPtr& clip) {
  CustomAudioSourceTemplate = customAudioSourceTemplate;
  PlayAudioClip(clip, 1.0f);
}

void SoundManager::PlayAudioClip(const platform::Template& customAudioSourceTemplate, int clipNo) {
  CustomAudioSourceTemplate = customAudioSourceTemplate;
  PlayAudioClip(clipNo);
}

// 50 raises 0.5; values outside 0 to 100 are passed on unclamped.
void SoundManager::SetVolume(float percent) { SetVolumeEvent->invoke(percent * 0.01f); }

void SoundManager::IsMute(bool value) {
  // Stored before the event, so a listener that asks IsMute() already gets the new value.
  isMute = value;
  MuteEvent->invoke(value);
}

void SoundManager::onSceneLoaded() {
  for (const platform::Ref<PlaySound>& ref : AudioSources)
    if (PlaySound* player = ref.get()) player->StopPlaying();
}
