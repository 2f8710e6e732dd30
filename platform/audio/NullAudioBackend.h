#pragma once
// Back end without a device (headless runs, tests, no sound hardware). Keeps every channel's
// state and advances positions by scaled game time once a frame, so timing matches what a device
// would play and tests can read what each channel would sound like.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

class NullAudioBackend final : public AudioBackend {
 public:
  struct Channel {
    std::shared_ptr<const AudioClip> clip;  // empty when the channel is silent
    float volume = 0.0f;
    double position = 0.0;  // seconds into the clip
    double lastTime = 0.0;  // scaled time position was last brought up to
    bool loop = false;
    bool paused = false;
  };

  explicit NullAudioBackend(int channels);

  [[nodiscard]] const char* name() const noexcept override { return "null"; }
  [[nodiscard]] int channelCount() const noexcept override { return static_cast<int>(channels_.size()); }
  bool start(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
  void stop(int channel) override;
  void setPaused(int channel, bool paused) override;
  void setVolume(int channel, float volume) override;
  void setFrozen(bool frozen) override { frozen_ = frozen; }
  void update() override;
  [[nodiscard]] bool isSounding(int channel) const override;

  // Out-of-range channels read as silent.
  [[nodiscard]] const Channel& channel(int channel) const noexcept;
  [[nodiscard]] bool frozen() const noexcept { return frozen_; }

 private:
  [[nodiscard]] bool valid(int channel) const noexcept { return channel >= 0 && channel < channelCount(); }
  std::vector<Channel> channels_;
  bool frozen_ = false;
};

}  // namespace platform
