/*
 * Plays clips on mixer channels by converting each to 16-bit samples at the rate and channel count
 * the opened device reports. A start looks the clip up in the chunk cache, converts it on a miss
 * and hands the chunk to the mixer, while the channel takes a shared reference to the clip. That
 * reference keeps the cache entry from expiring, so the mixer's sample memory outlives the sound.
 * Pausing combines a flag per channel with one global frozen flag. The update call must run
 * regularly, because it releases clips whose channels have finished.
 */
#include "platform/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

namespace {
constexpr int kChunkFrames = 1024;  // about 23 ms of latency at 44100 Hz
constexpr int kStopFadeMs = 8;      // a stop fades this long instead of clicking

// Clamps before scaling to the mixer's integer range, where MIX_MAX_VOLUME is 128: 0.5 gives 64,
// and 1.7 gives 128.
int mixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(int channels, std::string* error) {
  auto fail = [error](const char* what) -> std::unique_ptr<SdlMixerBackend> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio init failed");
  // No changes allowed: SDL converts to the hardware format, so clips convert to one known format.
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
    // The message is built before the clean-up calls, which could replace SDL's error text.
    auto r = fail("Mix_OpenAudioDevice failed");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return r;
  }
  int frequency = 0;
  int deviceChannels = 0;
  Uint16 format = 0;
  // The converter writes 16-bit samples, so another format is refused, while rate and channel
  // count are taken as reported.
  if (Mix_QuerySpec(&frequency, &format, &deviceChannels) == 0 || format != AUDIO_S16SYS || frequency <= 0 ||
      deviceChannels <= 0) {
    auto r = fail("unexpected mixer format");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return r;
  }
  channels = std::max(1, channels);
  if (Mix_AllocateChannels(channels) < channels) {
    auto r = fail("Mix_AllocateChannels failed");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return r;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(channels, frequency, deviceChannels));
}

SdlMixerBackend::SdlMixerBackend(int channels, int deviceFrequency, int deviceChannels)
    : channels_(static_cast<std::size_t>(channels)),
      deviceFrequency_(deviceFrequency),
      deviceChannels_(deviceChannels) {
  chunks_.reserve(64);
}

SdlMixerBackend::~SdlMixerBackend() {
  // The order matters: halting stops the mixer reading the sample memory, and chunks must be freed
  // before the mixer closes.
  Mix_HaltChannel(-1);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SdlMixerBackend::driverName() const noexcept {
  const char* d = SDL_GetCurrentAudioDriver();
  return d ? d : "";
}

void SdlMixerBackend::pruneExpired() {
  // An expired clip is on no channel (channels hold their clip), so its chunk is free to go.
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second.clip.expired()) {
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

// Returns the cached chunk or converts the clip now. The clip needs at least one frame, since
// inFrames - 1 would wrap at zero; start() checks this.
Mix_Chunk* SdlMixerBackend::chunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto found = chunks_.find(clip.get());
  if (found != chunks_.end()) {
    if (found->second.clip.lock() == clip) return found->second.chunk.get();
    // Same address, different clip: the old one died.
    chunks_.erase(found);
  }
  // Runs only on a miss, so a dead clip's samples stay in memory until another clip has to be
  // converted.
  pruneExpired();

  // Resample (linear) and spread the clip's channels over the device's.
  const std::size_t inFrames = clip->frameCount();
  const int inChannels = clip->channels();
  const double step = static_cast<double>(clip->frequency()) / deviceFrequency_;
  // Stops at the last input frame: 100 frames at 22050 Hz on a 44100 Hz device give step 0.5 and
  // floor(99 / 0.5) + 1 = 199 frames, the last one reading input frame 99.
  const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(inFrames - 1) / step)) + 1;
  const auto src = clip->samples();
  CachedChunk cached;
  cached.clip = clip;
  cached.pcm.resize(outFrames * static_cast<std::size_t>(deviceChannels_));
  for (std::size_t f = 0; f < outFrames; ++f) {
    const double at = static_cast<double>(f) * step;
    const auto i0 = std::min(static_cast<std::size_t>(at), inFrames - 1);
    const std::size_t i1 = std::min(i0 + 1, inFrames - 1);
    const double w = at - static_cast<double>(i0);
    for (int c = 0; c < deviceChannels_; ++c) {
      // Device channels beyond the clip's last repeat that last one, so a mono clip plays on both
      // sides.
      const auto from = static_cast<std::size_t>(std::min(c, inChannels - 1));
      const double a = src[i0 * static_cast<std::size_t>(inChannels) + from];
      const double b = src[i1 * static_cast<std::size_t>(inChannels) + from];
      const double v = std::clamp(a + (b - a) * w, -1.0, 1.0);
      cached.pcm[f * static_cast<std::size_t>(deviceChannels_) + static_cast<std::size_t>(c)] =
          static_cast<std::int16_t>(std::lround(v * 32767.0));
    }
  }
  cached.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(cached.pcm.data()),
                                       static_cast<Uint32>(cached.pcm.size() * sizeof(std::int16_t))));
  if (!cached.chunk) {
    logError("audio: cannot load clip '%s': %s", clip->name().c_str(), SDL_GetError());
    return nullptr;
  }
  Mix_Chunk* chunk = cached.chunk.get();
  // Moving the vector keeps its heap block, so the chunk's pointer into the samples stays valid.
  chunks_.emplace(clip.get(), std::move(cached));
  return chunk;
}

