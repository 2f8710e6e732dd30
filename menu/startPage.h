#pragma once
// The first-launch help page of the scene "Menu": on the very first launch it replaces the main
// menu with three illustrated panels and a button that leads on to the menu. On every later
// visit it hides itself and sends the player to the main menu or, every few matches, to the skin
// page. Built after the main menu, so its first activation comes after the menu's. Its root
// carries the platform::Page, shown from the start, with the entrance the scene gives it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class GameObject;
}

class startPage : public platform::Component {
 public:
  static inline platform::Registered<startPage> mee;
  platform::Ref<platform::GameObject> eatObj, bigObj, smallObj;  // the three help panels
  platform::Ref<platform::GameObject> conquerBtn;

  void conquerClick();

  void awake() override;
  void start() override;
};
