#pragma once
// Back end on SDL_mixer. Opens the device at 44100 Hz, 16-bit stereo (SDL converts to whatever
// the hardware wants), converts each clip once into a Mix_Chunk whose memory this back end keeps
// alive until the clip is gone, and maps our channels one to one onto mixer channels.
//
// Time scale: the mixer plays in real time. While the game's time scale is 0 every channel is
// paused (Mix_Pause) and a sound started meanwhile waits silently; on resume everything continues
// where it was. At other time scales clips play at normal speed: the module's notion of
// "playing" still runs in scaled time, so a clip may finish audibly before (time scale < 1) or
// after (> 1) its source stops reporting it as playing; it is never cut short for that.
//
// No callback reaches into the engine from the audio thread: the main thread polls Mix_Playing
// once a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/SdlHandles.h"
#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace platform {

class SdlMixerBackend final : public AudioBackend {
 public:
  static constexpr int kFrequency = 44100;

  // Initialises SDL's audio subsystem and opens the mixer; nullptr with the reason in `error` when
  // either fails.
  [[nodiscard]] static std::unique_ptr<SdlMixerBackend> open(int channels, std::string* error = nullptr);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  [[nodiscard]] const char* name() const noexcept override { return "SDL_mixer"; }
  [[nodiscard]] int channelCount() const noexcept override { return static_cast<int>(channels_.size()); }
  bool start(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
  void stop(int channel) override;
  void setPaused(int channel, bool paused) override;
  void setVolume(int channel, float volume) override;
  void setFrozen(bool frozen) override;
  void update() override;
  [[nodiscard]] bool isSounding(int channel) const override;

  // Name of the SDL audio driver in use ("pulseaudio", "dummy", ...).
  [[nodiscard]] const char* driverName() const noexcept;
  // Clips converted and still cached.
  [[nodiscard]] std::size_t cachedClipCount() const noexcept { return chunks_.size(); }

 private:
  struct CachedChunk {
    std::weak_ptr<const AudioClip> clip;
    std::vector<std::int16_t> pcm;  // device format; Mix_QuickLoad_RAW does not copy it
    ChunkPtr chunk;
  };
  struct Channel {
    std::shared_ptr<const AudioClip> clip;  // keeps the chunk's source alive while it plays
    bool paused = false;
  };

  SdlMixerBackend(int channels, int deviceFrequency, int deviceChannels);
  Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);
  void pruneExpired();
  void applyPause(int channel);
  [[nodiscard]] bool valid(int channel) const noexcept { return channel >= 0 && channel < channelCount(); }

  std::vector<Channel> channels_;
  std::unordered_map<const AudioClip*, CachedChunk> chunks_;
  int deviceFrequency_;
  int deviceChannels_;
  bool frozen_ = false;
};

}  // namespace platform
