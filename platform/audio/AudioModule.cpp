/*
 * Keeps a table of voices recording what each back end channel plays, for which source and how far
 * in. Sources start, pause and stop voices through it, and once a frame pollEvents moves the
 * positions on by scaled game time and frees voices that have run out. The clock here, not the
 * device, therefore decides when a sound has ended. A voice's index is its channel number, so the
 * table is rebuilt whenever the back end changes.
 */
#include "platform/audio/AudioModule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/Log.h"
#include "platform/time/Time.h"

namespace platform {

AudioModule::AudioModule(Engine& /*engine*/)
    : backend_(std::make_unique<NullAudioBackend>(kChannels)), voices_(static_cast<std::size_t>(kChannels)) {}

AudioModule::~AudioModule() { stopAll(); }

bool AudioModule::openDevice(bool wanted) {
  // Asking again keeps the open device and its sounds; going on would stop them all.
  if (wanted && hasDevice_) return true;
  if (wanted) {
    std::string error;
    if (auto device = SdlMixerBackend::open(kChannels, &error)) {
      logInfo("audio: SDL_mixer on driver '%s', %d Hz, %d channels", device->driverName(), SdlMixerBackend::kFrequency,
              kChannels);
      switchBackend(std::move(device), true);
      return true;
    }
    logInfo("audio: no audio device (%s); using the null back end", error.c_str());
  } else {
    logInfo("audio: sound output not wanted; using the null back end");
  }
  switchBackend(std::make_unique<NullAudioBackend>(kChannels), false);
  return false;
}

// The order matters: stopAll needs the old back end still alive, and the voice table takes its
// size from the new one.
void AudioModule::switchBackend(std::unique_ptr<AudioBackend> backend, bool device) {
  stopAll();
  backend_.reset();  // the old device closes before anything else uses the mixer
  backend_ = std::move(backend);
  hasDevice_ = device;
  voices_.assign(static_cast<std::size_t>(backend_->channelCount()), Voice{});
  // The new back end has not been told of a freeze, so the flag starts false and syncFrozen sends
  // setFrozen(true) if the time scale is 0 right now.
  frozen_ = false;
  syncFrozen();
}

void AudioModule::setMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].active) backend_->setVolume(static_cast<int>(i), effectiveVolume(voices_[i]));
}

void AudioModule::stopAll() {
  for (std::size_t i = 0; i < voices_.size(); ++i) release(static_cast<int>(i));
}

int AudioModule::activeVoiceCount() const noexcept {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

// The clamp comes before the master volume, so an oversized scale cannot undo it: volume 1, scale
// 2 and master 0.5 give 0.5, not 1. A voice without an owner is silent.
float AudioModule::effectiveVolume(const Voice& v) const noexcept {
  if (!v.owner || v.owner->mute_) return 0.0f;
  return std::clamp(v.owner->volume_ * v.volumeScale, 0.0f, 1.0f) * master_;
}

// Also silences a channel whose voice is already free but whose tail still sounds. It does not
// read the owner pointer, so it works for a voice whose owner is gone.
void AudioModule::release(int channel) {
  Voice& v = voices_[static_cast<std::size_t>(channel)];
  if (!v.active && !backend_->isSounding(channel)) return;
  backend_->stop(channel);
  v = Voice{};
}

// The back end hears only of changes, so this may be called as often as needed.
void AudioModule::syncFrozen() {
  const bool frozen = Time::timeScale() <= 0.0f;
  if (frozen == frozen_) return;
  frozen_ = frozen;
  backend_->setFrozen(frozen);
}

bool AudioModule::startVoice(AudioSource& owner, const std::shared_ptr<const AudioClip>& clip, bool loop,
                             float volumeScale, bool main) {
  // An empty clip has length 0, which pollEvents would use as the divisor when wrapping a loop.
  if (!clip || clip->frameCount() == 0) return false;
  syncFrozen();  // a sound started before the first frame of a pause must wait too
  const int count = static_cast<int>(voices_.size());
  int pick = -1;
  for (int i = 0; i < count && pick < 0; ++i)
    if (!voices_[static_cast<std::size_t>(i)].active && !backend_->isSounding(i)) pick = i;
  // Otherwise cut short a tail still fading out on a channel nobody owns.
  for (int i = 0; i < count && pick < 0; ++i)
    if (!voices_[static_cast<std::size_t>(i)].active) pick = i;
  if (pick < 0) {
    // Only the first drop is logged, while dropped_ goes on counting.
    if (dropped_++ == 0) logError("audio: all %d channels busy; dropping '%s'", count, clip->name().c_str());
    return false;
  }
  Voice& v = voices_[static_cast<std::size_t>(pick)];
  v.clip = clip;
  v.owner = &owner;
  v.ownerHandle = owner.handle();
  v.position = 0.0;
  v.lastTime = Time::timeAsDouble();
  v.length = clip->length();  // the float a timed wait of the clip's length would use
  v.volumeScale = volumeScale;
  v.active = true;
  v.loop = loop;
  v.paused = false;
  v.main = main;
  v.backendLoop = loop;
  // The volume is worked out from the voice, so its owner and scale must be filled in before this
  // call.
  if (!backend_->start(pick, clip, loop, effectiveVolume(v))) {
    v = Voice{};
    return false;
  }
  return true;
}

void AudioModule::stopVoices(const AudioSource& owner, bool mainOnly) {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    if (v.active && v.ownerHandle == owner.handle() && (!mainOnly || v.main)) release(static_cast<int>(i));
  }
}

