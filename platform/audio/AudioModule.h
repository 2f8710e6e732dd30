#pragma once
// The engine's sound: a fixed pool of voices, one per back end channel, each owned by an
// AudioSource. Playback state and timing live here, in scaled game time, and are the same for
// both back ends: once a frame (in pollEvents, so the frame's updates already see positions at
// the frame's time) each voice catches up with scaled game time (Time::time) since it started.
// A one-shot started during a frame's update has therefore moved by the next frame's step when
// that frame begins, the same moment a timed wait of the same length started with it resumes.
// While the time scale is 0 nothing advances and the back end is frozen.
//
// A new module uses the null back end; openDevice(true) switches to SDL_mixer when it can.
// Per-frame work allocates nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace platform {

class AudioSource;

class AudioModule final : public EngineModule {
 public:
  static constexpr int kChannels = 32;

  explicit AudioModule(Engine& engine);
  ~AudioModule() override;
  AudioModule(const AudioModule&) = delete;
  AudioModule& operator=(const AudioModule&) = delete;

  // Opens SDL_mixer when `wanted` and SDL's audio starts; otherwise (or on failure) the null back
  // end. Logs one info line naming the choice. Stops every sound playing on the old back end.
  // Returns true when a real device is open.
  bool openDevice(bool wanted);
  [[nodiscard]] bool hasDevice() const noexcept { return hasDevice_; }
  [[nodiscard]] AudioBackend& backend() noexcept { return *backend_; }
  [[nodiscard]] const AudioBackend& backend() const noexcept { return *backend_; }

  // Listener volume 0..1 over every source.
  void setMasterVolume(float volume);
  [[nodiscard]] float masterVolume() const noexcept { return master_; }
  void stopAll();
  // Voices playing or paused.
  [[nodiscard]] int activeVoiceCount() const noexcept;
  // Requests dropped because every channel was busy.
  [[nodiscard]] std::uint64_t droppedCount() const noexcept { return dropped_; }

  void pollEvents(Engine&) override;
  void endOfFrame(Engine&) override;

 private:
  friend class AudioSource;

  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    AudioSource* owner = nullptr;
    ObjectHandle ownerHandle{};
    double position = 0.0;  // seconds into the clip, scaled time
    double lastTime = 0.0;  // scaled time position was last brought up to
    double length = 0.0;
    float volumeScale = 1.0f;
    bool active = false;
    bool loop = false;
    bool paused = false;
    bool main = false;         // the source's own clip rather than a one-shot
    bool backendLoop = false;  // the channel was started looping
  };

  // For AudioSource. startVoice returns false when the clip is empty or no channel is free.
  bool startVoice(AudioSource& owner, const std::shared_ptr<const AudioClip>& clip, bool loop, float volumeScale,
                  bool main);
  void stopVoices(const AudioSource& owner, bool mainOnly);
  void pauseVoices(const AudioSource& owner, bool paused);
  void refreshVolumes(const AudioSource& owner);
  void setMainLoop(const AudioSource& owner, bool loop);
  [[nodiscard]] bool isPlaying(const AudioSource& owner) const noexcept;
  [[nodiscard]] bool hasPaused(const AudioSource& owner) const noexcept;
  [[nodiscard]] const Voice* mainVoice(const AudioSource& owner) const noexcept;

  [[nodiscard]] float effectiveVolume(const Voice& v) const noexcept;
  void release(int channel);
  void syncFrozen();
  void switchBackend(std::unique_ptr<AudioBackend> backend, bool device);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  float master_ = 1.0f;
  std::uint64_t dropped_ = 0;
  bool hasDevice_ = false;
  bool frozen_ = false;
};

}  // namespace platform
