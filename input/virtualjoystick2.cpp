/*
 * Turns one held pointer into a direction vector and a knob offset. A press claims the control by
 * storing its pointer id, presses and drags both go through drag(), and a lift of that pointer or
 * a disable goes through release(), which clears vector, id and knob together. Readers poll
 * Horizontal() and Vertical().
 */
#include "input/virtualjoystick2.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/RectTransform.h"

using platform::Image;
using platform::RectTransform;
using platform::Vector2;
using platform::Vector3;

void virtualjoystick2::awake() { mee = this; }

void virtualjoystick2::start() {
  Bgimage = gameObject().getComponent<Image>();
  if (transform().childCount() > 0) Joystickimage = transform().child(0)->gameObject().getComponent<Image>();
}

// The fallback is decided per axis: with a touch vector of (0.5, 0, 0) this gives 0.5 while
// Vertical() still reads the input axis.
float virtualjoystick2::Horizontal() const noexcept {
  return inputvector.x != 0.0f ? inputvector.x : platform::Input::getAxis("Horizontal");
}

float virtualjoystick2::Vertical() const noexcept {
  return inputvector.z != 0.0f ? inputvector.z : platform::Input::getAxis("Vertical");
}

void virtualjoystick2::onPointerDown(const platform::PointerEvent& e) {
  if (pointer_ != kNoPointer && pointer_ != e.pointerId) return;  // another finger holds it
  pointer_ = e.pointerId;
  drag(e.position);
}

void virtualjoystick2::onPointerDrag(const platform::PointerEvent& e) {
  if (e.pointerId == pointer_) drag(e.position);
}

void virtualjoystick2::onPointerUp(const platform::PointerEvent& e) {
  if (e.pointerId == pointer_) release();
}

// Without this a hold would outlast the control: the vector would keep its last value and pointer_
// would go on refusing other fingers.
void virtualjoystick2::onDisable() { release(); }

void virtualjoystick2::drag(Vector2 screen) {
  const Image* background = Bgimage.get();
  const RectTransform* rt = background ? background->gameObject().getComponent<RectTransform>() : nullptr;
  Vector2 local;
  if (!rt || !RectTransform::screenPointToLocalPointInRectangle(*rt, screen, local)) return;
  const platform::RectF r = rt->rect();
  // Guards the divisions below; the previous vector and knob position stay.
  if (r.w == 0.0f || r.h == 0.0f) return;
  const float u = local.x / r.w, v = local.y / r.h;
  // With Sidecount 0, a 200 x 200 background and local (-50, 150): u = -0.25, v = 0.75, the vector
  // is (0.5, 0, 0.5) and the knob goes to (50, 50).
  inputvector = Sidecount != 0 ? Vector3(1.0f - 2.0f * u, 0.0f, 2.0f * v - 1.0f)
                               : Vector3(2.0f * u + 1.0f, 0.0f, 2.0f * v - 1.0f);
  if (inputvector.sqrMagnitude() > 1.0f) inputvector = inputvector.normalized();
  // Undoes the reversed x of the first mapping so that the knob still follows the finger.
  const float sign = Sidecount != 0 ? -1.0f : 1.0f;
  if (Image* knob = Joystickimage.get())
    knob->gameObject().getComponent<RectTransform>()->setAnchoredPosition(
        {sign * inputvector.x * r.w / 2.0f, inputvector.z * r.h / 2.0f});
}

void virtualjoystick2::release() {
  inputvector = Vector3::zero();
  pointer_ = kNoPointer;
  if (Image* knob = Joystickimage.get())
    knob->gameObject().getComponent<RectTransform>()->setAnchoredPosition({0.0f, 0.0f});
}