bool SdlMixerBackend::start(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
  if (!valid(channel) || !clip || clip->frameCount() == 0) return false;
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return false;
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  c.paused = false;
  if (frozen_) Mix_Volume(channel, 0);  // silent until the pause below takes hold
  else Mix_Volume(channel, mixerVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    logError("audio: cannot play '%s': %s", clip->name().c_str(), Mix_GetError());
    c.clip.reset();
    return false;
  }
  // Replaces the old clip only now: until Mix_PlayChannel took over, the channel's reference kept
  // the old chunk from being pruned while still in use.
  c.clip = clip;
  if (frozen_) {
    Mix_Pause(channel);
    Mix_Volume(channel, mixerVolume(volume));
  }
  return true;
}

void SdlMixerBackend::stop(int channel) {
  if (!valid(channel)) return;
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  if (c.clip && Mix_Playing(channel)) {
    // A paused channel makes no progress, so a fade would never end there; it is already silent
    // and can be halted at once.
    if (c.paused || frozen_) Mix_HaltChannel(channel);
    else Mix_FadeOutChannel(channel, kStopFadeMs);
  }
  c.paused = false;
  // The clip stays referenced until Mix_Playing reports the fade done (update()).
}

void SdlMixerBackend::applyPause(int channel) {
  const Channel& c = channels_[static_cast<std::size_t>(channel)];
  if (!c.clip) return;
  // Either reason holds the channel, so one paused by its own flag stays paused when the freeze
  // ends.
  const bool hold = c.paused || frozen_;
  if (hold && !Mix_Paused(channel)) Mix_Pause(channel);
  if (!hold && Mix_Paused(channel)) Mix_Resume(channel);
}

void SdlMixerBackend::setPaused(int channel, bool paused) {
  if (!valid(channel)) return;
  channels_[static_cast<std::size_t>(channel)].paused = paused;
  applyPause(channel);
}

void SdlMixerBackend::setVolume(int channel, float volume) {
  if (valid(channel)) Mix_Volume(channel, mixerVolume(volume));
}

void SdlMixerBackend::setFrozen(bool frozen) {
  if (frozen == frozen_) return;
  // Set before the loop because applyPause reads it.
  frozen_ = frozen;
  for (int i = 0; i < channelCount(); ++i) applyPause(i);
}

void SdlMixerBackend::update() {
  for (int i = 0; i < channelCount(); ++i) {
    Channel& c = channels_[static_cast<std::size_t>(i)];
    // Mix_Playing counts paused channels as playing, so a held sound keeps its clip.
    if (c.clip && !Mix_Playing(i)) {
      c.clip.reset();
      c.paused = false;
    }
  }
}

bool SdlMixerBackend::isSounding(int channel) const {
  return valid(channel) && channels_[static_cast<std::size_t>(channel)].clip && Mix_Playing(channel) != 0;
}

}  // namespace platform
