#pragma once
// A player of one looping clip with pause and resume, on its own object with one audio source.
// Lives with its scene. The settings' sound switch mutes it together with the effect player; a
// new one takes the effect player's mute, so a scene's loop does not come up loud with sound off.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

class LoopSoundManager : public platform::Component {
 public:
  bool isPauseCalled = false;  // true while paused by Pause

  static inline platform::Registered<LoopSoundManager> _instance;

  // The registered instance; null when the run has none.
  static LoopSoundManager* Instance();

  // If playing: remembers the pause and pauses.
  void Pause();
  // Forgets the pause; plays unless playing (a paused clip resumes).
  void Resume();
  // While paused with a clip: resumes it and ignores `clip`. Otherwise stops, and plays `clip`
  // from its start when one is given.
  void Playclip(const platform::AudioClipPtr& clip);
  void Stop();
  [[nodiscard]] bool IsMute() const noexcept;
  void IsMute(bool value);
  // Source volume = percent / 100.
  void SetVolume(float percent);

  [[nodiscard]] platform::AudioSource* source() const noexcept { return source_.get(); }

  void awake() override;

 private:
  // The object's source, added (looping) when missing: calls made before awake act on it too.
  platform::AudioSource* ensureSource();
  platform::Ref<platform::AudioSource> source_;
  platform::Subscription switches_;  // the settings' sound switches
};
