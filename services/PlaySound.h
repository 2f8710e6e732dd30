#pragma once
// One effect source of the SoundManager, on an object with one AudioSource. Busy from the start
// of PlayClip until the clip's length has passed in scaled game time (a time scale of 0 holds
// it), exactly as a routine waiting the clip's length; the waiting is done by one routine per
// source, started when the source is enabled, so playing an effect allocates nothing.
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/time/Routine.h"

class PlaySound : public platform::Component {
 public:
  bool isPlayingClip = false;  // true while its source plays an effect

  // Its source's mute flag.
  void HandleMuteEvent(bool isMute);
  // Its source's volume, as a fraction 0..1.
  void HandleSetVolumeEvent(float percent);
  // Busy, source volume = volume, the clip once on the source (other one-shots play on).
  void PlayClip(const platform::AudioClipPtr& audioClip, float volume);
  // Stops its source; the busy period runs on to its end.
  void StopPlaying();

  [[nodiscard]] platform::AudioSource* source() const noexcept { return source_.get(); }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void leaveEvents();
  platform::Routine waitOutClips();
  [[nodiscard]] bool clipOver() const noexcept;

  platform::Ref<platform::AudioSource> source_;
  platform::WaitUntil clipOver_{[this] { return clipOver(); }};
  platform::RoutineId waiter_{};
  platform::ListenerId volumeListener_{};  // on SoundManager's events while enabled
  platform::ListenerId muteListener_{};
  double busyUntil_ = 0.0;       // scaled time the current clip's length has passed
  std::int64_t startFrame_ = 0;  // frame PlayClip ran in; the busy period ends in a later frame
};
