#pragma once
// Loads, saves and applies the music and sound switches (and the unused hint and notification
// switches). Static only; every save is written to the preference store at once.
#include <functional>
#include <string_view>

#include "progress/PrefKeys.h"

class SETTINGUTILS {
 public:
  static inline bool music = false;  // meaningful after the first GetSaved_MusicStatus()
  static inline bool sound = false;  // one-shot and looped effects; after the first GetSaved_SoundStatus()
  static inline bool Notification = false;
  static inline bool Hint = false;
  // Set by the first SetSoundStatus: from then on every sound player made takes its mute from
  // music and sound when it is created, so switches read before the players exist still hold.
  static inline bool soundStatusApplied = false;
  static constexpr std::string_view musicKEY = PrefKeys::mkey.name;
  static constexpr std::string_view soundKEY = PrefKeys::skey.name;
  static constexpr std::string_view NotifKey = PrefKeys::NotifKey.name;
  static constexpr std::string_view HintKEY = PrefKeys::Hintkey.name;
  static constexpr std::string_view LIVES_KEY = PrefKeys::GameLifes;  // nothing reads or writes it

  // music = stored switch; on first launch (no key) music is on and stored as 1. Then applies.
  static void GetSaved_MusicStatus();
  // Stores music as 1/0, then applies.
  static void saveMusicKey();
  // As GetSaved_MusicStatus for sound.
  static void GetSaved_SoundStatus();
  static void saveSoundKey();
  // Mutes the background-music player when music is off and the loop and effect players when
  // sound is off; unmutes them otherwise (through applySoundStatus).
  static void SetSoundStatus();
  // Hint = on when "Hintkey" is absent or holds 1; stores nothing.
  static void GetSaved_HintStatus();
  // Notification = the same rule on "NotifKey"; returns it; stores nothing.
  static bool GetSaved_Notificationtatus();
  static void saveHintKey();
  static void saveNotifytKey();

  // Reaches the sound players: the background player's mute = !musicOn, the loop and effect
  // players' mute = !soundOn. Installed by the sound services; unset, there is nothing to mute.
  static inline std::function<void(bool musicOn, bool soundOn)> applySoundStatus;

  // Restores the switches' initial values (tests); applySoundStatus is left as installed.
  static void resetStatics();
};
