#include "services/AudioClipManager.h"

#include "platform/core/Engine.h"

AudioClipManager* AudioClipManager::Instance() {
  if (AudioClipManager* m = _instance.get()) return m;
  if (!platform::Engine::hasCurrent()) return nullptr;
  AudioClipManager* found = platform::Engine::current().findObjectOfType<AudioClipManager>();
  _instance = found;
  return found;
}

void AudioClipManager::resetStatics() { _instance.reset(); }

bool AudioClipManager::canPlay(int index) const noexcept {
  return index >= 0 && index < static_cast<int>(Sounds.size()) && Sounds[static_cast<std::size_t>(index)] != nullptr;
}
