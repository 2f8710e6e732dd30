/*
 * Keeps a source's settings and turns calls on it into requests to the AudioModule, which owns the
 * voices. The loop, volume and mute setters store the value first and then pass it to voices
 * already sounding, so it still counts for the next play when there is no module. Starting a sound
 * asks for the module with requireModule; the other calls use findModule and do nothing, or report
 * silence, without one.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"

namespace platform {

AudioSource::AudioSource(AudioSourceSettings settings)
    : clip_(std::move(settings.clip)),
      volume_(std::clamp(settings.volume, 0.0f, 1.0f)),
      loop_(settings.loop),
      mute_(settings.mute),
      playOnAwake_(settings.playOnAwake) {}

AudioModule* AudioSource::findModule() const noexcept { return gameObject().engine().findModule<AudioModule>(); }

void AudioSource::setClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  if (AudioModule* m = findModule()) m->stopVoices(*this, true);
  clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (AudioModule* m = findModule()) m->setMainLoop(*this, loop);
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioModule* m = findModule()) m->refreshVolumes(*this);
}

void AudioSource::setMute(bool mute) {
  mute_ = mute;
  if (AudioModule* m = findModule()) m->refreshVolumes(*this);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) return;
  AudioModule* module = gameObject().engine().requireModule<AudioModule>("AudioSource::play");
  if (!module) return;
  AudioModule& m = *module;
  // Resuming takes paused one-shots along. If the source's own clip has a voice, that is all; if
  // only one-shots were paused, the clip also starts from its beginning below.
  if (m.hasPaused(*this)) {
    const bool clipWasPaused = m.mainVoice(*this) != nullptr;
    m.pauseVoices(*this, false);
    if (clipWasPaused) return;
  }
  if (!clip_) return;
  // Frees the clip's old voice, which would otherwise sound on under the new one.
  m.stopVoices(*this, true);
  m.startVoice(*this, clip_, loop_, 1.0f, true);
}

void AudioSource::pause() {
  if (AudioModule* m = findModule()) m->pauseVoices(*this, true);
}

void AudioSource::unPause() {
  if (AudioModule* m = findModule()) m->pauseVoices(*this, false);
}

void AudioSource::stop() {
  if (AudioModule* m = findModule()) m->stopVoices(*this, false);
}

// A negative scale becomes 0, but there is no upper limit: 2.0 is passed on as 2.0.
void AudioSource::playOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip || !isActiveAndEnabled()) return;
  if (AudioModule* m = gameObject().engine().requireModule<AudioModule>("AudioSource::playOneShot"))
    m->startVoice(*this, clip, false, std::max(0.0f, volumeScale), false);
}

bool AudioSource::isPlaying() const noexcept {
  const AudioModule* m = findModule();
  return m && m->isPlaying(*this);
}

float AudioSource::time() const noexcept {
  const AudioModule* m = findModule();
  const AudioModule::Voice* v = m ? m->mainVoice(*this) : nullptr;
  return v ? static_cast<float>(v->position) : 0.0f;
}

void AudioSource::onEnable() {
  if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace platform
