/*
 * While enabled, registers itself as the mask on the object's RectTransform; disabling clears that
 * pointer only if it still names this mask.
 */
#include "platform/ui/RectMask.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void RectMask::awake() { ensureRectTransform(gameObject()); }

void RectMask::onEnable() {
  if (auto* rt = gameObject().getComponent<RectTransform>()) rt->mask = this;
}

void RectMask::onDisable() {
  if (auto* rt = gameObject().getComponent<RectTransform>(); rt && rt->mask == this) rt->mask = nullptr;
}

}  // namespace platform
