/*
 * Links a group to its object's RectTransform while enabled, and answers interaction queries by
 * walking up the parents, where one non-interactable group is enough to refuse.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void CanvasGroup::awake() { ensureRectTransform(gameObject()); }

void CanvasGroup::onEnable() {
  if (auto* rt = gameObject().getComponent<RectTransform>()) rt->group = this;
}

void CanvasGroup::onDisable() {
  // Another group may have taken the slot since, so it is cleared only if still ours.
  if (auto* rt = gameObject().getComponent<RectTransform>(); rt && rt->group == this) rt->group = nullptr;
}

bool CanvasGroup::allowsInteraction(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (const auto* g = t->gameObject().getComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->interactable)
      return false;
  return true;
}

}  // namespace platform
