/*
 * Pointer events go through press, drag and release, which turn the holding finger's position into
 * inputvector, and Horizontal and Vertical hand that to readers. IsClickOnJoyStick and pointer_
 * describe one hold together: a press that is taken sets both, release clears both, and drag does
 * nothing without the flag. OnScreenButton works separately, turning each finger's press and
 * release into a matched pair of calls on a virtual button.
 */
#include "input/Virtualjoystick.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

using platform::Image;
using platform::PointerEvent;
using platform::RectTransform;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr int kFixedLeft = 0;
constexpr int kFixedRight = 1;
constexpr int kFloating = 2;

}  // namespace

void Virtualjoystick::awake() {
  mee = this;
  IsClickOnJoyStick = false;
}

void Virtualjoystick::start() {
  if (platform::GameObject* back = ControlsBackImg.get()) BaseImg = back->getComponent<Image>();
  if (transform().childCount() > 0) Joystickimage = transform().child(0)->gameObject().getComponent<Image>();
  SetJoyStickType();
}

float Virtualjoystick::Horizontal() const noexcept {
  // Each axis falls back by itself: with a touch vector of (0.1, 0, 0), Vertical still reads the
  // input axis.
  if (inputvector.x != 0.0f) return inputvector.x;
  return platform::clamp(platform::Input::getAxis("Horizontal"), -kTouchLimit, kTouchLimit);
}

float Virtualjoystick::Vertical() const noexcept {
  if (inputvector.z != 0.0f) return inputvector.z;
  return platform::clamp(platform::Input::getAxis("Vertical"), -kTouchLimit, kTouchLimit);
}

RectTransform* Virtualjoystick::group() const {
  platform::Transform* parent = transform().parent();
  return parent ? parent->gameObject().getComponent<RectTransform>() : nullptr;
}

void Virtualjoystick::SetJoyStickType() {
  const int type = joyStickType;
  if (type != kFixedLeft && type != kFixedRight && type != kFloating) return;
  if (RectTransform* g = group())
    g->transform().setLocalPosition(type == kFixedLeft ? leftJoyStickPos : rightJoyStickPos);
  if (platform::GameObject* button = BoosterBtn.get()) {
    platform::Transform& t = button->transform();
    const float x = type == kFixedLeft ? kBoosterButtonX : -kBoosterButtonX;
    t.setLocalPosition({x, t.localPosition().y, 0.0f});
  }
}

// Checking the press target as well keeps a finger that now presses another widget under the same
// id from counting as this hold.
bool Virtualjoystick::holdIsLive() const {
  const auto* ui = gameObject().engine().findModule<platform::UiModule>();
  return ui && pointer_ != kNoPointer && ui->isPointerDown(pointer_) && ui->pressTarget(pointer_) == &gameObject();
}

void Virtualjoystick::onPointerDown(const PointerEvent& e) {
  if (IsClickOnJoyStick) {
    // A second finger on the control while the first still steers is not a new press.
    if (holdIsLive()) return;
    release();  // the holding finger went away without a release
  }
  press(e.position);
  // In a fixed layout a press outside the base image isn't taken, so no pointer is stored and that
  // finger's drags are ignored.
  pointer_ = IsClickOnJoyStick ? e.pointerId : kNoPointer;
}

void Virtualjoystick::onPointerDrag(const PointerEvent& e) {
  if (e.pointerId != pointer_) return;
  drag(e.position);
}

void Virtualjoystick::onPointerUp(const PointerEvent& e) {
  if (IsClickOnJoyStick && e.pointerId != pointer_) return;
  release();
}

void Virtualjoystick::onDisable() {
  // The UI sends nothing more to a hidden control: let go now, or it would stay held.
  if (IsClickOnJoyStick) release();
}

