#pragma once
// The player's steering control. The head reads Horizontal()/Vertical() every frame: the touch
// vector where the control is held, else the "Horizontal"/"Vertical" input axes (keyboard,
// gamepad) clamped to +-0.1. Touch handling and the layouts come with the on-screen control.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

class Virtualjoystick : public platform::Component {
 public:
  platform::Vector3 inputvector{};  // (x, 0, z) steering vector; zero while released
  bool IsClickOnJoyStick = false;

  // The joystick the head reads, registered at its creation.
  static inline platform::Ref<Virtualjoystick> mee;
  static void resetStatics();

  [[nodiscard]] float Horizontal() const noexcept;
  [[nodiscard]] float Vertical() const noexcept;

  void awake() override;
};
