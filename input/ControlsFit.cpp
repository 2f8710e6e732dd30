#include "input/ControlsFit.h"

#include <algorithm>

#include "input/Virtualjoystick.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr int kFixedLeft = 0;

// Anchors `o` (a direct child of the frame) at a point of the frame, as fractions of it.
void anchorAt(platform::GameObject* o, platform::Vector2 at) {
  auto* rt = o ? o->getComponent<platform::RectTransform>() : nullptr;
  if (!rt || (rt->anchorMin == at && rt->anchorMax == at)) return;
  rt->anchorMin = rt->anchorMax = at;
}

}  // namespace

void ControlsFit::update() {
  const auto* rt = gameObject().getComponent<platform::RectTransform>();
  if (!rt || reach <= 0.0f) return;
  const platform::RectF frame = rt->rect();
  if (frame.w <= 0.0f || frame.h <= 0.0f) return;
  const float room = frame.w * 0.5f - margin;
  const float scale = room < reach ? std::max(room, 0.0f) / reach : 1.0f;
  if (transform().localScale().x != scale) transform().setLocalScale({scale, scale, 1.0f});

  const Virtualjoystick* stick = joystick.get();
  if (!stick) return;
  // The extra room beyond the reference, as fractions of the frame: out to the sides and down.
  const float dx = std::max(frame.w - reference.x, 0.0f) * 0.5f / frame.w;
  const float dy = std::max(frame.h - reference.y, 0.0f) * 0.5f / frame.h;
  // The group keeps to the left in the left layout, to the right otherwise; the booster opposite.
  const float groupSide = stick->joyStickType == kFixedLeft ? -1.0f : 1.0f;
  const platform::Transform* group = stick->transform().parent();
  anchorAt(group ? &group->gameObject() : nullptr, {0.5f + groupSide * dx, 0.5f - dy});
  anchorAt(stick->BoosterBtn.get(), {0.5f - groupSide * dx, 0.5f - dy});
}