void Virtualjoystick::press(Vector2 screen) {
  const int type = joyStickType;
  if (type == kFloating) {
    directionArrowShown.invoke(true);
    IsClickOnJoyStick = true;
    // The group moves before the drag below, so the finger is measured against the new place.
    if (RectTransform* g = group()) g->setScreenPosition(screen);
  } else if (type == kFixedLeft || type == kFixedRight) {
    const Image* base = BaseImg.get();
    if (base && base->gameObject().getComponent<RectTransform>()->containsScreenPoint(screen)) {
      directionArrowShown.invoke(true);
      IsClickOnJoyStick = true;
      if (RectTransform* g = group())
        g->transform().setLocalPosition(type == kFixedLeft ? leftJoyStickPos : rightJoyStickPos);
    }
  }
  // Steering starts with the press itself, without waiting for a move. If the press wasn't taken,
  // this does nothing.
  drag(screen);
}

void Virtualjoystick::drag(Vector2 screen) {
  if (!IsClickOnJoyStick) return;
  Image* background = Bgimage.get();
  if (!background) return;
  const RectTransform* rt = background->gameObject().getComponent<RectTransform>();
  Vector2 local;
  if (!rt || !RectTransform::screenPointToLocalPointInRectangle(*rt, screen, local)) return;
  const platform::RectF r = rt->rect();
  // An empty rectangle would mean dividing by zero below.
  if (r.w == 0.0f || r.h == 0.0f) return;
  const float w = r.w, h = r.h;
  const float u = local.x / w, v = local.y / h;
  Vector2 knob;
  if (Sidecount != 0) {
    // With w = 200, u = 0.75 and v = 0.5, x is -0.5 and z is 0. The knob negates x again and goes
    // to +50, so it follows the finger although the vector is reversed.
    inputvector = {1.0f - 2.0f * u, 0.0f, 2.0f * v - 1.0f};
    if (inputvector.sqrMagnitude() > 1.0f) inputvector = inputvector.normalized();
    knob = {-inputvector.x * w / 2.0f, inputvector.z * h / 2.0f};
  } else {
    // Here u = -0.5 is the centre. With w = 200, u = -0.25 and v = 0.5 give x = 0.5, cut to 0.1,
    // and the knob moves 0.1 * 200 / 5 = 4 units.
    inputvector = Vector3::clampMagnitude({2.0f * u + 1.0f, 0.0f, 2.0f * v - 1.0f}, kTouchLimit);
    knob = {inputvector.x * w / 5.0f, inputvector.z * h / 5.0f};
  }
  if (Image* k = Joystickimage.get()) k->gameObject().getComponent<RectTransform>()->setAnchoredPosition(knob);
}

void Virtualjoystick::release() {
  directionArrowShown.invoke(false);
  inputvector = Vector3::zero();
  if (Image* k = Joystickimage.get()) k->gameObject().getComponent<RectTransform>()->setAnchoredPosition({0.0f, 0.0f});
  if (RectTransform* g = group())
    g->transform().setLocalPosition(joyStickType == kFixedLeft ? leftJoyStickPos : rightJoyStickPos);
  IsClickOnJoyStick = false;
  pointer_ = kNoPointer;
}

// ---- OnScreenButton ----------------------------------------------------------------------

void OnScreenButton::set(bool held) {
  if (auto* input = gameObject().engine().requireModule<platform::InputModule>("OnScreenButton"))
    input->setVirtualButton(buttonName, held);
}

void OnScreenButton::onPointerDown(const PointerEvent& e) {
  // Ids outside 0 to 31 have no bit in pressed_, and shifting by them would be undefined.
  if (e.pointerId < 0 || e.pointerId >= 32) return;
  const std::uint32_t bit = 1u << e.pointerId;
  // A repeated press by the same finger stops here, so each set(true) is matched by one
  // set(false). Fingers 0 and 2 together make pressed_ 5.
  if ((pressed_ & bit) != 0) return;
  pressed_ |= bit;
  set(true);
}

void OnScreenButton::onPointerUp(const PointerEvent& e) {
  if (e.pointerId < 0 || e.pointerId >= 32) return;
  const std::uint32_t bit = 1u << e.pointerId;
  // A release without a recorded press must not undo another finger's hold.
  if ((pressed_ & bit) == 0) return;
  pressed_ &= ~bit;
  set(false);
}

void OnScreenButton::onDisable() {
  // Presses on a hidden widget never get their release: let go of each one now.
  for (; pressed_ != 0; pressed_ &= pressed_ - 1) set(false);
}
