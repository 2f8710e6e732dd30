/*
 * Keeps the settings popup in step with the saved choices: open redraws the switch and the ticks
 * from storage, and the click handlers write each change both to the shared statics and to
 * storage. It trades places with the main menu, which is opened again once this popup has really
 * closed.
 */
#include "menu/settingsPage.h"

#include "match/GameManagerWrendle.h"
#include "menu/menuPageHandler.h"
#include "platform/core/GameObject.h"
#include "platform/time/Tween.h"
#include "platform/ui/Page.h"
#include "progress/PrefKeys.h"
#include "progress/SETTINGUTILS.h"
#include "services/AudioClipManager.h"

using platform::GameObject;
using platform::Vector3;
using platform::show;

namespace {
constexpr int kOpenSoundSlot = 2;
}

void settingsPage::awake() {
  mee = this;
  if (GameObject* t = title.get()) titlePos = t->transform().localPosition();
}

void settingsPage::open() {
  AudioClipManager::playSound(kOpenSoundSlot);
  platform::Page::openObject(&gameObject());
  SetToggles();
  // Going through the setter draws the ticks and refreshes the shared joystick type; storing the
  // same value again changes nothing.
  setJoyStickType(PrefKeys::joystickType.get());
}

void settingsPage::close() {
  if (!platform::Page::closeObject(&gameObject(), true)) return;  // another popup lies above it
  AudioClipManager::playButtonSound();
  if (menuPageHandler* menu = menuPageHandler::mee.get()) menu->open();
}

void settingsPage::SetToggles() {
  SETTINGUTILS::GetSaved_SoundStatus();
  SETTINGUTILS::GetSaved_MusicStatus();
  const bool on = SETTINGUTILS::sound;
  // A face is hidden by scale, not deactivated, which is the state SoundOnOff animates from.
  if (GameObject* face = soundOn.get())
    face->transform().setLocalScale(on ? Vector3::one() : Vector3(0.0f, 0.0f, 1.0f));
  if (GameObject* face = soundOff.get())
    face->transform().setLocalScale(on ? Vector3(0.0f, 0.0f, 1.0f) : Vector3::one());
}

void settingsPage::SoundOnOff() {
  SETTINGUTILS::sound = !SETTINGUTILS::sound;
  SETTINGUTILS::saveSoundKey();
  SETTINGUTILS::music = !SETTINGUTILS::music;
  SETTINGUTILS::saveMusicKey();
  GameObject* showFace = (SETTINGUTILS::sound ? soundOn : soundOff).get();
  GameObject* hideFace = (SETTINGUTILS::sound ? soundOff : soundOn).get();
  // The new state is already saved by now, so a missing face costs only the animation.
  if (!showFace || !hideFace) return;
  // A quick second press would otherwise leave the earlier flip running against the new one.
  platform::Tween::cancelAll(*showFace);
  platform::Tween::cancelAll(*hideFace);
  // scaleFrom grows the face towards its present scale, so that must be full size first. At the
  // default timeStamp the old face shrinks for 0.15 seconds, then the new one springs up.
  showFace->transform().setLocalScale(Vector3::one());
  platform::Tween::scaleX(*hideFace, 0.0f, timeStamp).setEase(platform::Ease::EaseInBack);
  platform::Tween::scaleY(*hideFace, 0.0f, timeStamp).setEase(platform::Ease::EaseInBack);
  platform::Tween::scaleFrom(*showFace, {0.0f, 0.0f, 1.0f}, timeStamp)
      .setDelay(timeStamp)
      .setEase(platform::Ease::Spring);
}

void settingsPage::setJoyStickType(int type) {
  if (type >= 0 && type <= 2) {
    show(leftHandTickMark, type == 0);
    show(rightHandTickMark, type == 1);
    show(floatingHandTickMark, type == 2);
  }
  GameManagerWrendle::joyStickType = type;
  PrefKeys::joystickType.set(type);
}
