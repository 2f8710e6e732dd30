#pragma once
// Output side of the audio module: plays clips on numbered channels. The module owns playback
// state and timing (in scaled game time); a back end renders it and reports when a channel has
// fallen silent so the channel can be reused. Main thread only.
#include <memory>

#include "platform/audio/AudioClip.h"

namespace platform {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  [[nodiscard]] virtual const char* name() const noexcept = 0;
  // Channels are numbered 0 .. channelCount() - 1.
  [[nodiscard]] virtual int channelCount() const noexcept = 0;
  // Plays the clip from its start on the channel, replacing what it played; waits while the
  // back end is frozen. False when the clip cannot be played.
  virtual bool start(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) = 0;
  virtual void stop(int channel) = 0;
  virtual void setPaused(int channel, bool paused) = 0;
  // 0..1, master volume already applied.
  virtual void setVolume(int channel, float volume) = 0;
  // Frozen while the game's time scale is 0: every channel holds its position.
  virtual void setFrozen(bool frozen) = 0;
  // Once per frame, before isSounding is read.
  virtual void update() = 0;
  // True while the channel still plays, or holds (paused or frozen), a clip.
  [[nodiscard]] virtual bool isSounding(int channel) const = 0;
};

}  // namespace platform
