/*
 * Simulates playback with clocks instead of sound. start() stamps a channel with the current time,
 * and update() adds the time passed since the last stamp to its position. A channel counts as
 * sounding while it holds a clip, so a sound ends when the clip is dropped, by stop() or by
 * running out.
 */
#include "platform/audio/NullAudioBackend.h"

#include <cmath>

#include "platform/time/Time.h"

namespace platform {

NullAudioBackend::NullAudioBackend(int channels) : channels_(static_cast<std::size_t>(channels > 0 ? channels : 1)) {}

bool NullAudioBackend::start(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
  if (!valid(channel) || !clip || clip->frameCount() == 0) return false;
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  c.clip = clip;
  c.volume = volume;
  c.position = 0.0;
  c.lastTime = Time::timeAsDouble();
  c.loop = loop;
  c.paused = false;
  return true;
}

void NullAudioBackend::stop(int channel) {
  if (!valid(channel)) return;
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  c.clip.reset();
  c.position = 0.0;
  c.paused = false;
}

void NullAudioBackend::setPaused(int channel, bool paused) {
  if (valid(channel)) channels_[static_cast<std::size_t>(channel)].paused = paused;
}

void NullAudioBackend::setVolume(int channel, float volume) {
  if (valid(channel)) channels_[static_cast<std::size_t>(channel)].volume = volume;
}

void NullAudioBackend::update() {
  const double now = Time::timeAsDouble();
  for (Channel& c : channels_) {
    if (!c.clip) continue;
    const double elapsed = now - c.lastTime;
    // The stamp moves even while paused or frozen, so held time is dropped instead of being added
    // in one jump on resume.
    c.lastTime = now;
    if (c.paused || frozen_) continue;
    c.position += elapsed;
    const double length = c.clip->length();
    if (c.loop) {
      // fmod keeps the overshoot: 2.3 s into a 2 s loop continues at 0.3 s.
      c.position = std::fmod(c.position, length);
    } else if (c.position >= length) {
      c.clip.reset();
      c.position = 0.0;
    }
  }
}

bool NullAudioBackend::isSounding(int channel) const {
  return valid(channel) && channels_[static_cast<std::size_t>(channel)].clip != nullptr;
}

const NullAudioBackend::Channel& NullAudioBackend::channel(int channel) const noexcept {
  static const Channel silent;
  return valid(channel) ? channels_[static_cast<std::size_t>(channel)] : silent;
}

}  // namespace platform
