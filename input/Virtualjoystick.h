#pragma once
// The player's steering control in a match. A finger held on it gives a steering vector in the
// x-z plane and puts the knob under the finger; while it is held the player's direction arrow
// shows. The head reads Horizontal()/Vertical() every frame: the touch vector where it has a
// component, else the "Horizontal"/"Vertical" input axes (keyboard, gamepad) clamped to +-0.1.
//
// Widgets:  group (RectTransform; placed per layout)
//             ControlsBackImg (the base image: the press test of the fixed layouts)
//             control object (Virtualjoystick; Bgimage maps the pointer)
//               [0] knob (Joystickimage)
// Layouts (joyStickType, the match-wide setting the scene builder copies in): 0 fixed left,
// 1 fixed right, 2 floating (the group jumps to the press and returns to the right preset on
// release); the booster button goes to the other side. Only the finger that took the control steers it; other fingers
// pressing it are ignored until it lets go, so one thumb steers while the other boosts.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/math/Vector3.h"

namespace platform {
class GameObject;
class Image;
class RectTransform;
}  // namespace platform

class Virtualjoystick : public platform::Component {
 public:
  static constexpr float kTouchLimit = 0.1f;        // length bound of mapping variant 0
  static constexpr float kBoosterButtonX = 500.0f;  // booster button's local x, on the far side
  static constexpr int kNoPointer = -1;

  platform::Ref<platform::GameObject> ControlsBackImg;  // carries the base image
  platform::Ref<platform::Image> Bgimage;               // its rectangle maps the pointer
  platform::Ref<platform::Image> BaseImg;               // from ControlsBackImg at start
  platform::Ref<platform::Image> Joystickimage;         // the knob: image of the first child, at start
  platform::Vector3 inputvector{};                      // (x, 0, z) steering vector; zero while released
  int Sidecount = 0;  // mapping variant: 0 bounded to 0.1 (u over -1..0), else up to 1 (u over 0..1, x reversed)
  platform::Vector3 leftJoyStickPos{-430.0f, -170.0f, 0.0f};  // group's local position, layout 0
  platform::Vector3 rightJoyStickPos{430.0f, -170.0f, 0.0f};  // layouts 1 and 2
  bool IsClickOnJoyStick = false;                             // a press that started on the control is held
  int joyStickType = 0;                                       // layout: 0 fixed left, 1 fixed right, 2 floating
  platform::Ref<platform::GameObject> BoosterBtn;             // moved to the side the layout leaves free
  // True when a hold begins, false at every release: the player's direction arrow shows meanwhile.
  platform::Event<bool> directionArrowShown;

  // The joystick the head and the direction arrow read, registered at its creation.
  static inline platform::Registered<Virtualjoystick> mee;

  [[nodiscard]] float Horizontal() const noexcept;
  [[nodiscard]] float Vertical() const noexcept;
  // Places the group and the booster button for the current joyStickType; other values leave
  // both where the scene put them.
  void SetJoyStickType();
  // The pointer holding the control; kNoPointer while released.
  [[nodiscard]] int holdingPointer() const noexcept { return pointer_; }

  void awake() override;
  void start() override;
  void onDisable() override;
  void onPointerDown(const platform::PointerEvent& e) override;
  void onPointerDrag(const platform::PointerEvent& e) override;
  void onPointerUp(const platform::PointerEvent& e) override;

 private:
  void press(platform::Vector2 screen);
  void drag(platform::Vector2 screen);
  void release();
  [[nodiscard]] platform::RectTransform* group() const;
  // The holding finger is still down on this control (false once the UI has dropped it).
  [[nodiscard]] bool holdIsLive() const;

  int pointer_ = kNoPointer;
};

// Holds a named virtual input button while a finger presses the widget it sits on (each finger
// counts once; a release, a cancel or the widget going away lets go). The booster button holds
// "Jump" with it.
class OnScreenButton : public platform::Component {
 public:
  std::string buttonName = "Jump";

  [[nodiscard]] bool isHeld() const noexcept { return pressed_ != 0; }

  void onDisable() override;
  void onPointerDown(const platform::PointerEvent& e) override;
  void onPointerUp(const platform::PointerEvent& e) override;

 private:
  void set(bool held);
  std::uint32_t pressed_ = 0;  // one bit per pointer id
};
