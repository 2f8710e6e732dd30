#pragma once
// The process-wide player of one looping background track, on its own object with one audio
// source. Kept across scene loads; a second copy found in a later scene destroys itself, so the
// track plays on through a scene change until something stops it.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

class BGSoundManager : public platform::Component {
 public:
  // Kept across scene loads.
  static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
  static inline platform::Registered<BGSoundManager> _instance;

  // The registered instance; null when the run has none.
  static BGSoundManager* Instance();

  // Restarts from the beginning: stops the source if it plays, sets the clip, loops, plays.
  void PlayAudioClip(const platform::AudioClipPtr& audioClip);
  void StopPlaying();
  // Source volume = percent / 100.
  void SetVolume(float percent);
  [[nodiscard]] bool IsMute() const noexcept;
  void IsMute(bool value);
  void PauseSound();
  // Plays the source: a paused track resumes where it was.
  void ResumeSound();

  [[nodiscard]] platform::AudioSource* source() const noexcept { return source_.get(); }

  void awake() override;

 private:
  // The object's source, added when missing: calls made before awake (inside a scene build) act on it too.
  platform::AudioSource* ensureSource();
  platform::Ref<platform::AudioSource> source_;
  platform::Subscription switches_;  // the settings' sound switches
};
