#pragma once
// A plain on-screen joystick: it stays where the scene put it and turns a finger held on its
// background into a vector of length at most 1, moving its knob under the finger. No layouts, no
// direction arrow, no press test. Horizontal()/Vertical() fall back to the input axes (unclamped)
// where the touch vector has no component.
//
// Widgets: the control object (virtualjoystick2 and its background image Bgimage)
//            [0] knob (Joystickimage), anchored at the background's centre
// Mapping (u, v = the pointer in the background's local units over its size):
//   Sidecount != 0: (1 - 2u, 0, 2v - 1), knob at (-x w/2, z h/2)   (u over 0..1, x reversed)
//   Sidecount == 0: (2u + 1, 0, 2v - 1), knob at ( x w/2, z h/2)   (u over -1..0: pivot at the
//                    background's lower right)
// A vector longer than 1 is normalised before the knob is placed. Only the finger that pressed
// it steers until it lets go.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/math/Vector3.h"

namespace platform {
class Image;
}

class virtualjoystick2 : public platform::Component {
 public:
  static constexpr int kNoPointer = -1;

  platform::Ref<platform::Image> Bgimage;        // its own image, at first activation
  platform::Ref<platform::Image> Joystickimage;  // its first child's image, at first activation
  platform::Vector3 inputvector{};               // zero while released
  int Sidecount = 0;                             // mapping variant, set in the scene

  static inline platform::Registered<virtualjoystick2> mee;

  [[nodiscard]] float Horizontal() const noexcept;
  [[nodiscard]] float Vertical() const noexcept;

  void awake() override;
  void start() override;
  void onDisable() override;
  void onPointerDown(const platform::PointerEvent& e) override;
  void onPointerDrag(const platform::PointerEvent& e) override;
  void onPointerUp(const platform::PointerEvent& e) override;

 private:
  void drag(platform::Vector2 screen);
  void release();
  int pointer_ = kNoPointer;
};
