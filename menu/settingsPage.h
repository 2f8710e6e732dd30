#pragma once
// The settings popup over the main menu: one switch that turns sound effects and music on and
// off, and the three joystick layouts (fixed left, fixed right, floating) with a tick on the
// chosen one. Choices apply at once and are saved. Its root carries the platform::Page (hidden
// at creation, shown by open, with the entrance the scene gives it); the back key closes it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/math/Vector3.h"

namespace platform {
class GameObject;
}

class settingsPage : public platform::Component {
 public:
  static inline platform::Registered<settingsPage> mee;
  platform::Ref<platform::GameObject> leftHandTickMark, rightHandTickMark, floatingHandTickMark;
  platform::Ref<platform::GameObject> title;
  platform::Ref<platform::GameObject> popUp;  // the panel that slides in
  platform::Ref<platform::GameObject> CloseBtn;
  platform::Ref<platform::GameObject> soundOn, soundOff;  // the switch's faces: the shown one at scale 1, the other 0
  platform::Vector3 titlePos{};
  float timeStamp = 0.15f;  // seconds: duration and delay of the switch's flip

  void open();
  void close();
  // Loads and applies the sound switch, then the music switch; shows the sound switch's face.
  void SetToggles();
  // Flips sound and music each on its own, saves and applies them, and flips the face.
  void SoundOnOff();
  // Ticks the layout (0, 1, 2; other values leave the ticks) and stores it in every case.
  void setJoyStickType(int type);
  void leftHandToggleClick() { setJoyStickType(0); }
  void rightHandToggleClick() { setJoyStickType(1); }
  void floatHandToggleClick() { setJoyStickType(2); }

  void awake() override;
};
