#pragma once
// A component that plays clips through the AudioModule. One clip of its own (play / pause /
// stop, optionally looping) plus any number of overlapping one-shots; volume and mute apply at
// once to everything it plays. Deactivating, disabling or destroying it stops its sound.
//
// isPlaying() is true while any of its sounds plays: a looping clip until stopped, a clip or
// one-shot until its length has passed in scaled game time (a time scale of 0 holds it). Paused
// sounds do not count as playing.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {

class AudioModule;

struct AudioSourceSettings {
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1.0f;  // 0..1
  bool mute = false;
  bool playOnAwake = true;  // plays the clip each time the source becomes active and enabled
};

class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(AudioSourceSettings settings);

  [[nodiscard]] const AudioClipPtr& clip() const noexcept { return clip_; }
  // A different clip stops the source's own clip (one-shots play on).
  void setClip(AudioClipPtr clip);
  [[nodiscard]] bool loop() const noexcept { return loop_; }
  // Applies to the clip already playing as well.
  void setLoop(bool loop);
  [[nodiscard]] float volume() const noexcept { return volume_; }
  // Clamped to 0..1; applies at once, one-shots included (each keeps its own scale).
  void setVolume(float volume);
  [[nodiscard]] bool mute() const noexcept { return mute_; }
  // Applies at once: playing sounds go silent but keep running.
  void setMute(bool mute);
  [[nodiscard]] bool playOnAwake() const noexcept { return playOnAwake_; }
  void setPlayOnAwake(bool play) noexcept { playOnAwake_ = play; }

  // Plays the clip from its start (restarting it if playing). If the source is paused it resumes
  // instead. Nothing happens without a clip or while the source is inactive or disabled.
  void play();
  // Pauses everything the source plays; position is kept.
  void pause();
  void unPause();
  // Stops the clip and every one-shot.
  void stop();
  // Plays `clip` once at volume() * volumeScale, overlapping whatever the source already plays.
  void playOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

  [[nodiscard]] bool isPlaying() const noexcept;
  // Seconds into the source's own clip (scaled time, wraps when looping); 0 when it is not on.
  [[nodiscard]] float time() const noexcept;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class AudioModule;
  [[nodiscard]] AudioModule* findModule() const noexcept;

  AudioClipPtr clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
};

}  // namespace platform
