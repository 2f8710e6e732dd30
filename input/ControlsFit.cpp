#include "input/ControlsFit.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void ControlsFit::update() {
  const auto* rt = gameObject().getComponent<platform::RectTransform>();
  const platform::Canvas* c = rt ? rt->canvas() : nullptr;
  if (!c || reach <= 0.0f) return;
  const float room = c->size().x * 0.5f - margin;
  const float scale = room < reach ? std::max(room, 0.0f) / reach : 1.0f;
  if (transform().localScale().x != scale) transform().setLocalScale({scale, scale, 1.0f});
}
