#include "input/Virtualjoystick.h"

#include "platform/input/Input.h"
#include "platform/math/Mathf.h"

namespace {
constexpr float kKeyAxisLimit = 0.1f;  // keyboard axes get the same bound as the touch vector
}

void Virtualjoystick::resetStatics() { mee.reset(); }

void Virtualjoystick::awake() {
  mee = this;
  IsClickOnJoyStick = false;
}

float Virtualjoystick::Horizontal() const noexcept {
  if (inputvector.x != 0.0f) return inputvector.x;
  return platform::clamp(platform::Input::getAxis("Horizontal"), -kKeyAxisLimit, kKeyAxisLimit);
}

float Virtualjoystick::Vertical() const noexcept {
  if (inputvector.z != 0.0f) return inputvector.z;
  return platform::clamp(platform::Input::getAxis("Vertical"), -kKeyAxisLimit, kKeyAxisLimit);
}
