/*
 * Turns a slot number into a call on one of two players. The Play overloads choose an effect
 * volume and hand the slot to playSlot, which filters it through canPlay and picks the player. The
 * static playSound overloads reach Play through the registered instance, so callers need no
 * reference. A missing manager or player makes the call end silently.
 */
#include "services/AudioClipManager.h"

#include "platform/core/Engine.h"
#include "services/BGSoundManager.h"
#include "services/SoundManager.h"

AudioClipManager* AudioClipManager::Instance() { return _instance.get(); }

// Takes the registration without a check, so a later copy replaces an earlier one.
void AudioClipManager::awake() { _instance = this; }

// The negative test must come first: cast to size_t, -1 would become a huge index.
bool AudioClipManager::canPlay(int index) const noexcept {
  return index >= 0 && index < static_cast<int>(Sounds.size()) && Sounds[static_cast<std::size_t>(index)] != nullptr;
}

void AudioClipManager::playSlot(int index, float effectVolume) {
  if (!canPlay(index)) return;
  const platform::AudioClipPtr& clip = Sounds[static_cast<std::size_t>(index)];
  // The background player keeps its own volume; effectVolume is dropped for slot 0.
  if (index == 0) {
    if (BGSoundManager* music = BGSoundManager::Instance()) music->PlayAudioClip(clip);
  } else if (SoundManager* effects = SoundManager::Instance()) {
    effects->PlayAudioClip(clip, effectVolume);
  }
}

void AudioClipManager::Play(MenuSounds menuSound) {
  const bool loading = menuSound == MenuSounds::LoadingIn || menuSound == MenuSounds::LoadingOut;
  playSlot(static_cast<int>(menuSound), loading ? 0.6f : 1.0f);
}

void AudioClipManager::Play(InGameSounds soundIndex) {
  float volume = 1.0f;
  if (soundIndex == InGameSounds::EatFood) volume = 0.2f;
  if (soundIndex == InGameSounds::ResultPage) volume = 0.7f;
  playSlot(static_cast<int>(soundIndex), volume);
}

// The overload decides the volume: slot 3 plays at 1 here, at 0.6 as LoadingIn and at 0.2 as
// EatFood.
void AudioClipManager::Play(int soundIndex) { playSlot(soundIndex, 1.0f); }

void AudioClipManager::playSound(MenuSounds slot) {
  if (AudioClipManager* sounds = Instance()) sounds->Play(slot);
}

void AudioClipManager::playSound(InGameSounds slot) {
  if (AudioClipManager* sounds = Instance()) sounds->Play(slot);
}

void AudioClipManager::playSound(int slot) {
  if (AudioClipManager* sounds = Instance()) sounds->Play(slot);
}

platform::Routine AudioClipManager::PlaywithDelay(int soundIndex) {
  // The component may be destroyed during the wait, so self is tested before Sounds is read.
  platform::Ref<AudioClipManager> self(this);
  co_await platform::wait(0.0f);
  if (!self || soundIndex < 0 || soundIndex >= static_cast<int>(Sounds.size())) co_return;
  // Unlike playSlot, this sends slot 0 to the effect player too.
  if (SoundManager* effects = SoundManager::Instance())
    effects->PlayAudioClip(Sounds[static_cast<std::size_t>(soundIndex)], 0.5f);
}

platform::Routine AudioClipManager::BGvolumeChanger(float waitTime) {
  // No member is used after the wait, so no reference to this object is held.
  co_await platform::wait(waitTime);
  if (BGSoundManager* music = BGSoundManager::Instance()) music->SetVolume(100.0f);
}