void AudioModule::pauseVoices(const AudioSource& owner, bool paused) {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.active || v.ownerHandle != owner.handle() || v.paused == paused) continue;
    v.paused = paused;
    backend_->setPaused(static_cast<int>(i), paused);
  }
}

void AudioModule::refreshVolumes(const AudioSource& owner) {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    if (v.active && v.ownerHandle == owner.handle()) backend_->setVolume(static_cast<int>(i), effectiveVolume(v));
  }
}

// Changes the voice but not the channel. pollEvents compares loop with backendLoop and restarts or
// stops the channel where they disagree.
void AudioModule::setMainLoop(const AudioSource& owner, bool loop) {
  for (Voice& v : voices_)
    if (v.active && v.main && v.ownerHandle == owner.handle()) v.loop = loop;
}

// Voices held by a time scale of 0 still count as playing, because only their own paused flag is
// tested.
bool AudioModule::isPlaying(const AudioSource& owner) const noexcept {
  for (const Voice& v : voices_)
    if (v.active && !v.paused && v.ownerHandle == owner.handle()) return true;
  return false;
}

bool AudioModule::hasPaused(const AudioSource& owner) const noexcept {
  for (const Voice& v : voices_)
    if (v.active && v.paused && v.ownerHandle == owner.handle()) return true;
  return false;
}

const AudioModule::Voice* AudioModule::mainVoice(const AudioSource& owner) const noexcept {
  for (const Voice& v : voices_)
    if (v.active && v.main && v.ownerHandle == owner.handle()) return &v;
  return nullptr;
}

void AudioModule::pollEvents(Engine& /*engine*/) {
  syncFrozen();
  backend_->update();
  const double now = Time::timeAsDouble();
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.active) continue;
    const int channel = static_cast<int>(i);
    // Sources stop their voices when disabled; this only catches one that vanished otherwise.
    if (ObjectRegistry::resolve(v.ownerHandle) != static_cast<const void*>(static_cast<Component*>(v.owner))) {
      release(channel);
      continue;
    }
    const double elapsed = now - v.lastTime;
    // Brought up to date even while paused or frozen, so the time spent waiting is not added to
    // the position afterwards.
    v.lastTime = now;
    if (frozen_ || v.paused) continue;
    v.position += elapsed;
    if (v.loop) {
      // Keeps the overshoot: a 2 s clip at 1.9 s with 0.3 s elapsed reaches 2.2 and wraps to 0.2.
      v.position = std::fmod(v.position, v.length);
    } else if (v.position >= v.length) {
      // A clip that ends by itself may ring out on the device; one that was looping must stop.
      if (v.backendLoop) backend_->stop(channel);
      // Frees the voice even if its channel still sounds; startVoice takes such a channel only
      // when no silent one is left.
      v = Voice{};
      continue;
    }
    // Looping was switched on after the channel started as a one-off: keep it sounding.
    if (v.loop && !backend_->isSounding(channel)) {
      // Remembered so that, if looping is switched off again, the end of the clip stops the
      // channel.
      v.backendLoop = true;
      if (!backend_->start(channel, v.clip, true, effectiveVolume(v))) v = Voice{};
    }
  }
}

// Catches a time scale changed during the frame, without waiting for the next pollEvents.
void AudioModule::endOfFrame(Engine& /*engine*/) { syncFrozen(); }

}  // namespace platform
