#pragma once
// The process-wide player of short effects: a fixed pool of effect sources (PlaySound), each
// handed out while it is free. Lives for the whole run (kept across scene loads); a second copy
// found in a later scene destroys itself. Volume and mute reach every source through two events.
#include <cstddef>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/core/Template.h"

class PlaySound;

class SoundManager : public platform::Component {
 public:
  // Kept across scene loads.
  static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;

  // ---- clips and the sources that play them ----
  platform::Template CustomAudioSourceTemplate;  // optional: copied for each effect source
  std::vector<platform::AudioClipPtr> Clips;     // for playing by number
  std::vector<platform::Ref<PlaySound>> AudioSources;
  bool isMute = false;

  static inline platform::Registered<SoundManager> _instance;
  // What every effect source follows, kept by the engine for the whole run.
  struct Events {
    static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
    platform::Event<float> SetVolumeEvent;  // fraction 0..1
    platform::Event<bool> MuteEvent;
  };
  static inline platform::Setting<&Events::SetVolumeEvent> SetVolumeEvent;
  static inline platform::Setting<&Events::MuteEvent> MuteEvent;

  // The registered instance; null when the run has none.
  static SoundManager* Instance();

  // Makes one effect source under this object and returns its PlaySound.
  PlaySound& CreateAudioSource();
  // Plays the clip on the first free source; dropped when every source is busy or the clip is empty.
  void PlayAudioClip(const platform::AudioClipPtr& clip, float volume);
  // Entry clipNo of Clips at volume 1; a number outside Clips does nothing.
  void PlayAudioClip(int clipNo);
  void PlayAudioClip(const platform::Template& customAudioSourceTemplate, const platform::AudioClipPtr& clip);
  void PlayAudioClip(const platform::Template& customAudioSourceTemplate, int clipNo);
  // Raises SetVolumeEvent with percent / 100.
  void SetVolume(float percent);
  [[nodiscard]] bool IsMute() const noexcept { return isMute; }
  // Stores the flag and raises MuteEvent with it.
  void IsMute(bool value);

  void awake() override;

  // After every scene load (the scene manager's sceneLoaded event): every source stops at once.
  void onSceneLoaded();

 private:
  bool isSecondCopy_ = false;
  platform::Subscription sceneLoads_;
  platform::Subscription switches_;
};
