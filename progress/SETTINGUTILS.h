#pragma once
// Loads, saves and applies the music and sound switches (and the unused hint and notification
// switches). Every save is written to the preference store at once. The switches are kept by the
// engine for the whole run; the sound players follow them through soundStatusChanged.
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Registered.h"
#include "progress/PrefKeys.h"

struct SoundSwitches {
  static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
  bool music = false;
  bool sound = false;
  bool Notification = false;
  bool Hint = false;
  bool soundStatusApplied = false;
  platform::Event<bool, bool> changed;  // (music on, sound on)
};

class SETTINGUTILS {
 public:
  static inline platform::Setting<&SoundSwitches::music> music;  // meaningful after the first GetSaved_MusicStatus()
  // One-shot and looped effects; meaningful after the first GetSaved_SoundStatus().
  static inline platform::Setting<&SoundSwitches::sound> sound;
  static inline platform::Setting<&SoundSwitches::Notification> Notification;
  static inline platform::Setting<&SoundSwitches::Hint> Hint;
  // Set by the first SetSoundStatus: from then on every sound player made takes its mute from
  // music and sound when it is created, so switches read before the players exist still hold.
  static inline platform::Setting<&SoundSwitches::soundStatusApplied> soundStatusApplied;
  // Raised by every SetSoundStatus with (music, sound): the sound players mute themselves.
  static inline platform::Setting<&SoundSwitches::changed> soundStatusChanged;
  static constexpr std::string_view musicKEY = PrefKeys::mkey.name;
  static constexpr std::string_view soundKEY = PrefKeys::skey.name;
  static constexpr std::string_view NotifKey = PrefKeys::NotifKey.name;
  static constexpr std::string_view HintKEY = PrefKeys::Hintkey.name;

  // music = stored switch; on first launch (no key) music is on and stored as 1. Then applies.
  static void GetSaved_MusicStatus();
  // Stores music as 1/0, then applies.
  static void saveMusicKey();
  // As GetSaved_MusicStatus for sound.
  static void GetSaved_SoundStatus();
  static void saveSoundKey();
  // Mutes the background-music player when music is off and the loop and effect players when
  // sound is off; unmutes them otherwise (each follows soundStatusChanged).
  static void SetSoundStatus();
  // Hint = on when "Hintkey" is absent or holds 1; stores nothing.
  static void GetSaved_HintStatus();
  // Notification = the same rule on "NotifKey"; returns it; stores nothing.
  static bool GetSaved_Notificationtatus();
  static void saveHintKey();
  static void saveNotifytKey();
};
