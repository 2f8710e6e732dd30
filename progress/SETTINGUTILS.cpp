/*
 * Keeps the music and sound switches, their saved keys and the listeners in step: loading or
 * saving either one ends in SetSoundStatus, which announces both. The hint and notification
 * switches are only loaded and saved.
 */
#include "progress/SETTINGUTILS.h"

void SETTINGUTILS::GetSaved_MusicStatus() {
  if (PrefKeys::mkey.present()) {
    music = PrefKeys::mkey.get();
  } else {
    music = true;
    // Saving already applies the switch, so a first launch raises the event twice with the same
    // values.
    saveMusicKey();
  }
  SetSoundStatus();
}

void SETTINGUTILS::saveMusicKey() {
  PrefKeys::mkey.set(music);
  SetSoundStatus();
}

void SETTINGUTILS::GetSaved_SoundStatus() {
  if (PrefKeys::skey.present()) {
    sound = PrefKeys::skey.get();
  } else {
    sound = true;
    saveSoundKey();
  }
  SetSoundStatus();
}

void SETTINGUTILS::saveSoundKey() {
  PrefKeys::skey.set(sound);
  SetSoundStatus();
}

void SETTINGUTILS::SetSoundStatus() {
  soundStatusApplied = true;
  soundStatusChanged->invoke(music, sound);
}

void SETTINGUTILS::GetSaved_HintStatus() { Hint = PrefKeys::Hintkey.get(); }

bool SETTINGUTILS::GetSaved_Notificationtatus() {
  Notification = PrefKeys::NotifKey.get();
  return Notification;
}

void SETTINGUTILS::saveHintKey() { PrefKeys::Hintkey.set(Hint); }

void SETTINGUTILS::saveNotifytKey() { PrefKeys::NotifKey.set(Notification); }
